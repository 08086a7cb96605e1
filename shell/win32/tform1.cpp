#include "shell/win32/tform1.h"

#include "shell/win32/screenscale.h"

#include <algorithm>
#include <string>

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t windowClassName[] = L"TForm1";
// The title that the window is made with, until the layout gives its own.
constexpr wchar_t firstCaption[] = L"Form1";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

} // namespace

// The window exists on the window system from the start, hidden, so that the components can be its
// children as the layout is read.
TForm1::TForm1(FormOwner& owner)
    : Form1Base(owner, nullptr)
{
    registerOwnerClass<TForm1>(windowClassName,
                               {.background = GetSysColorBrush(COLOR_BTNFACE), .arrowCursor = true, .programIcon = true});
    m_handle = CreateWindowExW(windowExStyle, windowClassName, firstCaption, windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    m_factor = ScreenScale::factorForDpi(ScreenScale::dpiOfWindow(m_handle));
    m_font = ScreenScale::messageFont(m_factor);
}

// The components go before the window; each control takes its own window along.
TForm1::~TForm1()
{
    destroyComponents();
    if (m_handle && IsWindow(m_handle)) {
        SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
        ScreenScale::setFactorOfWindow(m_handle, 0);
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
// pixels, enlarged by the largest whole factor at which the window fits on the screen at that place,
// and the window is kept whole within that screen's work area.
WindowPlacement TForm1::placementOf(int left, int top, int clientWidth, int clientHeight) const
{
    const POINT storedPlace{left, top};
    const UINT dpi = ScreenScale::dpiAtPoint(storedPlace);
    const FrameExtents extents = ScreenScale::frameExtents(windowStyle, windowExStyle, dpi);
    return placeWindow(ScreenScale::workAreaAt(storedPlace), ScreenScale::scaleForDpi(dpi), {left, top},
                       {clientWidth, clientHeight}, [extents](int) { return extents; });
}

// The factor depends only on the window's stored place and size and on the screen, so it is known
// before the first control is made, and each control is made at its place at that factor.
void TForm1::takeFactorOf(int left, int top, int clientWidth, int clientHeight)
{
    rescale(placementOf(left, top, clientWidth, clientHeight).factor);
}

void TForm1::setLayout(const std::wstring& caption, int left, int top, int clientWidth, int clientHeight)
{
    // The window system keeps the title; a title that it has already is not sent again.
    if (caption != firstCaption)
        SetWindowTextW(m_handle, caption.c_str());
    apply(placementOf(left, top, clientWidth, clientHeight));
}

// The same rule again for a window on the screen, whose frame's top left corner is asked to stand at
// `frameTopLeft` on a screen of `dpi` with that work area; it keeps its client area's logical size.
void TForm1::placeAgain(UINT dpi, POINT frameTopLeft, const ScreenRectangle& workArea)
{
    const FrameExtents extents = ScreenScale::frameExtents(windowStyle, windowExStyle, dpi);
    const LogicalSize clientSize{static_cast<int>(m_clientSize.cx / m_factor),
                                 static_cast<int>(m_clientSize.cy / m_factor)};
    apply(placeWindowAt(workArea, ScreenScale::scaleForDpi(dpi), {frameTopLeft.x, frameTopLeft.y}, clientSize,
                        [extents](int) { return extents; }));
}

// The controls are laid out at the factor first, so that the frame's new size shows them at once; they
// were made at the window's factor, so only a new factor moves them.
void TForm1::apply(const WindowPlacement& placement)
{
    if (placement.factor != m_factor)
        rescale(placement.factor);
    const ScreenRectangle& frame = placement.frame;
    SetWindowPos(m_handle, nullptr, frame.left, frame.top, frame.width, frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A window that the user has minimised or maximised keeps its place until it is restored.
void TForm1::placeAgainWhereItIs()
{
    if (IsIconic(m_handle) || IsZoomed(m_handle))
        return;
    RECT frame{};
    GetWindowRect(m_handle, &frame);
    placeAgain(ScreenScale::dpiOfWindow(m_handle), POINT{frame.left, frame.top}, ScreenScale::workAreaOf(frame));
}

// Tab and Shift+Tab follow the window's child windows in their order, passing over those that take no
// focus, so the controls of the focus order must stand in that order among the children; the first of
// them has the focus when the window first shows. Each child window is made behind those made before
// it, so the first controls of the focus order that were made in that order stay where they are, and
// only the rest are moved, each behind the one before it.
void TForm1::setTabOrder(const std::vector<Control*>& order)
{
    const std::vector<Control*> made = ofClass<Control>();
    std::size_t inPlace = 0;
    for (auto next = made.begin(); inPlace < order.size(); ++inPlace) {
        next = std::find(next, made.end(), order[inPlace]);
        if (next == made.end())
            break;
        ++next;
    }
    HWND previous = inPlace > 0 ? order[inPlace - 1]->Handle() : HWND_TOP;
    for (std::size_t i = inPlace; i < order.size(); ++i) {
        SetWindowPos(order[i]->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = order[i]->Handle();
    }
    m_lastFocus = order.empty() ? nullptr : order.front()->Handle();
}

TRect TForm1::ClientRect() const
{
    return {0, 0, static_cast<std::int32_t>(m_clientSize.cx / m_factor),
            static_cast<std::int32_t>(m_clientSize.cy / m_factor)};
}

void TForm1::rescale(int factor)
{
    HFONT font = ScreenScale::messageFont(factor);
    for (Control* control : ofClass<Control>())
        control->rescale(factor, font);
    if (m_font)
        DeleteObject(m_font);
    m_font = font;
    m_factor = factor;
    ScreenScale::setFactorOfWindow(m_handle, factor);
}

void TForm1::commandCompleted()
{
    if (m_onCommandCompleted)
        m_onCommandCompleted();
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
        // Moved to a screen of another scale, or the scale changed: the window takes the largest factor
        // that fits there and is laid out again; the drawing stays as it was. The suggested place is
        // where the system would keep the window under the pointer.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        placeAgain(HIWORD(wParam), POINT{suggested->left, suggested->top}, ScreenScale::workAreaOf(*suggested));
        return 0;
    }
    case WM_DISPLAYCHANGE:
        // The screen's size changed.
        placeAgainWhereItIs();
        break;
    case WM_SETTINGCHANGE:
        // The task bar or a tool bar took another part of the screen.
        if (wParam == SPI_SETWORKAREA)
            placeAgainWhereItIs();
        break;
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
