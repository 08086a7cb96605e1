#include "ellipse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

// Found by argument-dependent lookup, so it sits in Box's own namespace.
static void PrintTo(const Box& box, std::ostream* os)
{
    *os << "(" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ")";
}

namespace {

__extension__ using UInt128 = unsigned __int128;

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// Whether the centre of the column at doubled distance X2 lies inside the ellipse at row Y2, by the
// defining inequality X2^2 h^2 <= w^2 (h^2 - Y2^2), with |X2| < w and |Y2| < h.
bool centreInside(const Box& box, std::int64_t X2, std::int64_t Y2)
{
    const auto w = static_cast<UInt128>(box.width());
    const auto h = static_cast<UInt128>(box.height());
    const auto x = static_cast<UInt128>(X2 < 0 ? -X2 : X2);
    const auto y = static_cast<UInt128>(Y2 < 0 ? -Y2 : Y2);
    return x * x * (h * h) <= w * w * ((h - y) * (h + y));
}

std::int64_t doubledRowDistance(const Box& box, std::int64_t y)
{
    return 2 * (y - box.top) + 1 - box.height();
}

// The span that the definition gives row y by brute force: the columns whose centres pass the test,
// the whole width on the middle rows, and the centre pixel(s) when no centre passes.
Span bruteForceSpan(const Box& box, std::int64_t y)
{
    const std::int64_t Y2 = doubledRowDistance(box, y);
    if (Y2 >= -1 && Y2 <= 1)
        return {box.left, box.right};
    Span span{box.right, box.left};
    for (std::int64_t x = box.left; x < box.right; ++x) {
        if (centreInside(box, 2 * (x - box.left) + 1 - box.width(), Y2)) {
            span.left = std::min(span.left, x);
            span.right = std::max(span.right, x + 1);
        }
    }
    if (span.isEmpty()) {
        const std::int64_t middle = box.left + (box.width() - 1) / 2;
        return {middle, box.left + box.width() / 2 + 1};
    }
    return span;
}

struct IsqrtCase {
    std::uint64_t n;
    std::uint64_t root;
};
class Isqrt : public ::testing::TestWithParam<IsqrtCase> {};

TEST_P(Isqrt, GivesTheLargestRootNotAbove)
{
    EXPECT_EQ(isqrt(GetParam().n), GetParam().root);
}

// Near the squares of large roots a double rounds n up or down to the square itself.
constexpr std::uint64_t Big = 4294967295; // 2^32 - 1
constexpr std::uint64_t Mid = 3037000499; // the largest root whose square fits in 63 bits
INSTANTIATE_TEST_SUITE_P(Values, Isqrt, ::testing::Values(
    IsqrtCase{0, 0}, IsqrtCase{1, 1}, IsqrtCase{3, 1}, IsqrtCase{4, 2}, IsqrtCase{8, 2}, IsqrtCase{9, 3},
    IsqrtCase{Mid * Mid - 1, Mid - 1}, IsqrtCase{Mid * Mid, Mid}, IsqrtCase{Mid * Mid + 1, Mid},
    IsqrtCase{(Big - 1) * (Big - 1) - 1, Big - 2}, IsqrtCase{(Big - 1) * (Big - 1), Big - 1},
    IsqrtCase{Big * Big - 1, Big - 1}, IsqrtCase{Big * Big, Big},
    IsqrtCase{std::numeric_limits<std::uint64_t>::max(), Big}));

TEST(EllipseSpan, MatchesTheDefinitionForEverySmallBox)
{
    for (std::int64_t w = 1; w <= 40; ++w) {
        for (std::int64_t h = 1; h <= 40; ++h) {
            // Negative and positive corners, so an offset mistake cannot hide behind zero.
            const Box box{-7, 3, -7 + w, 3 + h};
            for (std::int64_t y = box.top; y < box.bottom; ++y)
                ASSERT_EQ(ellipseSpan(box, y), bruteForceSpan(box, y)) << w << "x" << h << " row " << y;
        }
    }
}

TEST(EllipseSpan, IsEmptyOutsideTheBox)
{
    const Box box{-7, 3, 20, 30};
    EXPECT_TRUE(ellipseSpan(box, 2).isEmpty());
    EXPECT_TRUE(ellipseSpan(box, 30).isEmpty());
    EXPECT_TRUE(ellipseSpan(Box{5, 5, 5, 9}, 6).isEmpty());
}

class ExtremeEllipseSpan : public ::testing::TestWithParam<Box> {};

// The rows worth a look in a box of any height: both ends, around the middle and a few in between.
std::vector<std::int64_t> sampleRows(const Box& box)
{
    const std::int64_t h = box.height();
    std::vector<std::int64_t> rows;
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{3},
                                h / 1000, h / 7, h / 3, h / 2 - 2, h / 2 - 1, h / 2, h / 2 + 1}) {
        if (offset >= 0 && offset < h) {
            rows.push_back(box.top + offset);
            rows.push_back(box.bottom - 1 - offset);
        }
    }
    return rows;
}

TEST_P(ExtremeEllipseSpan, IsTheWidestCentredSpanThatPassesTheTest)
{
    const Box box = GetParam();
    const std::int64_t widest = box.width() - 1;
    const std::int64_t narrowest = widest % 2;
    for (std::int64_t y : sampleRows(box)) {
        const Span span = ellipseSpan(box, y);
        ASSERT_FALSE(span.isEmpty()) << "row " << y;
        ASSERT_GE(span.left, box.left);
        ASSERT_LE(span.right, box.right);
        ASSERT_EQ(span.left - box.left, box.right - span.right) << "not centred, row " << y;
        const std::int64_t s = span.right - span.left - 1;
        const std::int64_t Y2 = doubledRowDistance(box, y);
        if (Y2 >= -1 && Y2 <= 1) {
            EXPECT_EQ(s, widest) << "middle row " << y;
            continue;
        }
        EXPECT_TRUE(s == narrowest || centreInside(box, s, Y2)) << "row " << y;
        EXPECT_TRUE(s == widest || !centreInside(box, s + 2, Y2)) << "row " << y;
        EXPECT_EQ(span, ellipseSpan(box, box.top + box.bottom - 1 - y)) << "not symmetric, row " << y;
    }
}

TEST_P(ExtremeEllipseSpan, WidensTowardsTheMiddle)
{
    const Box box = GetParam();
    for (std::int64_t y : sampleRows(box)) {
        if (2 * (y - box.top) + 2 > box.height())
            continue;
        const Span span = ellipseSpan(box, y);
        const Span below = ellipseSpan(box, y + 1);
        EXPECT_LE(below.left, span.left) << "row " << y;
        EXPECT_GE(below.right, span.right) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ExtremeEllipseSpan, ::testing::Values(
    Box::ordered(Min32, Min32, Max32, Max32),
    Box::ordered(Min32, Min32, Max32, Max32 - 1),
    Box::ordered(0, Min32, 4, Max32),
    Box::ordered(0, Min32, 3, Max32),
    Box::ordered(Min32, 0, Max32, 2),
    Box::ordered(Min32, 0, Max32, 3),
    Box::ordered(Min32, -7, Max32, 1000),
    Box::ordered(Min32 + 1, Min32, Min32, Max32)));

TEST(EllipseRow, OutlinesTheEndsAndTheRowsAtTheTips)
{
    const Box box = Box::ordered(Min32, Min32, Max32, Max32);
    for (std::int64_t y : {box.top, box.bottom - 1}) {
        const EllipseRow row = ellipseRow(box, y);
        EXPECT_TRUE(row.inner.isEmpty());
        EXPECT_EQ(row.inner.left, row.span.right);
    }
    const std::int64_t middle = box.top + box.height() / 2;
    const EllipseRow row = ellipseRow(box, middle);
    EXPECT_EQ(row.span, (Span{box.left, box.right}));
    EXPECT_EQ(row.inner, (Span{box.left + 1, box.right - 1}));
}

TEST(EllipseRow, KeepsThePixelsUnderAndOverANarrowerRowInTheOutline)
{
    // 20 x 4: the flat rows are 14 pixels wide, the middle rows 20, so each middle row has
    // three outline pixels at each end and brush only where both neighbours have pixels.
    const Box box{0, 0, 20, 4};
    EXPECT_EQ(ellipseSpan(box, 0), (Span{3, 17}));
    const EllipseRow row = ellipseRow(box, 1);
    EXPECT_EQ(row.span, (Span{0, 20}));
    EXPECT_EQ(row.inner, (Span{3, 17}));
}

} // namespace
