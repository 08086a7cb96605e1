#pragma once

#include "shell/web/control.h"

#include <string>

// A static text that sizes itself to its text, line by line, shows the form's background around its
// letters and takes no focus. It names the entry below it for screen readers; it takes no input, as on
// the desktops, so a click on it leaves the focus where it is.
class TLabel : public Control {
public:
    explicit TLabel(std::string name);
};
