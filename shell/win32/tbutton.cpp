#include "shell/win32/tbutton.h"

#include "shell/win32/unicode.h"

TButton::TButton(std::string name, int controlId, HWND parent, const std::string& caption)
    : Control(std::move(name), controlId)
{
    createWindow(parent, L"BUTTON", toUtf16(caption), WS_TABSTOP | BS_PUSHBUTTON);
}

void TButton::Click()
{
    if (OnClick)
        OnClick();
}
