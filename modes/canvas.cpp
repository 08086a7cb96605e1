#include "modes/canvas.h"

#include "modes/ellipse.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace {

// Sets count > 0 pixels from out on. Runs of four or more are stored as groups of four pixels, which
// compilers store as whole 16-byte vectors. The groups at either end are unaligned and overlap the others;
// those between go in pairs from a 32-byte boundary on, so that no store straddles two cache lines (a row
// of the surface is 2680 bytes, so rows start anywhere within a vector) and each pair fills one half of a
// line, which a core can commit at once. No run ends in a pixel-by-pixel loop.
inline void fillPixels(std::uint32_t* out, std::int64_t count, std::uint32_t rgb)
{
    const auto four = [rgb](std::uint32_t* at) { at[0] = rgb; at[1] = rgb; at[2] = rgb; at[3] = rgb; };
    if (count < 4) {
        // Pixels 0, count / 2 and count - 1 are all of a run of one to three.
        out[0] = rgb;
        out[count / 2] = rgb;
        out[count - 1] = rgb;
        return;
    }
    std::uint32_t* const end = out + count;
    four(out);
    if (count > 8) {
        four(out + 4);
        const auto misalignment = reinterpret_cast<std::uintptr_t>(out) / sizeof(std::uint32_t) % 8;
        for (std::uint32_t* at = out + 8 - misalignment; end - at > 8; at += 8) {
            four(at);
            four(at + 4);
        }
        four(end - 8);
    }
    four(end - 4);
}

// Sets the pixels left to right - 1 of a row of width pixels that lie on it; the rest is clipped away.
inline void fillRun(std::uint32_t* row, std::int64_t width, std::int64_t left, std::int64_t right, std::uint32_t rgb)
{
    left = std::max<std::int64_t>(left, 0);
    right = std::min(right, width);
    if (left < right)
        fillPixels(row + left, right - left, rgb);
}

// Sets the pixels of one row of an ellipse that lie on a row of width pixels: the outline's pixels with the
// pen, the inside with the brush. Most rows are a pen pixel or a few, a long brush run and again a few pen
// pixels. When such a row lies wholly on the surface, each end takes one group of four pen pixels, which
// may reach into the brush run, and the brush run is stored over them: two stores instead of two short runs.
inline void fillEllipseRow(std::uint32_t* line, std::int64_t width, const EllipseRow& row, std::uint32_t pen,
                           std::uint32_t brush)
{
    const Span& span = row.span;
    const Span& inner = row.inner;
    const bool onSurface = span.left >= 0 && span.right <= width;
    const bool shortEnds = inner.left - span.left <= 4 && span.right - inner.right <= 4;
    if (onSurface && shortEnds && !inner.isEmpty() && span.right - span.left >= 4) {
        std::uint32_t* const first = line + span.left;
        std::uint32_t* const last = line + span.right - 4;
        first[0] = pen; first[1] = pen; first[2] = pen; first[3] = pen;
        last[0] = pen; last[1] = pen; last[2] = pen; last[3] = pen;
        fillPixels(line + inner.left, inner.right - inner.left, brush);
        return;
    }
    fillRun(line, width, span.left, inner.left, pen);
    fillRun(line, width, inner.left, inner.right, brush);
    fillRun(line, width, inner.right, span.right, pen);
}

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

TRect TRect::united(const TRect& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
            std::max(Bottom, other.Bottom)};
}

TCanvas::TCanvas(std::int32_t width, std::int32_t height)
    : m_width(width)
    , m_height(height)
    , m_ownPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), toRgb32(clBlack))
    , m_pixels(m_ownPixels.data())
{
    assert(width >= 0 && height >= 0);
}

TCanvas::TCanvas(std::int32_t width, std::int32_t height, std::span<std::uint32_t> pixels)
    : m_width(width)
    , m_height(height)
    , m_pixels(pixels.data())
{
    assert(width >= 0 && height >= 0);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    assert(pixels.size() >= count);
    std::fill_n(m_pixels, count, toRgb32(clBlack));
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
    if (!visible.isEmpty()) {
        EllipseRows rows(box, m_ellipseRows);
        for (std::int64_t y = visible.top; y < visible.bottom; ++y)
            fillEllipseRow(m_pixels + y * m_width, m_width, rows.at(y), pen, brush);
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
    if (y >= 0 && y < m_height)
        fillRun(m_pixels + y * m_width, m_width, left, right, rgb);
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
