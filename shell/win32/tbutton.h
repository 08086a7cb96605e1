#pragma once

#include "shell/win32/control.h"

#include <functional>

// A push button; the window has no default button, so only the focused button answers Enter.
class TButton : public Control {
public:
    TButton(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& caption);

    // What a click does; the form runs it and reports what escapes it.
    std::function<void()> OnClick;
    void Click();
};
