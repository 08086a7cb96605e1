#pragma once

#include "shell/web/control.h"

#include <functional>
#include <string>

// A push button of the page. A mouse click, Enter and Space on the focused button activate it, as the
// page's own buttons do; the window has no default button, so Enter elsewhere activates nothing.
class TButton : public Control {
public:
    explicit TButton(std::string name);

    // What a click does; the form runs it and reports what escapes it.
    std::function<void()> OnClick;
    void Click();

private:
    PageEvent m_clicked;
};
