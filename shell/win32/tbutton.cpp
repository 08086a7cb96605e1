#include "shell/win32/tbutton.h"

#include "shell/win32/unicode.h"

#include <commctrl.h>

namespace {

// A button lights up while the pointer rests on it. Wine's buttons ask to be told of the pointer's
// hovering after 1 ms and of its leaving, and Wine checks the pointer for both with one timer at that
// period, that is every 10 ms, the shortest a timer has, for as long as the pointer stays on the
// button: after a click on "Snake" the pointer usually stays, and the checks cost a third of what the
// ball costs. Once the button has been told of the hovering, and lit up, its leaving is asked for
// again at the system's hover time, so that the pointer is checked 2.5 times a second while it rests.
// Windows tells of the leaving without checking the pointer, so asking again changes nothing there.
LRESULT CALLBACK buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_MOUSEHOVER) {
        TRACKMOUSEEVENT leaving{sizeof(leaving), TME_LEAVE, window, HOVER_DEFAULT};
        TrackMouseEvent(&leaving);
    }
    return result;
}

} // namespace

TButton::TButton(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& caption)
    : Control(std::move(name), controlId, place)
{
    createWindow(parent, L"BUTTON", toUtf16(caption), WS_TABSTOP | BS_PUSHBUTTON);
    SetWindowSubclass(Handle(), buttonProcedure, 0, 0);
}

void TButton::Click()
{
    if (OnClick)
        OnClick();
}
