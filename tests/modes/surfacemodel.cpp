#include "surfacemodel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

__extension__ using UInt128 = unsigned __int128;

std::string hex(TColor colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(colour));
    return text;
}

} // namespace

SurfaceModel::SurfaceModel(std::int32_t width, std::int32_t height, TColor colour)
    : m_width(width)
    , m_height(height)
    , m_colours(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour)
    , m_owners(m_colours.size(), NoEllipse)
{
}

SurfaceModel::Edges SurfaceModel::visible(const Edges& box) const
{
    const Edges common{std::max<std::int64_t>(box.left, 0), std::max<std::int64_t>(box.top, 0),
                       std::min<std::int64_t>(box.right, m_width), std::min<std::int64_t>(box.bottom, m_height)};
    if (common.right <= common.left || common.bottom <= common.top)
        return {};
    return common;
}

// Sets a pixel exactly; the ellipse that it was left to can no longer be checked as a whole.
void SurfaceModel::paint(std::int64_t x, std::int64_t y, TColor colour)
{
    const std::size_t i = index(x, y);
    m_colours[i] = colour;
    m_owners[i] = NoEllipse;
}

void SurfaceModel::fillRect(const TRect& rect, TColor brush)
{
    // FillRect takes its rectangle as it is: a reversed one has no pixel.
    const Edges area = visible({rect.Left, rect.Top, rect.Right, rect.Bottom});
    for (Ellipse& e : m_ellipses) {
        if (visible(e.box).right > area.left && area.right > visible(e.box).left
            && visible(e.box).bottom > area.top && area.bottom > visible(e.box).top)
            e.intact = false;
    }
    for (std::int64_t y = area.top; y < area.bottom; ++y)
        for (std::int64_t x = area.left; x < area.right; ++x)
            paint(x, y, brush);
}

void SurfaceModel::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor pen,
                             TColor brush)
{
    const Edges box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const Edges area = visible(box);
    for (Ellipse& e : m_ellipses) {
        const Edges seen = visible(e.box);
        if (seen.right > area.left && area.right > seen.left && seen.bottom > area.top && area.bottom > seen.top)
            e.intact = false;
    }
    // The outermost ring of the box takes the pen, everything within it the brush.
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        for (std::int64_t x = area.left; x < area.right; ++x) {
            const bool ring = x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1;
            paint(x, y, ring ? pen : brush);
        }
    }
}

// Where a pixel lies against the ellipse that touches the box's outer edges. Measured from the box's centre in
// half pixels, the pixel covers |X| from u - 1 to u + 1 and |Y| from v - 1 to v + 1, and a point lies inside when
// X^2 h^2 + Y^2 w^2 <= w^2 h^2. Clear: no point of the pixel is inside. Deep: the pixel and its eight neighbours
// are wholly inside. Either way every reading of the inscribed ellipse agrees on the pixel: the ellipse through
// the centres of the box's outermost pixels lies within this one, and it still holds the centre of every pixel
// that lies wholly inside this one.
SurfaceModel::Place SurfaceModel::place(const Edges& box, std::int64_t x, std::int64_t y)
{
    const std::int64_t w = box.right - box.left;
    const std::int64_t h = box.bottom - box.top;
    const std::int64_t X = 2 * (x - box.left) + 1 - w;
    const std::int64_t Y = 2 * (y - box.top) + 1 - h;
    const std::int64_t u = X < 0 ? -X : X;
    const std::int64_t v = Y < 0 ? -Y : Y;
    const std::int64_t nearU = std::max<std::int64_t>(u - 1, 0);
    const std::int64_t nearV = std::max<std::int64_t>(v - 1, 0);
    constexpr std::int64_t Exact = std::int64_t{1} << 30;
    if (w <= Exact && h <= Exact) {
        // Every product stays below 2^123.
        const auto sq = [](std::int64_t a) { return UInt128(static_cast<std::uint64_t>(a)) * static_cast<std::uint64_t>(a); };
        const UInt128 whole = sq(w) * sq(h);
        if (sq(nearU) * sq(h) + sq(nearV) * sq(w) > whole)
            return Place::Clear;
        if (sq(u + 3) * sq(h) + sq(v + 3) * sq(w) <= whole)
            return Place::Deep;
        return Place::Between;
    }
    // A box this large is met only far from its curve or very close to a straight part of it; a margin far above
    // the rounding of a long double keeps the answer on the safe side.
    const auto ratio = [w, h](std::int64_t a, std::int64_t b) {
        const long double p = static_cast<long double>(a) / static_cast<long double>(w);
        const long double q = static_cast<long double>(b) / static_cast<long double>(h);
        return p * p + q * q;
    };
    if (ratio(nearU, nearV) > 1.0L + 1e-12L)
        return Place::Clear;
    if (ratio(u + 3, v + 3) < 1.0L - 1e-12L)
        return Place::Deep;
    return Place::Between;
}

void SurfaceModel::ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor pen,
                           TColor brush)
{
    const Edges box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    // An empty box has no pixel, and no pixel outside the box may change.
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const bool reversed = x2 < x1 || y2 < y1;
    const Edges area = visible(box);
    for (Ellipse& e : m_ellipses) {
        const Edges seen = visible(e.box);
        if (seen.right > area.left && area.right > seen.left && seen.bottom > area.top && area.bottom > seen.top)
            e.intact = false;
    }
    const int self = static_cast<int>(m_ellipses.size());
    bool undecided = false;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        for (std::int64_t x = area.left; x < area.right; ++x) {
            // A pixel clear of the ellipse keeps its colour whether a reversed box is drawn or not; one deep inside
            // it is decided only when the box is not reversed.
            const Place where = place(box, x, y);
            if (where == Place::Clear)
                continue;
            if (where == Place::Deep && !reversed) {
                paint(x, y, brush);
                continue;
            }
            // The colour under an undecided pixel must be known to tell what the ellipse did to it.
            const std::size_t i = index(x, y);
            if (m_owners[i] != NoEllipse)
                m_overlapped = true;
            m_owners[i] = self;
            undecided = true;
        }
    }
    if (undecided)
        m_ellipses.push_back({box, pen, brush, reversed});
}

::testing::AssertionResult SurfaceModel::matches(const TCanvas& canvas) const
{
    if (canvas.width() != m_width || canvas.height() != m_height)
        return ::testing::AssertionFailure() << "the canvas is " << canvas.width() << " x " << canvas.height();
    if (m_overlapped)
        return ::testing::AssertionFailure() << "an ellipse was drawn over undecided pixels of another one";
    for (std::int32_t y = 0; y < m_height; ++y) {
        for (std::int32_t x = 0; x < m_width; ++x) {
            const TColor actual = canvas.pixel(x, y);
            const std::size_t i = index(x, y);
            const TColor expected = m_colours[i];
            if (m_owners[i] == NoEllipse) {
                if (actual != expected)
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is " << hex(actual) << ", not " << hex(expected);
                continue;
            }
            const Ellipse& e = m_ellipses[static_cast<std::size_t>(m_owners[i])];
            if (actual != e.pen && actual != e.brush && actual != expected)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") of an ellipse is " << hex(actual)
                                                     << ", neither its pen " << hex(e.pen) << ", its brush "
                                                     << hex(e.brush) << " nor the colour under it " << hex(expected);
        }
    }
    for (std::size_t k = 0; k < m_ellipses.size(); ++k) {
        ::testing::AssertionResult result = matchesEllipse(canvas, k);
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SurfaceModel::matchesEllipse(const TCanvas& canvas, std::size_t which) const
{
    const Ellipse& e = m_ellipses[which];
    const Edges& box = e.box;
    const Edges seen = visible(box);
    const auto owned = [&](std::int64_t x, std::int64_t y) { return m_owners[index(x, y)] == static_cast<int>(which); };
    const auto actual = [&](std::int64_t x, std::int64_t y) {
        return canvas.pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    };
    const auto under = [&](std::int64_t x, std::int64_t y) { return m_colours[index(x, y)]; };
    const auto where = [&](std::int64_t x, std::int64_t y) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") of the ellipse in (" + std::to_string(box.left)
               + ", " + std::to_string(box.top) + ", " + std::to_string(box.right) + ", " + std::to_string(box.bottom)
               + ")";
    };

    bool blank = true;
    for (std::int64_t y = seen.top; y < seen.bottom; ++y)
        for (std::int64_t x = seen.left; x < seen.right; ++x)
            blank = blank && (!owned(x, y) || actual(x, y) == under(x, y));
    if (e.mayBeBlank && blank)
        return ::testing::AssertionSuccess();
    // A reversed box that was drawn must be drawn as the ellipse of its ordered corners.
    for (std::int64_t y = seen.top; y < seen.bottom; ++y) {
        for (std::int64_t x = seen.left; x < seen.right; ++x) {
            if (!owned(x, y))
                continue;
            const Place p = place(box, x, y);
            if (p == Place::Clear && actual(x, y) != under(x, y))
                return ::testing::AssertionFailure() << where(x, y) << " is drawn though it lies clear of the ellipse";
            if (p == Place::Deep && actual(x, y) != e.brush)
                return ::testing::AssertionFailure() << where(x, y) << " lies deep inside but is not the brush";
        }
    }
    const bool whole = seen.left == box.left && seen.top == box.top && seen.right == box.right
                       && seen.bottom == box.bottom;
    if (!e.intact || !whole)
        return ::testing::AssertionSuccess();

    // The shape: the pixels that the ellipse drew, outline and inside. Where the pen or the brush has the colour
    // that was under a pixel, its colour does not tell; the symmetry of the shape does, through a mirror image of
    // the pixel whose colour does.
    const auto told = [&](std::int64_t x, std::int64_t y) {
        return place(box, x, y) != Place::Between
               || (actual(x, y) != under(x, y) || (e.pen != under(x, y) && e.brush != under(x, y)));
    };
    const auto drawnAt = [&](std::int64_t x, std::int64_t y) {
        switch (place(box, x, y)) {
        case Place::Clear:
            return false;
        case Place::Deep:
            return true;
        case Place::Between:
            break;
        }
        return actual(x, y) != under(x, y);
    };
    const auto inShape = [&](std::int64_t x, std::int64_t y) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
            return false;
        const std::int64_t mirrorX = box.left + box.right - 1 - x;
        const std::int64_t mirrorY = box.top + box.bottom - 1 - y;
        for (const auto& [px, py] : {std::pair{x, y}, {mirrorX, y}, {x, mirrorY}, {mirrorX, mirrorY}}) {
            if (told(px, py))
                return drawnAt(px, py);
        }
        return false;
    };
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        for (std::int64_t x = box.left; x < box.right; ++x) {
            const std::int64_t mirrorX = box.left + box.right - 1 - x;
            const std::int64_t mirrorY = box.top + box.bottom - 1 - y;
            if (!told(x, y) && !told(mirrorX, y) && !told(x, mirrorY) && !told(mirrorX, mirrorY))
                return ::testing::AssertionFailure() << where(x, y) << " and its mirror images do not tell";
        }
    }
    // Each row and each column of the box holds one run of the shape: it is convex along both axes, and it
    // reaches every row and column, so also the box's four sides.
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        int runs = 0;
        for (std::int64_t x = box.left; x < box.right; ++x)
            runs += inShape(x, y) && !inShape(x - 1, y);
        if (runs != 1)
            return ::testing::AssertionFailure() << "row " << y << " of the ellipse in (" << box.left << ", "
                                                 << box.top << ", " << box.right << ", " << box.bottom << ") has "
                                                 << runs << " runs";
    }
    for (std::int64_t x = box.left; x < box.right; ++x) {
        int runs = 0;
        for (std::int64_t y = box.top; y < box.bottom; ++y)
            runs += inShape(x, y) && !inShape(x, y - 1);
        if (runs != 1)
            return ::testing::AssertionFailure() << "column " << x << " of the ellipse in (" << box.left << ", "
                                                 << box.top << ", " << box.right << ", " << box.bottom << ") has "
                                                 << runs << " runs";
    }
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        for (std::int64_t x = box.left; x < box.right; ++x) {
            const bool in = inShape(x, y);
            const std::int64_t mirrorX = box.left + box.right - 1 - x;
            const std::int64_t mirrorY = box.top + box.bottom - 1 - y;
            for (const auto& [px, py] : {std::pair{mirrorX, y}, {x, mirrorY}}) {
                if (told(x, y) && told(px, py) && drawnAt(px, py) != in)
                    return ::testing::AssertionFailure() << where(x, y) << " breaks the symmetry";
            }
            if (!in)
                continue;
            // A closed outline one pixel wide: the pen on each pixel beside the outside, the brush on the others.
            const bool edge = !inShape(x - 1, y) || !inShape(x + 1, y) || !inShape(x, y - 1) || !inShape(x, y + 1);
            const TColor expected = edge ? e.pen : e.brush;
            if (actual(x, y) != expected)
                return ::testing::AssertionFailure() << where(x, y) << " is " << hex(actual(x, y)) << ", not the "
                                                     << (edge ? "pen " : "brush ") << hex(expected);
        }
    }
    return ::testing::AssertionSuccess();
}
