#pragma once

#include "shell/web/control.h"

#include <functional>
#include <string>

// The error report: a modal dialog of the page's own elements with the program's title, the error
// icon, the report's text and the buttons OK (the default, with the focus) and Cancel. The text is
// plain, selectable and copyable, and a text too long for the viewport scrolls. While it is open every
// other control of the page is disabled, but the timers tick and draw behind it. Escape and the close box mean
// Cancel. The page cannot wait for the answer, so it comes back later, through `answered`.
class ErrorReport {
public:
    ErrorReport();
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;

    // Shows the report; `answered(true)` follows for OK, `answered(false)` for Cancel.
    void show(const std::string& title, const std::string& text, std::function<void(bool ignore)> answered);
    // Closes an open report without an answer, when the program ends while it is open.
    void close();

private:
    void answer(bool ignore);
    void hide();

    int m_dialog = 0;
    int m_title = 0;
    int m_text = 0;
    int m_ok = 0;
    int m_focusBefore = -1;
    PageEvent m_okChosen;
    PageEvent m_cancelChosen;
    std::function<void(bool)> m_answered;
};
