#include "canvas.h"

#include "ellipse.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace {

// The part of a box that lies on a surface, as a rectangle; TRect{} when nothing is visible.
TRect visibleRect(const Box& visible)
{
    if (visible.isEmpty())
        return {};
    // The box is clipped to the surface, so its edges fit in 32 bits.
    return {static_cast<std::int32_t>(visible.left), static_cast<std::int32_t>(visible.top),
            static_cast<std::int32_t>(visible.right), static_cast<std::int32_t>(visible.bottom)};
}

} // namespace

TCanvas::TCanvas(std::int32_t width, std::int32_t height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), toRgb32(clBlack))
{
    assert(width >= 0 && height >= 0);
}

void TCanvas::FillRect(const TRect& rect)
{
    // Unlike the shapes, a filled rectangle is not put in order: a reversed one covers no pixel.
    const Box box = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    const Box visible = box.intersected({0, 0, m_width, m_height});
    const std::uint32_t brush = toRgb32(Brush.Color);
    for (std::int64_t y = visible.top; y < visible.bottom; ++y)
        fillRow(y, visible.left, visible.right, brush);
    changed(visibleRect(visible));
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Box::ordered(x1, y1, x2, y2);
    const Box visible = box.intersected({0, 0, m_width, m_height});
    const std::uint32_t pen = toRgb32(Pen.Color);
    const std::uint32_t brush = toRgb32(Brush.Color);
    for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
        const bool edgeRow = y == box.top || y == box.bottom - 1;
        fillRow(y, visible.left, visible.right, edgeRow ? pen : brush);
        plot(box.left, y, pen);
        plot(box.right - 1, y, pen);
    }
    changed(visibleRect(visible));
}

void TCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Box::ordered(x1, y1, x2, y2);
    const Box visible = box.intersected({0, 0, m_width, m_height});
    const std::uint32_t pen = toRgb32(Pen.Color);
    const std::uint32_t brush = toRgb32(Brush.Color);
    // Only the visible rows are visited, so the cost does not follow the size of the box.
    for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
        const EllipseRow row = ellipseRow(box, y);
        fillRow(y, row.span.left, row.inner.left, pen);
        fillRow(y, row.inner.left, row.inner.right, brush);
        fillRow(y, row.inner.right, row.span.right, pen);
    }
    changed(visibleRect(visible));
}

TColor TCanvas::pixel(std::int32_t x, std::int32_t y) const
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    return fromRgb32(m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                              + static_cast<std::size_t>(x)]);
}

// Sets the pixels of row y from left to right - 1 that lie on the surface; the rest is clipped away.
void TCanvas::fillRow(std::int64_t y, std::int64_t left, std::int64_t right, std::uint32_t rgb)
{
    if (y < 0 || y >= m_height)
        return;
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, m_width);
    if (left >= right)
        return;
    const auto row = m_pixels.begin() + static_cast<std::ptrdiff_t>(y * m_width);
    std::fill(row + static_cast<std::ptrdiff_t>(left), row + static_cast<std::ptrdiff_t>(right), rgb);
}

// Sets one pixel when it lies on the surface and ignores it otherwise.
void TCanvas::plot(std::int64_t x, std::int64_t y, std::uint32_t rgb)
{
    fillRow(y, x, x + 1, rgb);
}

// Reports the visible part of the surface that a drawing call may have changed.
void TCanvas::changed(const TRect& visible)
{
    if (m_changed)
        m_changed(visible);
}
