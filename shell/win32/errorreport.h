#pragma once

#include "shell/common/windowplacement.h"
#include "shell/win32/windowprocedure.h"

#include <windows.h>

#include <string>
#include <vector>

// The error report: a modal dialog with the program's title, the system's error icon, the report's
// text and the buttons OK (the default) and Cancel. The text is plain, selectable and copyable; the
// dialog fits on the screen, and a text too long for it scrolls. While it is open, every window of
// the program is disabled, but its message loop delivers the timers' ticks and repaints as before.
class ErrorReport {
public:
    // Shows the report; true for OK, false for Cancel, Escape or the close box.
    static bool askToIgnore(const std::string& title, const std::string& text, HICON programIcon);

private:
    enum class Answer { None, Ok, Cancel };

    ErrorReport(const std::string& title, const std::string& text, HICON programIcon);
    ~ErrorReport();
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;

    Answer run();
    void createControls();
    void createText(const std::wstring& text, bool scrolls, int width);
    void layOut(const std::wstring& text);
    friend LRESULT CALLBACK ownerWindowProcedure<ErrorReport>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_owner = nullptr;
    // The window whose screen, factor and place the dialog follows.
    HWND m_over = nullptr;
    HWND m_window = nullptr;
    HWND m_icon = nullptr;
    HWND m_text = nullptr;
    HWND m_ok = nullptr;
    HWND m_cancel = nullptr;
    HFONT m_font = nullptr;
    int m_factor = 1;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    ScreenRectangle m_workArea;
    Answer m_answer = Answer::None;
};
