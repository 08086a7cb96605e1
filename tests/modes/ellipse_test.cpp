#include "modes/ellipse.h"

#include "modes/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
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

// The ellipse in every box up to 5 x 5, worked out by hand from the rules of an inscribed ellipse with a closed
// outline one pixel wide that reaches the box's first and last column and row: '#' takes the pen, 'o' the brush,
// '.' keeps its colour. A pixel is drawn when the ellipse touching the box's outer edges holds its centre; the
// ellipse through the centres of the box's outermost pixels, traced through the pixels nearest to its curve, gives
// the same pixels in every box here but 3 x 3. The outline is then every drawn pixel beside one that is not, or
// beside the box's edge, and the brush fills the rest.
struct SmallBox {
    std::int64_t width;
    std::int64_t height;
    std::vector<std::string> rows;
};

void PrintTo(const SmallBox& box, std::ostream* os) { *os << box.width << "x" << box.height; }

const SmallBox SmallBoxes[] = {
    // One pixel wide or high, or two: no pixel lies between two outline pixels, so all of it is outline.
    {1, 1, {"#"}},
    {1, 2, {"#", "#"}},
    {1, 3, {"#", "#", "#"}},
    {1, 4, {"#", "#", "#", "#"}},
    {1, 5, {"#", "#", "#", "#", "#"}},
    {2, 1, {"##"}},
    {3, 1, {"###"}},
    {4, 1, {"####"}},
    {5, 1, {"#####"}},
    {2, 2, {"##", "##"}},
    {2, 3, {"##", "##", "##"}},
    {2, 4, {"##", "##", "##", "##"}},
    {2, 5, {"##", "##", "##", "##", "##"}},
    {3, 2, {"###", "###"}},
    {4, 2, {"####", "####"}},
    {5, 2, {"#####", "#####"}},
    // The corners are left open by the rules: their centres lie inside the ellipse that touches the box's edges,
    // (2/3)^2 + (2/3)^2 = 8/9, but outside the circle of radius 1 through the centres of the outermost pixels,
    // whose outline is the four pixels around the centre. Drawing them, as here, gives a closed ring one pixel wide.
    {3, 3, {"###", "#o#", "###"}},
    // The corners lie just outside: (2/3)^2 + (3/4)^2 = 1.007 for a centre 2 and 3 half pixels from the middle.
    {3, 4, {".#.", "#o#", "#o#", ".#."}},
    {4, 3, {".##.", "#oo#", ".##."}},
    // The second row reaches the sides: (2/3)^2 + (2/5)^2 = 0.60, while the corners stay out at 1.08.
    {3, 5, {".#.", "#o#", "#o#", "#o#", ".#."}},
    {5, 3, {".###.", "#ooo#", ".###."}},
    // A circle: the corners at (3/4)^2 + (3/4)^2 = 1.125 stay out, the pixels beside them are in at 0.625.
    {4, 4, {".##.", "#oo#", "#oo#", ".##."}},
    // Corners out at 1.20; the second row reaches the sides at 0.72, the first row holds the middle two at 0.70.
    {4, 5, {".##.", "#oo#", "#oo#", "#oo#", ".##."}},
    {5, 4, {".###.", "#ooo#", "#ooo#", ".###."}},
    // Corners out at 1.28; the pixels beside them are in at 0.80.
    {5, 5, {".###.", "#ooo#", "#ooo#", "#ooo#", ".###."}},
};

class SmallEllipse : public ::testing::TestWithParam<SmallBox> {};

// The rows as a picture: the outline where the span is not inner.
std::string picturedRow(const EllipseRow& row, std::int64_t left, std::int64_t width)
{
    std::string text;
    for (std::int64_t x = left; x < left + width; ++x) {
        if (x >= row.inner.left && x < row.inner.right)
            text += 'o';
        else if (x >= row.span.left && x < row.span.right)
            text += '#';
        else
            text += '.';
    }
    return text;
}

TEST_P(SmallEllipse, RowsAreTheKnownAnswer)
{
    const SmallBox& small = GetParam();
    // Negative and positive corners, so an offset mistake cannot hide behind zero.
    const Box box{-7, 3, -7 + small.width, 3 + small.height};
    std::vector<std::string> rows;
    for (std::int64_t y = box.top; y < box.bottom; ++y)
        rows.push_back(picturedRow(ellipseRow(box, y), box.left, small.width));
    EXPECT_EQ(rows, small.rows);
}

TEST_P(SmallEllipse, TheCanvasDrawsTheKnownAnswer)
{
    const SmallBox& small = GetParam();
    constexpr std::int32_t Margin = 2;
    const auto w = static_cast<std::int32_t>(small.width);
    const auto h = static_cast<std::int32_t>(small.height);
    // The expected canvas: the box's rows within a margin of untouched pixels on every side.
    std::vector<std::string> expected(static_cast<std::size_t>(h + 2 * Margin), std::string(w + 2 * Margin, '.'));
    for (std::int32_t y = 0; y < h; ++y)
        expected[static_cast<std::size_t>(y + Margin)].replace(Margin, w, small.rows[static_cast<std::size_t>(y)]);
    // The corners in either order: a reversed box is drawn as the box of its ordered corners.
    for (const bool reversed : {false, true}) {
        TCanvas canvas(w + 2 * Margin, h + 2 * Margin);
        canvas.Pen.Color = clRed;
        canvas.Brush.Color = clBlue;
        if (reversed)
            canvas.Ellipse(Margin + w, Margin + h, Margin, Margin);
        else
            canvas.Ellipse(Margin, Margin, Margin + w, Margin + h);
        std::vector<std::string> seen;
        for (std::int32_t y = 0; y < canvas.height(); ++y) {
            std::string row;
            for (std::int32_t x = 0; x < canvas.width(); ++x) {
                const TColor colour = canvas.pixel(x, y);
                row += colour == clRed ? '#' : colour == clBlue ? 'o' : colour == clBlack ? '.' : '?';
            }
            seen.push_back(row);
        }
        EXPECT_EQ(seen, expected) << (reversed ? "reversed" : "in order");
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, SmallEllipse, ::testing::ValuesIn(SmallBoxes),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace

// The walk that the canvas draws with must give exactly the closed form's rows, whatever the order in
// which rows are asked for and whatever sizes the shared cache saw before.
namespace {

struct Walk {
    std::int64_t first;
    std::int64_t count;
};

// Rows first, first + 1, ... of box from one EllipseRows, each checked against ellipseRow.
void expectWalkMatches(const Box& box, EllipseRowCache& cache, const std::vector<Walk>& walks)
{
    EllipseRows rows(box, cache);
    for (const Walk& w : walks) {
        for (std::int64_t y = w.first; y < w.first + w.count && y < box.bottom; ++y) {
            const EllipseRow expected = ellipseRow(box, y);
            const EllipseRow row = rows.at(y);
            ASSERT_EQ(row.span, expected.span) << ::testing::PrintToString(box) << " row " << y;
            ASSERT_EQ(row.inner, expected.inner) << ::testing::PrintToString(box) << " row " << y;
        }
    }
}

TEST(EllipseRows, MatchEllipseRowForEverySmallBoxDownUpAndFromTheCache)
{
    EllipseRowCache cache;
    for (std::int64_t w = 1; w <= 40; ++w) {
        for (std::int64_t h = 1; h <= 40; ++h) {
            const Box box{-7 + w, 3 - h, -7 + 2 * w, 3};
            // Top to bottom fills the cache; bottom to top, one row at a time, then reads it back.
            expectWalkMatches(box, cache, {{box.top, h}});
            std::vector<Walk> upwards;
            for (std::int64_t y = box.bottom - 1; y >= box.top; --y)
                upwards.push_back({y, 1});
            expectWalkMatches(Box{box.left + 5, box.top - 9, box.right + 5, box.bottom - 9}, cache, upwards);
        }
    }
}

// Rows whose square root estimate falls on the wrong side of a whole number, found by search: the exact
// comparisons must move it up or down by one.
struct EstimateCase {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    std::int64_t distance;   // |Y2|, the doubled distance of the row from the middle
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

class EllipseRowsEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EllipseRowsEstimate, IsSettledToTheClosedForm)
{
    const EstimateCase& c = GetParam();
    const Box box{Min32, -7, Min32 + c.width, -7 + c.height};
    EllipseRowCache cache;
    for (std::int64_t y : {box.top + (c.height - 1 - c.distance) / 2, box.top + (c.height - 1 + c.distance) / 2})
        expectWalkMatches(box, cache, {{y, 1}});
}

INSTANTIATE_TEST_SUITE_P(Cases, EllipseRowsEstimate, ::testing::Values(
    EstimateCase{"BelowAWholeNumber", 5, 245, 196},          // 2.9999999999999996, really 3
    EstimateCase{"BelowAWholeNumberTwice", 10, 515, 412},    // 5.9999999999999991, really 6
    EstimateCase{"AboveAWholeNumberFlat", 3472728134, 3, 2}, // rounds up to 2588418725
    EstimateCase{"AboveAWholeNumber", 2749681333, 13394277, 6216564}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr std::uint64_t Widest = std::uint64_t{Max32} - Min32; // 2^32 - 1, the widest box of 32-bit corners

struct RandomBoxes {
    const char* name;
    int minBits;    // widths and heights have minBits to maxBits significant bits
    int maxBits;
};

void PrintTo(const RandomBoxes& boxes, std::ostream* os) { *os << boxes.name; }

class EllipseRowsOnRandomBoxes : public ::testing::TestWithParam<RandomBoxes> {};

// Random sizes of the class, random places with 32-bit corners, and runs of rows from random places,
// so that the 64-bit and 128-bit comparisons, the square root estimate near its rounding, the tips, the
// middle rows and the cache limit all meet the closed form.
TEST_P(EllipseRowsOnRandomBoxes, MatchEllipseRow)
{
    std::mt19937_64 random(12345);
    const auto size = [&] {
        const int spread = GetParam().maxBits - GetParam().minBits + 1;
        const int bits = GetParam().minBits + static_cast<int>(random() % static_cast<unsigned>(spread));
        const std::uint64_t lowest = std::uint64_t{1} << (bits - 1);
        return static_cast<std::int64_t>(std::min(lowest + random() % lowest, Widest));
    };
    // A place for a box of the given size whose corners fit in 32 bits.
    const auto place = [&](std::int64_t size) {
        return Min32 + static_cast<std::int64_t>(random() % (Widest - static_cast<std::uint64_t>(size) + 1));
    };
    const auto rowOf = [&](const Box& box) {
        return box.top + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(box.height()));
    };
    EllipseRowCache cache;
    for (int round = 0; round < 3000; ++round) {
        const std::int64_t w = size();
        const std::int64_t h = size();
        const std::int64_t left = place(w);
        const std::int64_t top = place(h);
        const Box box{left, top, left + w, top + h};
        std::vector<Walk> walks{{top, 3}, {top + h / 2 - 2, 5}, {top + h - 3, 3}};
        for (int i = 0; i < 4; ++i)
            walks.push_back({rowOf(box), 1 + static_cast<std::int64_t>(random() % 12)});
        for (Walk& walk : walks)
            walk.first = std::clamp(walk.first, box.top, box.bottom - 1);
        expectWalkMatches(box, cache, walks);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EllipseRowsOnRandomBoxes, ::testing::Values(
    RandomBoxes{"Small", 1, 8},
    RandomBoxes{"AroundTheCacheLimit", 12, 13},
    RandomBoxes{"Around64BitProducts", 15, 18},
    RandomBoxes{"Mixed", 1, 32},
    RandomBoxes{"Huge", 28, 32}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// What Ellipse must leave on a canvas: ellipseRow's rows, pen outside inner and brush inside, clipped to
// the surface, every other pixel as it was.
std::vector<TColor> expectedPicture(const TCanvas& before, const Box& box, TColor pen, TColor brush)
{
    std::vector<TColor> picture;
    for (std::int32_t y = 0; y < before.height(); ++y) {
        const bool inBox = y >= box.top && y < box.bottom && !box.isEmpty();
        const EllipseRow row = inBox ? ellipseRow(box, y) : EllipseRow{};
        for (std::int32_t x = 0; x < before.width(); ++x) {
            if (x >= row.inner.left && x < row.inner.right)
                picture.push_back(brush);
            else if (x >= row.span.left && x < row.span.right)
                picture.push_back(pen);
            else
                picture.push_back(before.pixel(x, y));
        }
    }
    return picture;
}

std::vector<TColor> picture(const TCanvas& canvas)
{
    std::vector<TColor> pixels;
    for (std::int32_t y = 0; y < canvas.height(); ++y)
        for (std::int32_t x = 0; x < canvas.width(); ++x)
            pixels.push_back(canvas.pixel(x, y));
    return pixels;
}

struct CanvasSize {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    int rounds;
};

void PrintTo(const CanvasSize& size, std::ostream* os) { *os << size.name; }

class EllipseOnTheCanvas : public ::testing::TestWithParam<CanvasSize> {};

// Random boxes around and across the surface, some of them huge, drawn one over the other on one canvas,
// so that the rows' runs start and end at every offset within a vector and the row cache is reused.
TEST_P(EllipseOnTheCanvas, IsEllipseRowPaintedAndClipped)
{
    TCanvas canvas(GetParam().width, GetParam().height);
    std::mt19937_64 random(777);
    const auto near = [&](std::int32_t extent) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(extent + 60)) - 30;
    };
    for (int round = 0; round < GetParam().rounds; ++round) {
        std::int32_t x1 = near(canvas.width());
        std::int32_t y1 = near(canvas.height());
        std::int32_t x2 = near(canvas.width());
        std::int32_t y2 = near(canvas.height());
        if (round % 5 == 0) {
            // A huge box with one corner near the surface, so a long curve crosses it.
            x2 = round % 2 ? Max32 - static_cast<std::int32_t>(random() % 1000) : Min32;
            y2 = round % 3 ? Min32 + static_cast<std::int32_t>(random() % 1000) : Max32;
        }
        canvas.Pen.Color = static_cast<TColor>(random() & 0xffffff);
        canvas.Brush.Color = static_cast<TColor>(random() & 0xffffff);
        const std::vector<TColor> expected =
            expectedPicture(canvas, Box::ordered(x1, y1, x2, y2), canvas.Pen.Color, canvas.Brush.Color);
        canvas.Ellipse(x1, y1, x2, y2);
        ASSERT_EQ(picture(canvas), expected) << "Ellipse(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EllipseOnTheCanvas, ::testing::Values(
    CanvasSize{"OddWidth", 67, 43, 3000},
    CanvasSize{"DrawingArea", 670, 632, 40}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
