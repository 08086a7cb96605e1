#include "shell/win32/tform1.h"

#include "shell/win32/screenscale.h"

#include <string>

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t windowClassName[] = L"TForm1";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

void registerWindowClass(WNDPROC procedure)
{
    static const ATOM registered = [procedure] {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = windowClassName;
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
}

} // namespace

// The window exists on the window system from the start, hidden, so that the components can be its
// children as the layout is read.
TForm1::TForm1(FormOwner& owner)
    : Form1Base(owner, nullptr)
{
    registerWindowClass(&ownerWindowProcedure<TForm1>);
    m_handle = CreateWindowExW(windowExStyle, windowClassName, L"Form1", windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    m_factor = ScreenScale::factorForDpi(ScreenScale::dpiOfWindow(m_handle));
    m_font = ScreenScale::messageFont(m_factor);
}

// The components go before the window; each control takes its own window along.
TForm1::~TForm1()
{
    m_components.clear();
    if (m_handle && IsWindow(m_handle)) {
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        DestroyWindow(m_handle);
    }
    if (m_font)
        DeleteObject(m_font);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Show()
{
    ShowWindow(m_handle, SW_SHOWNORMAL);
    UpdateWindow(m_handle);
    if (m_lastFocus)
        SetFocus(m_lastFocus);
}

// The stored place is the frame's top left corner; the size is the client area's. Both are logical
// pixels, enlarged by the whole factor of the screen at that place.
void TForm1::setLayout(const std::wstring& caption, int left, int top, int clientWidth, int clientHeight)
{
    SetWindowTextW(m_handle, caption.c_str());
    const UINT dpi = ScreenScale::dpiAtPoint(POINT{left, top});
    const int factor = ScreenScale::factorForDpi(dpi);
    const SIZE frame = ScreenScale::frameSize(clientWidth * factor, clientHeight * factor, windowStyle,
                                              windowExStyle, dpi);
    SetWindowPos(m_handle, nullptr, left * factor, top * factor, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    rescale(ScreenScale::factorForDpi(ScreenScale::dpiOfWindow(m_handle)));
}

// Tab and Shift+Tab follow the window's child windows in their order, so the children are put in the
// focus order; the first of them has the focus when the window first shows.
void TForm1::setTabOrder(std::vector<Control*> order)
{
    m_tabOrder = std::move(order);
    HWND previous = HWND_TOP;
    for (Control* control : m_tabOrder) {
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
    }
    m_lastFocus = m_tabOrder.empty() ? nullptr : m_tabOrder.front()->Handle();
}

TRect TForm1::ClientRect() const
{
    return {0, 0, static_cast<std::int32_t>(m_clientSize.cx / m_factor),
            static_cast<std::int32_t>(m_clientSize.cy / m_factor)};
}

void TForm1::rescale(int factor)
{
    HFONT font = ScreenScale::messageFont(factor);
    for (const auto& component : m_components) {
        if (auto* control = dynamic_cast<Control*>(component.get()))
            control->rescale(factor, font);
    }
    if (m_font)
        DeleteObject(m_font);
    m_font = font;
    m_factor = factor;
}

Control* TForm1::childControl(HWND window) const
{
    return window && GetParent(window) == m_handle ? Control::ofWindow(window) : nullptr;
}

LRESULT TForm1::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_handle = window;
    switch (message) {
    case WM_COMMAND:
        // Ids of the dialog keys (IDOK for Enter where no button has the focus, IDCANCEL for Escape)
        // belong to no control: the window has no default or cancel button.
        if (HIWORD(wParam) == BN_CLICKED) {
            if (auto* button = dynamic_cast<TButton*>(childControl(reinterpret_cast<HWND>(lParam))))
                button->Click();
        }
        return 0;
    case DM_GETDEFID:
        // Enter activates the button that has the focus, as Space does, and nothing else.
        if (auto* button = dynamic_cast<TButton*>(childControl(GetFocus())))
            return MAKELRESULT(button->controlId(), DC_HASDEFID);
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it when the window was last active.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (Control* control = childControl(GetFocus()))
                m_lastFocus = control->Handle();
        } else if (m_lastFocus && IsWindow(m_lastFocus)) {
            SetFocus(m_lastFocus);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (m_lastFocus && IsWindow(m_lastFocus))
            SetFocus(m_lastFocus);
        return 0;
    case WM_SIZE:
        // A minimised window keeps its client rectangle.
        if (wParam != SIZE_MINIMIZED)
            m_clientSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        break;
    case WM_DPICHANGED: {
        // Laid out again at the new screen's whole factor; the drawing stays as it was.
        const int factor = ScreenScale::factorForDpi(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const int clientWidth = static_cast<int>(m_clientSize.cx / m_factor) * factor;
        const int clientHeight = static_cast<int>(m_clientSize.cy / m_factor) * factor;
        rescale(factor);
        const SIZE frame = ScreenScale::frameSize(clientWidth, clientHeight, windowStyle, windowExStyle,
                                                  HIWORD(wParam));
        SetWindowPos(m_handle, nullptr, suggested->left, suggested->top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(m_handle);
        return 0;
    case WM_DESTROY:
        owner().Terminate();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_handle, message, wParam, lParam);
}
