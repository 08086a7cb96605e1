#include "shell/win32/timage.h"

#include <algorithm>
#include <new>
#include <span>

namespace {

constexpr wchar_t windowClassName[] = L"TImage";

} // namespace

TImage::TImage(std::string name, int controlId, HWND parent, const ControlPlace& place)
    : Control(std::move(name), controlId, place)
    , m_factor(place.factor)
{
    // The surface covers the whole control, which so needs no background of its own. The window keeps
    // the control as every control's window does, as a Control.
    registerOwnerClass<TImage, Control>(windowClassName, {.arrowCursor = true});
    createWindow(parent, windowClassName, L"", 0, 0, true);
}

// The canvas goes before the pixels it draws into.
TImage::~TImage()
{
    m_canvas.reset();
    if (m_surfaceDc) {
        SelectObject(m_surfaceDc, m_previousBitmap);
        DeleteDC(m_surfaceDc);
    }
    if (m_surface)
        DeleteObject(m_surface);
}

TCanvas& TImage::Canvas()
{
    if (!m_canvas) {
        makeSurface();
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

// The canvas's rows are a top-down 32-bit DIB as they stand: 0xffRRGGBB is blue, green, red and an
// unused byte in memory. So the canvas draws straight into a DIB section, which a paint copies to the
// window with BitBlt, and the program keeps no raster of its own beside it. A surface without pixels
// needs no section.
void TImage::makeSurface()
{
    const int width = Width();
    const int height = Height();
    if (width <= 0 || height <= 0) {
        m_canvas = std::make_unique<TCanvas>(std::max(width, 0), std::max(height, 0));
        return;
    }
    BITMAPINFO info{};
    BITMAPINFOHEADER& header = info.bmiHeader;
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    m_surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_surfaceDc = m_surface ? CreateCompatibleDC(nullptr) : nullptr;
    if (!m_surfaceDc)
        throw std::bad_alloc();
    m_previousBitmap = SelectObject(m_surfaceDc, m_surface);
    const std::span<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits),
                                          static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    m_canvas = std::make_unique<TCanvas>(width, height, pixels);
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
    if (m_surfaceDc && right > left && bottom > top) {
        if (m_factor == 1) {
            BitBlt(dc, left, top, right - left, bottom - top, m_surfaceDc, left, top, SRCCOPY);
        } else {
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, left * m_factor, top * m_factor, (right - left) * m_factor, (bottom - top) * m_factor,
                       m_surfaceDc, left, top, right - left, bottom - top, SRCCOPY);
        }
        // The system may hold drawing calls back and carry them out together; the copy must have read
        // the pixels before the canvas draws over them again.
        GdiFlush();
    }
    EndPaint(Handle(), &paint);
}
