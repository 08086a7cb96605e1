#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A box of pixels with 64-bit edges, so that widths and neighbours of 32-bit corners never overflow;
// right and bottom are exclusive.
struct Box {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    // The box between two corners given in any order.
    static Box ordered(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // The common part of both boxes; Box{} when they do not meet, so no row of it is visited.
    Box intersected(const Box& other) const;
};

// The columns left to right - 1 of one row.
struct Span {
    std::int64_t left = 0;
    std::int64_t right = 0;

    bool isEmpty() const { return right <= left; }
    friend bool operator==(const Span&, const Span&) = default;
};

// One row of a drawn ellipse: the outline covers span minus inner, the brush covers inner.
// inner lies within span; when the row has no brush pixels, inner is the empty span at span.right.
struct EllipseRow {
    Span span;
    Span inner;
};

// The largest r with r * r <= n.
std::uint64_t isqrt(std::uint64_t n);

// The pixels of row y inside the ellipse inscribed in box, in closed form; empty outside the box.
Span ellipseSpan(const Box& box, std::int64_t y);

// Row y of the ellipse split into outline and brush; callers pass a row of a non-empty box. With
// ellipseSpan, this is the definition that the drawing's faster EllipseRows reproduces exactly.
EllipseRow ellipseRow(const Box& box, std::int64_t y);

// Rows of ellipses of one box size, relative to the box's left edge, kept from one ellipse to the next,
// since the ball and the pictures draw the same sizes again and again. Boxes of more than heightLimit
// rows are not kept.
class EllipseRowCache {
public:
    static constexpr std::int64_t heightLimit = 4096;

private:
    friend class EllipseRows;

    // One row relative to the box's left edge; a span never ends at the left edge, so spanRight 0 marks
    // a row not worked out yet.
    struct Entry {
        std::int64_t spanLeft = 0;
        std::int64_t innerLeft = 0;
        std::int64_t innerRight = 0;
        std::int64_t spanRight = 0;
    };

    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    // By distance from the nearer of the top and bottom rows: the ellipse is symmetric top to bottom.
    std::vector<Entry> m_rows;
};

// The rows of the ellipse inscribed in a non-empty box, each exactly what ellipseRow gives, but cheaper:
// a row is taken from the cache when an ellipse of this size had it, and is otherwise worked out without
// a division, from a square root estimate that exact integer comparisons then settle. Asked for from top
// to bottom, every span is worked out once.
class EllipseRows {
public:
    EllipseRows(const Box& box, EllipseRowCache& cache);

    // Row y of the box, as ellipseRow(box, y) gives it. Inline, since most rows are found in the cache.
    EllipseRow at(std::int64_t y)
    {
        if (m_cache) {
            const EllipseRowCache::Entry& entry = m_cache->m_rows[cacheIndex(y)];
            const std::int64_t left = m_box.left;
            if (entry.spanRight != 0)
                return {{left + entry.spanLeft, left + entry.spanRight},
                        {left + entry.innerLeft, left + entry.innerRight}};
        }
        return workOut(y);
    }

private:
    // Rows at the same distance from the top and from the bottom are alike.
    std::size_t cacheIndex(std::int64_t y) const
    {
        return static_cast<std::size_t>(std::min(y - m_box.top, m_box.bottom - 1 - y));
    }
    EllipseRow workOut(std::int64_t y);
    EllipseRow walkTo(std::int64_t y);
    Span span(std::int64_t y) const;
    std::int64_t halfWidth(std::int64_t Y2) const;
    bool reaches(std::uint64_t s, std::uint64_t rowRoom) const;

    Box m_box;
    EllipseRowCache* m_cache;
    std::uint64_t m_width;
    std::uint64_t m_height;
    std::uint64_t m_widthSquared;
    double m_slope;
    bool m_productsFit64;
    // The spans of the last row worked out and of its neighbours, so that the next row down needs one more.
    bool m_haveWindow = false;
    std::int64_t m_windowRow = 0;
    Span m_above;
    Span m_here;
    Span m_below;
};
