#pragma once

#include "shell/web/control.h"

#include <functional>
#include <string>

// A push button of the page. A mouse click, Enter and Space on the focused button activate it, as the
// page's own buttons do; the window has no default button, so Enter elsewhere activates nothing.
class TButton : public Control {
public:
    TButton(std::string name, int parent, const std::string& caption);

    // What a click does; the form runs it and reports what escapes it.
    std::function<void()> OnClick;
    void Click();

    const std::string& Caption() const { return m_caption; }

private:
    std::string m_caption;
    PageEvent m_clicked;
};
