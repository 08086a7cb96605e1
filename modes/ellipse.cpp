#include "ellipse.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

__extension__ using UInt128 = unsigned __int128;

// The half-width, in doubled units, of the row at doubled distance Y2 from the centre of a w x h box.
// A column at doubled distance X2 from the centre lies inside when X2^2 * h^2 <= w^2 * (h^2 - Y2^2).
std::int64_t halfWidth(std::int64_t w, std::int64_t h, std::int64_t Y2)
{
    const std::int64_t widest = w - 1;
    // The middle row(s) always reach the box's first and last column, however flat the box.
    if (Y2 >= -1 && Y2 <= 1)
        return widest;
    const auto uw = static_cast<std::uint64_t>(w);
    const auto uh = static_cast<std::uint64_t>(h);
    const auto distance = static_cast<std::uint64_t>(Y2 < 0 ? -Y2 : Y2);
    // h^2 - Y2^2 as a product of two factors, both non-negative since |Y2| < h.
    const UInt128 rowRoom = UInt128{uh - distance} * (uh + distance);
    // Each factor is below 2^64, so the product stays below 2^128.
    UInt128 q = UInt128{uw * uw} * rowRoom / (UInt128{uh} * uh);
    q = std::min(q, UInt128{static_cast<std::uint64_t>(widest)} * static_cast<std::uint64_t>(widest));
    auto s = static_cast<std::int64_t>(isqrt(static_cast<std::uint64_t>(q)));
    // X2 has the parity of w - 1, so the span stays centred on whole pixels.
    if ((widest - s) % 2 != 0)
        --s;
    // Every row keeps its centre pixel(s), so the ellipse reaches the top and bottom rows.
    const std::int64_t narrowest = widest % 2;
    return std::max(s, narrowest);
}

// The common part of two spans; empty when they do not meet.
Span intersected(const Span& a, const Span& b)
{
    return {std::max(a.left, b.left), std::min(a.right, b.right)};
}

} // namespace

std::uint64_t isqrt(std::uint64_t n)
{
    // The double estimate is off by at most one for n < 2^64; the exact steps settle it.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (UInt128{r} * r > n)
        --r;
    while (UInt128{r + 1} * (r + 1) <= n)
        ++r;
    return r;
}

Box Box::ordered(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return {std::min<std::int64_t>(x1, x2), std::min<std::int64_t>(y1, y2),
            std::max<std::int64_t>(x1, x2), std::max<std::int64_t>(y1, y2)};
}

Box Box::intersected(const Box& other) const
{
    const Box common = {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                        std::min(bottom, other.bottom)};
    return common.isEmpty() ? Box{} : common;
}

Span ellipseSpan(const Box& box, std::int64_t y)
{
    if (box.isEmpty() || y < box.top || y >= box.bottom)
        return {};
    const std::int64_t w = box.width();
    const std::int64_t h = box.height();
    const std::int64_t s = halfWidth(w, h, 2 * (y - box.top) + 1 - h);
    // Columns x with |2 (x - left) + 1 - w| <= s.
    return {box.left + (w - 1 - s) / 2, box.left + (w - 1 + s) / 2 + 1};
}

EllipseRow ellipseRow(const Box& box, std::int64_t y)
{
    assert(!box.isEmpty() && y >= box.top && y < box.bottom);
    const Span span = ellipseSpan(box, y);
    // A pixel is brush when it is not an end of its span and both vertical neighbours are inside:
    // the outline is the span's 4-neighbour boundary.
    const Span ends = {span.left + 1, span.right - 1};
    const Span inner = intersected(intersected(ends, ellipseSpan(box, y - 1)), ellipseSpan(box, y + 1));
    if (inner.isEmpty())
        return {span, {span.right, span.right}};
    return {span, inner};
}
