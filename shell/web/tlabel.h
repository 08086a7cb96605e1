#pragma once

#include "shell/web/control.h"

#include <string>

// A static text that sizes itself to its text, line by line, shows the form's background around its
// letters and takes no focus.
class TLabel : public Control {
public:
    TLabel(std::string name, int parent, const std::string& caption);

protected:
    bool autoSize() const override { return true; }
};
