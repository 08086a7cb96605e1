#pragma once

#include <cstdint>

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

// Row y of the ellipse split into outline and brush; callers pass a row of a non-empty box.
EllipseRow ellipseRow(const Box& box, std::int64_t y);
