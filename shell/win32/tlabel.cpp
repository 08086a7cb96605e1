#include "shell/win32/tlabel.h"

#include "shell/win32/unicode.h"

TLabel::TLabel(std::string name, int controlId, HWND parent, const ControlPlace& place, const std::string& caption)
    : Control(std::move(name), controlId, place)
    , m_caption(toDisplayedLines(caption))
{
    // SS_NOPREFIX: an ampersand in the caption is a letter, not an accelerator's mark.
    createWindow(parent, L"STATIC", m_caption, SS_LEFT | SS_NOPREFIX);
}

// The label's own window is not made yet when its first size is measured; the screen's device context
// measures the text alike.
SIZE TLabel::screenSize(int, HFONT font) const
{
    HDC dc = GetDC(Handle());
    HGDIOBJ previous = SelectObject(dc, font);
    RECT bounds{0, 0, 0, 0};
    DrawTextW(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &bounds, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(Handle(), dc);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}
