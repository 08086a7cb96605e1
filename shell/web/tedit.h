#pragma once

#include "shell/web/control.h"

#include <string>

// A plain one-line entry: any text, of any length, without a filter. Enter in it does nothing.
class TEdit : public Control {
public:
    TEdit(std::string name, int parent, const std::string& text);

    // The text as typed, in UTF-8.
    std::string Text() const;
};
