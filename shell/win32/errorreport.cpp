#include "shell/win32/errorreport.h"

#include "shell/win32/accessibility.h"
#include "shell/win32/screenscale.h"
#include "shell/win32/unicode.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>

namespace {

constexpr wchar_t windowClassName[] = L"ErrorReport";
constexpr DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int textId = 100;

// Sizes in logical pixels, as a message box spaces its parts.
constexpr int margin = 11;
constexpr int iconSize = 32;
constexpr int iconGap = 10;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 23;
constexpr int buttonGap = 6;

// The text area is a read-only multi-line entry, so that its text can be selected and copied. It
// leaves Tab, Enter and Escape to the dialog, as a message box's text does, and Ctrl+A selects the
// whole text, which older systems' entries do not do by themselves.
LRESULT CALLBACK textProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        const LRESULT wanted = DefSubclassProc(window, message, wParam, lParam);
        return wanted & ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
    }
    if (message == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
        SendMessageW(window, EM_SETSEL, 0, -1);
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

BOOL CALLBACK collectEnabledWindow(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// The program's windows that take input now.
std::vector<HWND> enabledWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collectEnabledWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

BOOL CALLBACK findLaidOutWindow(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && ScreenScale::factorOfWindow(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The program's window that shows and is laid out at a factor of its own; null before there is one.
HWND laidOutWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findLaidOutWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

bool ErrorReport::askToIgnore(const std::string& title, const std::string& text, HICON programIcon)
{
    const HWND active = GetActiveWindow();
    const HWND focus = GetFocus();
    const std::vector<HWND> disabled = enabledWindows();
    for (HWND window : disabled)
        EnableWindow(window, FALSE);
    Answer answer;
    {
        ErrorReport report(title, text, programIcon);
        answer = report.run();
        // The windows take input again before the dialog goes, so that the system gives the activation
        // back to the window that had it instead of another program's.
        for (HWND window : disabled) {
            if (IsWindow(window))
                EnableWindow(window, TRUE);
        }
    }
    if (active && IsWindow(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus))
        SetFocus(focus);
    return answer == Answer::Ok;
}

ErrorReport::ErrorReport(const std::string& title, const std::string& text, HICON programIcon)
{
    registerOwnerClass<ErrorReport>(windowClassName, {.background = GetSysColorBrush(COLOR_BTNFACE), .arrowCursor = true});

    // The dialog stands over the program's active window, on that window's screen, at that window's
    // factor; where no window of the program is active (a desktop without a window manager activates
    // none), over the program's window that shows. At start-up, before there is one, on the main
    // screen, at the main screen's factor.
    m_owner = GetActiveWindow();
    m_over = m_owner && ScreenScale::factorOfWindow(m_owner) ? m_owner : laidOutWindow();
    RECT around{};
    if (m_over)
        GetWindowRect(m_over, &around);
    m_workArea = m_over ? ScreenScale::workAreaOf(around) : ScreenScale::workAreaAt(POINT{0, 0});
    m_dpi = m_over ? ScreenScale::dpiOfWindow(m_over) : ScreenScale::dpiAtPoint(POINT{m_workArea.left, m_workArea.top});
    m_factor = m_over ? ScreenScale::factorOfWindow(m_over) : ScreenScale::factorForDpi(m_dpi);
    m_font = ScreenScale::messageFont(m_factor);

    m_window = CreateWindowExW(windowExStyle, windowClassName, toUtf16(title).c_str(), windowStyle, 0, 0, 0, 0,
                               m_owner, nullptr, GetModuleHandleW(nullptr), this);
    if (programIcon)
        SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(programIcon));
    const std::wstring lines = toDisplayedLines(text);
    accessibility::setRole(m_window, ROLE_SYSTEM_DIALOG);
    accessibility::setDescription(m_window, lines);
    createControls();
    layOut(lines);
}

ErrorReport::~ErrorReport()
{
    if (m_window) {
        accessibility::dialogClosing(m_window);
        DestroyWindow(m_window);
    }
    if (m_font)
        DeleteObject(m_font);
}

void ErrorReport::createControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    m_icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL, 0, 0, 0, 0,
                             m_window, nullptr, instance, nullptr);
    const int size = iconSize * m_factor;
    // The system's error icon.
    auto* errorIcon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(OIC_HAND), IMAGE_ICON, size, size,
                                                    LR_SHARED));
    SendMessageW(m_icon, STM_SETICON, reinterpret_cast<WPARAM>(errorIcon), 0);
    // BS_NOTIFY: each button says when it gets the focus, so that the default look can follow it.
    constexpr DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
    m_ok = CreateWindowExW(0, L"BUTTON", L"&OK", buttonStyle | BS_DEFPUSHBUTTON, 0, 0, 0, 0, m_window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    m_cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", buttonStyle | BS_PUSHBUTTON, 0, 0, 0, 0, m_window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instance, nullptr);
    for (HWND button : {m_ok, m_cancel})
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
}

// The text area: its lines are broken by the control at `width`, and a scroll bar shows when the
// text is taller than the screen allows.
void ErrorReport::createText(const std::wstring& text, bool scrolls, int width)
{
    if (m_text)
        DestroyWindow(m_text);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL
                        | (scrolls ? WS_VSCROLL : 0);
    m_text = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, width, 100, m_window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(textId)), GetModuleHandleW(nullptr),
                             nullptr);
    SendMessageW(m_text, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    SendMessageW(m_text, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SendMessageW(m_text, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(m_text, text.c_str());
    SetWindowSubclass(m_text, textProcedure, 0, 0);
    // The text follows the icon and the buttons in the focus order; OK has the focus.
    SetWindowPos(m_text, m_cancel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Sizes the dialog to its text: lines as long as the longest, up to three fifths of the screen's
// width, and as many lines as fit on the screen; a longer text scrolls.
void ErrorReport::layOut(const std::wstring& text)
{
    const int f = m_factor;
    HDC dc = GetDC(m_window);
    HGDIOBJ previous = SelectObject(dc, m_font);
    RECT longest{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &longest,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(m_window, dc);
    const int lineHeight = metrics.tmHeight;

    const SIZE frame = ScreenScale::frameSize(0, 0, windowStyle, windowExStyle, m_dpi);
    const int workWidth = m_workArea.width;
    const int workHeight = m_workArea.height;
    const int chromeWidth = frame.cx + (margin * 2 + iconSize + iconGap) * f;
    const int buttonsWidth = (buttonWidth * 2 + buttonGap) * f;
    const int scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    // A little room beyond the measured width, so that the control breaks no line that fits.
    const int slack = 4 * f;
    const int widest = std::max<int>(std::min<int>(workWidth * 3 / 5, workWidth - chromeWidth - scrollBarWidth),
                                     buttonsWidth);
    int textWidth = std::clamp<int>(longest.right - longest.left + slack, buttonsWidth / 2, widest);

    createText(text, false, textWidth);
    int lines = static_cast<int>(SendMessageW(m_text, EM_GETLINECOUNT, 0, 0));
    const int fixedHeight = frame.cy + (margin * 3 + buttonHeight) * f;
    const int tallest = std::max(workHeight - fixedHeight, lineHeight);
    int textHeight = lines * lineHeight;
    if (textHeight > tallest) {
        textHeight = tallest / lineHeight * lineHeight;
        textWidth += scrollBarWidth;
        createText(text, true, textWidth);
    }

    const int bodyHeight = std::max(textHeight, iconSize * f);
    const int clientWidth = std::max((margin * 2 + iconSize + iconGap) * f + textWidth, buttonsWidth + margin * 2 * f);
    const int clientHeight = margin * f + bodyHeight + margin * f * 2 + buttonHeight * f;
    SetWindowPos(m_icon, nullptr, margin * f, margin * f, iconSize * f, iconSize * f, SWP_NOZORDER);
    SetWindowPos(m_text, nullptr, (margin + iconSize + iconGap) * f, margin * f, textWidth, textHeight, SWP_NOZORDER);
    const int buttonsTop = clientHeight - (margin + buttonHeight) * f;
    const int cancelLeft = clientWidth - (margin + buttonWidth) * f;
    SetWindowPos(m_cancel, nullptr, cancelLeft, buttonsTop, buttonWidth * f, buttonHeight * f, SWP_NOZORDER);
    SetWindowPos(m_ok, nullptr, cancelLeft - (buttonGap + buttonWidth) * f, buttonsTop, buttonWidth * f,
                 buttonHeight * f, SWP_NOZORDER);

    // Centred over its window, or on the screen, and whole within the work area.
    const SIZE outer = ScreenScale::frameSize(clientWidth, clientHeight, windowStyle, windowExStyle, m_dpi);
    std::optional<ScreenRectangle> over;
    if (m_over) {
        RECT around{};
        GetWindowRect(m_over, &around);
        over = ScreenRectangle{around.left, around.top, around.right - around.left, around.bottom - around.top};
    }
    const ScreenPoint place = placeDialog(m_workArea, {outer.cx, outer.cy}, over);
    SetWindowPos(m_window, HWND_TOP, place.x, place.y, outer.cx, outer.cy, SWP_NOACTIVATE);
}

ErrorReport::Answer ErrorReport::run()
{
    ShowWindow(m_window, SW_SHOW);
    SetForegroundWindow(m_window);
    SetFocus(m_ok);
    accessibility::dialogOpened(m_window);
    MSG message;
    while (m_answer == Answer::None) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // A quit asked for while the dialog is open is kept for the main loop; the dialog counts as Cancel.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            return Answer::Cancel;
        }
        if (IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return m_answer;
}

LRESULT ErrorReport::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_window = window;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_SETFOCUS || HIWORD(wParam) == EN_SETFOCUS) {
            // The focused button looks like the default, since Enter activates it; elsewhere OK does.
            const bool onCancel = reinterpret_cast<HWND>(lParam) == m_cancel;
            SendMessageW(m_ok, BM_SETSTYLE, BS_NOTIFY | (onCancel ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON), TRUE);
            SendMessageW(m_cancel, BM_SETSTYLE, BS_NOTIFY | (onCancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
        } else if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
            m_answer = Answer::Ok;
        } else if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
            m_answer = Answer::Cancel;
        }
        return 0;
    case DM_GETDEFID: {
        // Enter activates the focused button, and OK from anywhere else.
        const HWND focus = GetFocus();
        const int id = focus == m_cancel ? IDCANCEL : IDOK;
        return MAKELRESULT(id, DC_HASDEFID);
    }
    case WM_CTLCOLORSTATIC:
        // The read-only text stands on the dialog's own background, as a message box's text does.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CLOSE:
        m_answer = Answer::Cancel;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}
