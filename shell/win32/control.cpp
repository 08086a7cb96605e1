#include "shell/win32/control.h"

Control::Control(std::string name, int controlId, const ControlPlace& place)
    : Component(std::move(name))
    , m_controlId(controlId)
    , m_createFactor(place.factor)
    , m_createFont(place.font)
    , m_left(place.left)
    , m_top(place.top)
    , m_width(place.width)
    , m_height(place.height)
{
}

// The form destroys its children with itself; a control that goes first takes its window along.
Control::~Control()
{
    if (m_handle && IsWindow(m_handle)) {
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        DestroyWindow(m_handle);
    }
}

void Control::createWindow(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style,
                           DWORD exStyle, bool ownClass)
{
    const SIZE size = screenSize(m_createFactor, m_createFont);
    m_handle = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                               m_left * m_createFactor, m_top * m_createFactor, size.cx, size.cy, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_controlId)),
                               GetModuleHandleW(nullptr), ownClass ? static_cast<Control*>(this) : nullptr);
    if (!ownClass)
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The window is still hidden, so the font needs no repaint.
    if (m_createFont)
        SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_createFont), FALSE);
}

Control* Control::ofWindow(HWND window)
{
    return window ? reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

void Control::rescale(int factor, HFONT font)
{
    SendMessageW(m_handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const SIZE size = screenSize(factor, font);
    SetWindowPos(m_handle, nullptr, m_left * factor, m_top * factor, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_handle, nullptr, TRUE);
}

SIZE Control::screenSize(int factor, HFONT) const
{
    return {m_width * factor, m_height * factor};
}
