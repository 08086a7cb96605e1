#include "modes/ellipse.h"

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

// A row's span split into outline and brush, given the spans of the rows above and below. A pixel is brush
// when it is not an end of its span and both vertical neighbours are inside: the outline is the span's
// 4-neighbour boundary.
EllipseRow splitRow(const Span& span, const Span& above, const Span& below)
{
    const Span ends = {span.left + 1, span.right - 1};
    const Span inner = intersected(intersected(ends, above), below);
    if (inner.isEmpty())
        return {span, {span.right, span.right}};
    return {span, inner};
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
    return splitRow(ellipseSpan(box, y), ellipseSpan(box, y - 1), ellipseSpan(box, y + 1));
}

EllipseRows::EllipseRows(const Box& box, EllipseRowCache& cache)
    : m_box(box)
    , m_cache(box.height() <= EllipseRowCache::heightLimit ? &cache : nullptr)
    , m_width(static_cast<std::uint64_t>(box.width()))
    , m_height(static_cast<std::uint64_t>(box.height()))
    , m_widthSquared(m_width * m_width)
    , m_slope(static_cast<double>(m_width) / static_cast<double>(m_height))
    // Below 2^32, (s h)^2 < (w h)^2 and w^2 (h^2 - Y2^2) < (w h)^2 both fit in 64 bits.
    , m_productsFit64(m_width * m_height < (std::uint64_t{1} << 32))
{
    assert(!box.isEmpty());
    if (m_cache && (m_cache->m_width != box.width() || m_cache->m_height != box.height())) {
        m_cache->m_width = box.width();
        m_cache->m_height = box.height();
        m_cache->m_rows.assign(static_cast<std::size_t>((box.height() + 1) / 2), {});
    }
}

// Works out a row missing from the cache, or of a box too tall for it, and keeps it when there is a cache.
EllipseRow EllipseRows::workOut(std::int64_t y)
{
    assert(y >= m_box.top && y < m_box.bottom);
    const EllipseRow row = walkTo(y);
    if (m_cache) {
        const std::int64_t left = m_box.left;
        m_cache->m_rows[cacheIndex(y)] = {row.span.left - left, row.inner.left - left, row.inner.right - left,
                                          row.span.right - left};
    }
    return row;
}

// Works out row y from the spans of it and its neighbours, reusing two of them when y follows the last row.
EllipseRow EllipseRows::walkTo(std::int64_t y)
{
    if (m_haveWindow && y == m_windowRow + 1) {
        m_above = m_here;
        m_here = m_below;
        m_below = span(y + 1);
    } else if (!m_haveWindow || y != m_windowRow) {
        m_above = span(y - 1);
        m_here = span(y);
        m_below = span(y + 1);
    }
    m_haveWindow = true;
    m_windowRow = y;
    return splitRow(m_here, m_above, m_below);
}

// The same span as ellipseSpan(m_box, y).
Span EllipseRows::span(std::int64_t y) const
{
    if (y < m_box.top || y >= m_box.bottom)
        return {};
    const std::int64_t w = m_box.width();
    const std::int64_t s = halfWidth(2 * (y - m_box.top) + 1 - m_box.height());
    return {m_box.left + (w - 1 - s) / 2, m_box.left + (w - 1 + s) / 2 + 1};
}

// The same half-width as the closed form: the largest s <= w - 1 with s^2 h^2 <= w^2 (h^2 - Y2^2), which is
// isqrt(min(w^2 (h^2 - Y2^2) / h^2, (w - 1)^2)), then adjusted for parity and the centre pixel(s).
std::int64_t EllipseRows::halfWidth(std::int64_t Y2) const
{
    const auto widest = static_cast<std::int64_t>(m_width) - 1;
    if (Y2 >= -1 && Y2 <= 1)
        return widest;
    const auto distance = static_cast<std::uint64_t>(Y2 < 0 ? -Y2 : Y2);
    // h^2 - Y2^2 < h^2 < 2^64, since |Y2| < h < 2^32.
    const std::uint64_t rowRoom = (m_height - distance) * (m_height + distance);
    // The estimate is off by far less than one; the comparisons below make the result exact.
    const double estimate = m_slope * std::sqrt(static_cast<double>(rowRoom));
    auto s = estimate >= static_cast<double>(widest) ? widest : static_cast<std::int64_t>(estimate);
    while (s > 0 && !reaches(static_cast<std::uint64_t>(s), rowRoom))
        --s;
    while (s < widest && reaches(static_cast<std::uint64_t>(s) + 1, rowRoom))
        ++s;
    if ((widest - s) % 2 != 0)
        --s;
    return std::max(s, widest % 2);
}

// Whether (s h)^2 <= w^2 rowRoom, for 0 <= s < w: in 64 bits when the products fit, else in 128.
bool EllipseRows::reaches(std::uint64_t s, std::uint64_t rowRoom) const
{
    const std::uint64_t sh = s * m_height;
    if (m_productsFit64)
        return sh * sh <= m_widthSquared * rowRoom;
    return UInt128{sh} * sh <= UInt128{m_widthSquared} * rowRoom;
}
