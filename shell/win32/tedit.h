#pragma once

#include "shell/win32/control.h"

// A plain one-line entry: any text, of any length, without a filter.
class TEdit : public Control {
public:
    TEdit(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& text);

    // The text as typed, in UTF-8.
    std::string Text() const;
};
