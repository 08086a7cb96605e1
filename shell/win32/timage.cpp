#include "shell/win32/timage.h"

#include <algorithm>

namespace {

constexpr wchar_t windowClassName[] = L"TImage";

} // namespace

TImage::TImage(std::string name, int controlId, HWND parent)
    : Control(std::move(name), controlId)
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &ownerWindowProcedure<TImage>;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
    createWindow(parent, windowClassName, L"", 0, 0, true);
}

TCanvas& TImage::Canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<TCanvas>(Width(), Height());
        // The canvas's rows are a top-down 32-bit DIB as they stand: 0xffRRGGBB is blue, green, red and
        // an unused byte in memory, so the window system reads them in place, without a copy.
        BITMAPINFOHEADER& header = m_bitmapInfo.bmiHeader;
        header.biSize = sizeof(header);
        header.biWidth = Width();
        header.biHeight = -Height();
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        m_canvas->setChangeHandler([this](const TRect& change) {
            if (change.isEmpty())
                return;
            const RECT area{change.Left * m_factor, change.Top * m_factor, change.Right * m_factor,
                            change.Bottom * m_factor};
            InvalidateRect(Handle(), &area, FALSE);
        });
    }
    return *m_canvas;
}

void TImage::rescale(int factor, HFONT font)
{
    m_factor = factor;
    Control::rescale(factor, font);
}

LRESULT TImage::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_canvas) {
        if (message == WM_ERASEBKGND)
            return 1;   // the surface covers the whole control
        if (message == WM_PAINT) {
            paint();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Copies the surface's pixels under the area to repaint, each enlarged to a block of factor × factor
// screen pixels by repeating it, never by smoothing.
void TImage::paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    const RECT& area = paint.rcPaint;
    const int left = std::max<LONG>(area.left / m_factor, 0);
    const int top = std::max<LONG>(area.top / m_factor, 0);
    const int right = std::min<LONG>((area.right + m_factor - 1) / m_factor, m_canvas->width());
    const int bottom = std::min<LONG>((area.bottom + m_factor - 1) / m_factor, m_canvas->height());
    if (right > left && bottom > top) {
        // The rows to show are given as a DIB of their own, starting at the first of them, so that the
        // source rectangle spans its whole height: the system counts a source's rows from the bottom
        // in some cases and from the top in others, and for the whole height both agree.
        BITMAPINFO rows = m_bitmapInfo;
        rows.bmiHeader.biHeight = -(bottom - top);
        const std::uint32_t* first = m_canvas->pixels() + static_cast<std::size_t>(top) * m_canvas->width();
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, left * m_factor, top * m_factor, (right - left) * m_factor, (bottom - top) * m_factor,
                      left, 0, right - left, bottom - top, first, &rows, DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(Handle(), &paint);
}
