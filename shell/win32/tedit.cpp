#include "shell/win32/tedit.h"

#include "shell/win32/unicode.h"

TEdit::TEdit(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& text)
    : Control(std::move(name), controlId, place)
{
    // The stored text comes with the window; the limit below applies to typing, not to the text that
    // the program sets.
    createWindow(parent, L"EDIT", toUtf16(text), WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    // An entry otherwise stops at 32767 characters; 0 lifts the limit to what the system allows.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::Text() const
{
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(Handle(), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return toUtf8(text);
}
