#pragma once

#include "shell/web/control.h"

#include <string>

// A plain one-line entry: any text, of any length, without a filter. Enter in it does nothing.
class TEdit : public Control {
public:
    explicit TEdit(std::string name);

    // The text as typed, in UTF-8; while a click made before the program ran is handled, the text as it
    // was at that click.
    std::string Text() const;
};
