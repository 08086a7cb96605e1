#include "modes/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// Colours of the tests: the surface starts black, so a pixel left black was not drawn.
constexpr TColor Untouched = clBlack;
constexpr TColor PenColour = clRed;
constexpr TColor BrushColour = clBlue;

static_assert(RGBToColor(255, 0, 0) == 0x000000FF);
static_assert(RGBToColor(0, 0, 255) == 0x00FF0000);
static_assert(RGBToColor(1, 2, 3) == 0x00030201);

TEST(Colour, IsStoredAsRgb32AndReadBackUnchanged)
{
    TCanvas canvas(3, 2);
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(canvas.pixels()[y * 3 + x], 0xff000000u) << x << "," << y;
    }
    canvas.Brush.Color = RGBToColor(1, 2, 3);
    canvas.FillRect({1, 1, 2, 2});
    EXPECT_EQ(canvas.pixels()[4], 0xff010203u);
    EXPECT_EQ(canvas.pixel(1, 1), RGBToColor(1, 2, 3));
    EXPECT_EQ(canvas.pixels()[3], 0xff000000u);
    EXPECT_EQ(toRgb32(clRed), 0xffff0000u);
    EXPECT_EQ(toRgb32(clBlue), 0xff0000ffu);
    EXPECT_EQ(fromRgb32(0xff123456u), 0x00563412);
}

// The union of two rectangles, as the areas that a paint must copy add up: both ways round, since the
// union does not depend on the order.
struct UnionCase {
    TRect a;
    TRect b;
    TRect united;
};

class RectUnion : public ::testing::TestWithParam<UnionCase> {};

TEST_P(RectUnion, HoldsBothAndNothingMore)
{
    const auto& [a, b, united] = GetParam();
    EXPECT_EQ(a.united(b), united);
    EXPECT_EQ(b.united(a), united);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RectUnion, ::testing::Values(
    UnionCase{{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}},
    UnionCase{{0, 0, 1, 1}, {9, 8, 10, 10}, {0, 0, 10, 10}},
    UnionCase{{2, 3, 4, 5}, {0, 0, 670, 632}, {0, 0, 670, 632}},
    UnionCase{{-5, 7, 3, 9}, {1, -2, 2, 8}, {-5, -2, 3, 9}},
    UnionCase{{Min32, Min32, 0, 0}, {0, 0, Max32, Max32}, {Min32, Min32, Max32, Max32}},
    // An empty rectangle adds nothing, however far away it lies: no width, no height, or reversed.
    UnionCase{{100, 100, 100, 200}, {0, 0, 5, 5}, {0, 0, 5, 5}},
    UnionCase{{-50, 40, 60, 40}, {10, 10, 20, 30}, {10, 10, 20, 30}},
    UnionCase{{30, 30, 20, 20}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    UnionCase{{}, {1, 2, 3, 4}, {1, 2, 3, 4}}));

// A canvas over memory that its caller owns, as a window system's image: it starts black there, draws
// there as a canvas of its own would, and touches nothing before or after it. The width is odd, so rows
// start anywhere within a 16-byte vector, and the drawing calls reach past every edge.
TEST(CanvasOverGivenMemory, DrawsThereAsAnOwnRasterWouldAndNowhereElse)
{
    constexpr std::int32_t Width = 37;
    constexpr std::int32_t Height = 23;
    constexpr std::size_t Guard = 64;
    constexpr std::uint32_t Sentinel = 0x5a5a5a5au;
    std::vector<std::uint32_t> memory(Guard + Width * Height + Guard, Sentinel);
    const std::span<std::uint32_t> given(memory.data() + Guard, Width * Height);

    TCanvas canvas(Width, Height, given);
    EXPECT_EQ(canvas.pixels(), given.data());
    EXPECT_TRUE(std::all_of(given.begin(), given.end(), [](std::uint32_t p) { return p == 0xff000000u; }));

    TCanvas own(Width, Height);
    for (TCanvas* surface : {&canvas, &own}) {
        surface->Pen.Color = PenColour;
        surface->Brush.Color = BrushColour;
        surface->Rectangle(-5, -5, 20, 12);
        surface->Brush.Color = clYellow;
        surface->Ellipse(10, 3, 60, 40);
        surface->Ellipse(-30, 15, 8, 50);
        surface->FillRect({30, 20, 100, 100});
    }
    EXPECT_TRUE(std::equal(given.begin(), given.end(), own.pixels()));
    // The rectangle's inside, its right edge and its bottom edge; the filled corner.
    EXPECT_EQ(given[0], toRgb32(BrushColour));
    EXPECT_EQ(given[19], toRgb32(PenColour));
    EXPECT_EQ(given[11 * Width], toRgb32(PenColour));
    EXPECT_EQ(canvas.pixel(Width - 1, Height - 1), clYellow);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + Guard, [](std::uint32_t p) { return p == Sentinel; }));
    EXPECT_TRUE(std::all_of(memory.end() - Guard, memory.end(), [](std::uint32_t p) { return p == Sentinel; }));
}

// The four integers of a drawing call, in the order the caller passes them.
struct Corners {
    std::int32_t x1;
    std::int32_t y1;
    std::int32_t x2;
    std::int32_t y2;
};

// A box with 64-bit edges as the test derives it from the corners; right and bottom exclusive.
struct Edges {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;

    bool contains(std::int64_t x, std::int64_t y) const
    {
        return left <= x && x < right && top <= y && y < bottom;
    }
};

Edges ordered(const Corners& c)
{
    return {std::min<std::int64_t>(c.x1, c.x2), std::min<std::int64_t>(c.y1, c.y2),
            std::max<std::int64_t>(c.x1, c.x2), std::max<std::int64_t>(c.y1, c.y2)};
}

// The part of a box on a surface, as the change report gives it: TRect{} when nothing is visible.
TRect clipped(const Edges& box, const TCanvas& canvas)
{
    const Edges visible{std::max<std::int64_t>(box.left, 0), std::max<std::int64_t>(box.top, 0),
                        std::min<std::int64_t>(box.right, canvas.width()),
                        std::min<std::int64_t>(box.bottom, canvas.height())};
    if (visible.right <= visible.left || visible.bottom <= visible.top)
        return {};
    return {static_cast<std::int32_t>(visible.left), static_cast<std::int32_t>(visible.top),
            static_cast<std::int32_t>(visible.right), static_cast<std::int32_t>(visible.bottom)};
}

enum class Shape { FillRect, Rectangle, Ellipse };

std::string shapeName(Shape shape)
{
    switch (shape) {
    case Shape::FillRect:
        return "FillRect";
    case Shape::Rectangle:
        return "Rectangle";
    case Shape::Ellipse:
        return "Ellipse";
    }
    return {};
}

void PrintTo(Shape shape, std::ostream* os)
{
    *os << shapeName(shape);
}

void draw(TCanvas& canvas, Shape shape, const Corners& c)
{
    switch (shape) {
    case Shape::FillRect:
        canvas.FillRect({c.x1, c.y1, c.x2, c.y2});
        break;
    case Shape::Rectangle:
        canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        break;
    case Shape::Ellipse:
        canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
        break;
    }
}

// The box that a call may change: FillRect takes its rectangle as given, the shapes order the corners.
Edges drawnBox(Shape shape, const Corners& c)
{
    if (shape == Shape::FillRect)
        return {c.x1, c.y1, c.x2, c.y2};
    return ordered(c);
}

// What the rules give a pixel of the box; Ellipse only says pen, brush or untouched.
TColor expectedPixel(Shape shape, const Edges& box, std::int64_t x, std::int64_t y)
{
    if (shape == Shape::FillRect)
        return BrushColour;
    const bool ring = x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1;
    return ring ? PenColour : BrushColour;
}

struct BoxCase {
    const char* name;
    Corners corners;
};

void PrintTo(const BoxCase& box, std::ostream* os)
{
    const Corners& c = box.corners;
    *os << box.name << " (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
}

class DrawingInABox : public ::testing::TestWithParam<std::tuple<Shape, BoxCase>> {
protected:
    // A small surface keeps the table quick; the extreme boxes need no larger one to be costly.
    TCanvas canvas{64, 48};
    std::vector<TRect> reports;

    void SetUp() override
    {
        canvas.Pen.Color = PenColour;
        canvas.Brush.Color = BrushColour;
        canvas.setChangeHandler([this](const TRect& rect) { reports.push_back(rect); });
    }
};

TEST_P(DrawingInABox, ChangesOnlyTheBoxAndReportsItsVisiblePart)
{
    const auto& [shape, box] = GetParam();
    draw(canvas, shape, box.corners);
    const Edges edges = drawnBox(shape, box.corners);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            const TColor colour = canvas.pixel(x, y);
            if (!edges.contains(x, y))
                ASSERT_EQ(colour, Untouched) << "outside the box at " << x << "," << y;
            else if (shape == Shape::Ellipse)
                ASSERT_TRUE(colour == Untouched || colour == PenColour || colour == BrushColour);
            else
                ASSERT_EQ(colour, expectedPixel(shape, edges, x, y)) << "at " << x << "," << y;
        }
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), clipped(edges, canvas));
}

INSTANTIATE_TEST_SUITE_P(Boxes, DrawingInABox, ::testing::Combine(
    ::testing::Values(Shape::FillRect, Shape::Rectangle, Shape::Ellipse),
    ::testing::Values(
        BoxCase{"Inside", {10, 8, 40, 30}},
        BoxCase{"TouchingLeft", {0, 8, 20, 30}},
        BoxCase{"TouchingTop", {10, 0, 40, 20}},
        BoxCase{"TouchingRight", {40, 8, 64, 30}},
        BoxCase{"TouchingBottom", {10, 30, 40, 48}},
        BoxCase{"WholeSurface", {0, 0, 64, 48}},
        BoxCase{"ClippedLeft", {-15, 8, 20, 30}},
        BoxCase{"ClippedTop", {10, -9, 40, 20}},
        BoxCase{"ClippedRight", {50, 8, 80, 30}},
        BoxCase{"ClippedBottom", {10, 40, 40, 70}},
        BoxCase{"ClippedAllSides", {-5, -5, 70, 60}},
        BoxCase{"EmptyWidth", {10, 8, 10, 30}},
        BoxCase{"EmptyHeight", {10, 8, 40, 8}},
        BoxCase{"Reversed", {40, 30, 10, 8}},
        BoxCase{"ReversedX", {40, 8, 10, 30}},
        BoxCase{"ReversedY", {10, 30, 40, 8}},
        BoxCase{"ReversedClipped", {70, 20, -6, -3}},
        BoxCase{"OneWide", {20, 5, 21, 40}},
        BoxCase{"OneHigh", {5, 20, 60, 21}},
        BoxCase{"TwoWide", {20, 5, 22, 40}},
        BoxCase{"TwoHigh", {5, 20, 60, 22}},
        BoxCase{"OnePixel", {7, 7, 8, 8}},
        BoxCase{"TwoByTwo", {7, 7, 9, 9}},
        BoxCase{"AboveLeft", {-30, -30, -10, -10}},
        BoxCase{"BelowRight", {70, 50, 90, 60}},
        BoxCase{"JustBelow", {0, 48, 64, 60}},
        BoxCase{"JustRight", {64, 0, 80, 48}},
        BoxCase{"Extreme", {Min32, Min32, Max32, Max32}},
        BoxCase{"ExtremeReversed", {Max32, Max32, Min32, Min32}},
        BoxCase{"ExtremeWrapped", {30, 20, Min32 + 30, Min32 + 20}},
        BoxCase{"FarAboveLeft", {Min32, Min32, Min32 + 10, Min32 + 10}},
        BoxCase{"FarBelowRight", {Max32 - 10, Max32 - 10, Max32, Max32}},
        BoxCase{"ExtremeTall", {30, Min32, 35, Max32}},
        BoxCase{"ExtremeWide", {Min32, 20, Max32, 25}},
        BoxCase{"ExtremeWideTip", {Min32, 10, 40, 20}},
        BoxCase{"ExtremeTallTip", {10, Min32, 20, 30}},
        BoxCase{"ExtremeCorner", {Min32, Min32, 30, 20}})),
    [](const auto& info) {
        return shapeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// The surface as the program uses it: 670 x 632, all white as after start-up.
class Surface : public ::testing::Test {
protected:
    TCanvas canvas{670, 632};
    std::vector<TRect> reports;

    void SetUp() override
    {
        canvas.FillRect(canvas.bounds());
        canvas.setChangeHandler([this](const TRect& rect) { reports.push_back(rect); });
    }
};

TEST_F(Surface, StartsWithABlackPenAndAWhiteSolidBrush)
{
    const TCanvas fresh(670, 632);
    EXPECT_EQ(fresh.Pen.Color, clBlack);
    EXPECT_EQ(fresh.Brush.Color, clWhite);
    EXPECT_EQ(fresh.Brush.Style, bsSolid);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.pixel(x, y), clWhite);
    }
}

TEST_F(Surface, FillRectLargerThanTheSurfaceFillsItAll)
{
    canvas.Brush.Color = clYellow;
    canvas.FillRect({0, 0, 922, 695});
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.pixel(x, y), clYellow);
    }
    EXPECT_EQ(reports, (std::vector<TRect>{{0, 0, 670, 632}}));
}

TEST_F(Surface, SquareHasARedRingAndABlueInside)
{
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    canvas.Rectangle(0, 0, 600, 600);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            TColor expected = clWhite;
            if (x < 600 && y < 600)
                expected = (x == 0 || x == 599 || y == 0 || y == 599) ? clRed : clBlue;
            ASSERT_EQ(canvas.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(Surface, CircleReachesItsBoxAndLeavesTheCorners)
{
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clYellow;
    canvas.Ellipse(390, 90, 510, 210);
    std::int32_t left = Max32, right = Min32, top = Max32, bottom = Min32;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) != clRed)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 390);
    EXPECT_EQ(right, 509);
    EXPECT_EQ(top, 90);
    EXPECT_EQ(bottom, 209);
    for (auto [x, y] : {std::pair{390, 90}, {509, 90}, {390, 209}, {509, 209}, {400, 100}})
        EXPECT_EQ(canvas.pixel(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(canvas.pixel(450, 150), clYellow);
    EXPECT_EQ(reports, (std::vector<TRect>{{390, 90, 510, 210}}));
}

TEST_F(Surface, OutlineTakesThePenColourOfTheMomentOfDrawing)
{
    canvas.Ellipse(90, 90, 210, 210);
    EXPECT_EQ(canvas.pixel(90, 150), clBlack);
    canvas.Pen.Color = clRed;
    EXPECT_EQ(canvas.pixel(90, 150), clBlack);
    canvas.Ellipse(90, 90, 210, 210);
    EXPECT_EQ(canvas.pixel(90, 150), clRed);
    EXPECT_EQ(canvas.pixel(150, 150), clWhite);
}

TEST_F(Surface, ExtremeEllipseCoversTheSurfaceWithBrush)
{
    // The surface lies close to the centre of this ellipse, far inside its outline.
    canvas.Brush.Color = clYellow;
    canvas.Ellipse(Max32, Min32, Min32, Max32);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.pixel(x, y), clYellow);
    }
    EXPECT_EQ(reports, (std::vector<TRect>{{0, 0, 670, 632}}));
}

TEST_F(Surface, ExtremeThinEllipseIsAColumnPairOfOutline)
{
    // Two columns wide and 2^32 - 1 rows high: every visible row holds both centre pixels, all outline.
    canvas.Pen.Color = clRed;
    canvas.Ellipse(100, Min32, 102, Max32);
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        ASSERT_EQ(canvas.pixel(99, y), clWhite);
        ASSERT_EQ(canvas.pixel(100, y), clRed);
        ASSERT_EQ(canvas.pixel(101, y), clRed);
        ASSERT_EQ(canvas.pixel(102, y), clWhite);
    }
}

TEST_F(Surface, PenAndBrushAssignmentsReportNothing)
{
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    canvas.Brush.Style = bsSolid;
    EXPECT_TRUE(reports.empty());
    canvas.Ellipse(10, 10, 20, 20);
    canvas.Ellipse(10, 10, 10, 20);
    canvas.Rectangle(-50, -50, -10, -10);
    EXPECT_EQ(reports, (std::vector<TRect>{{10, 10, 20, 20}, {}, {}}));
}

struct EllipseSize {
    std::int32_t width;
    std::int32_t height;
};

void PrintTo(const EllipseSize& size, std::ostream* os)
{
    *os << size.width << "x" << size.height;
}

// One ellipse drawn with a margin of untouched pixels on every side, so every outline pixel has
// neighbours on the surface.
class EllipseShape : public ::testing::TestWithParam<EllipseSize> {
protected:
    static constexpr std::int32_t Margin = 2;
    const std::int32_t w = GetParam().width;
    const std::int32_t h = GetParam().height;
    const Edges box{Margin, Margin, Margin + w, Margin + h};
    TCanvas canvas{w + 2 * Margin, h + 2 * Margin};

    void SetUp() override
    {
        canvas.Pen.Color = PenColour;
        canvas.Brush.Color = BrushColour;
        canvas.Ellipse(Margin, Margin, Margin + w, Margin + h);
    }

    TColor at(std::int64_t x, std::int64_t y) const
    {
        if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height())
            return Untouched;
        return canvas.pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }

    bool drawn(std::int64_t x, std::int64_t y) const { return at(x, y) != Untouched; }

    bool hasUndrawnNeighbour(std::int64_t x, std::int64_t y) const
    {
        return !drawn(x - 1, y) || !drawn(x + 1, y) || !drawn(x, y - 1) || !drawn(x, y + 1);
    }

    // How many runs of colour `colour` the pixels (x0 + i dx, y0 + i dy), i = 0..count-1, form.
    int runs(std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy, std::int64_t count,
             bool (*member)(TColor)) const
    {
        int result = 0;
        bool inRun = false;
        for (std::int64_t i = 0; i < count; ++i) {
            const bool in = member(at(x0 + i * dx, y0 + i * dy));
            result += in && !inRun;
            inRun = in;
        }
        return result;
    }
};

bool isDrawn(TColor colour) { return colour != Untouched; }
bool isPen(TColor colour) { return colour == PenColour; }

TEST_P(EllipseShape, IsInscribedInItsBox)
{
    const std::int64_t ww = std::int64_t{w} * w;
    const std::int64_t hh = std::int64_t{h} * h;
    for (std::int64_t y = 0; y < canvas.height(); ++y) {
        for (std::int64_t x = 0; x < canvas.width(); ++x) {
            if (!box.contains(x, y)) {
                ASSERT_FALSE(drawn(x, y)) << x << "," << y;
                continue;
            }
            // Doubled distances of the pixel centre from the box centre.
            const std::int64_t X2 = 2 * (x - box.left) + 1 - w;
            const std::int64_t Y2 = 2 * (y - box.top) + 1 - h;
            const std::int64_t nearX = std::max<std::int64_t>((X2 < 0 ? -X2 : X2) - 1, 0);
            const std::int64_t nearY = std::max<std::int64_t>((Y2 < 0 ? -Y2 : Y2) - 1, 0);
            if (X2 * X2 * hh + Y2 * Y2 * ww <= ww * hh) {
                ASSERT_TRUE(drawn(x, y)) << "centre inside but not drawn at " << x << "," << y;
            }
            if (nearX * nearX * hh + nearY * nearY * ww > ww * hh) {
                ASSERT_FALSE(drawn(x, y)) << "drawn though clear of the ellipse at " << x << "," << y;
            }
        }
    }
}

TEST_P(EllipseShape, TouchesAllFourSidesWithItsOutline)
{
    EXPECT_EQ(runs(box.left, box.top, 0, 1, h, isPen), 1) << "first column";
    EXPECT_EQ(runs(box.right - 1, box.top, 0, 1, h, isPen), 1) << "last column";
    EXPECT_EQ(runs(box.left, box.top, 1, 0, w, isPen), 1) << "first row";
    EXPECT_EQ(runs(box.left, box.bottom - 1, 1, 0, w, isPen), 1) << "last row";
}

TEST_P(EllipseShape, IsSymmetricAboutBothAxesOfItsBox)
{
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        for (std::int64_t x = box.left; x < box.right; ++x) {
            ASSERT_EQ(at(x, y), at(box.left + box.right - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(at(x, y), at(x, box.top + box.bottom - 1 - y)) << x << "," << y;
        }
    }
}

TEST_P(EllipseShape, OutlineIsClosedAndOnePixelWide)
{
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        for (std::int64_t x = box.left; x < box.right; ++x) {
            if (at(x, y) == BrushColour) {
                ASSERT_FALSE(hasUndrawnNeighbour(x, y)) << "brush touches the outside at " << x << "," << y;
            }
            if (at(x, y) == PenColour) {
                ASSERT_TRUE(hasUndrawnNeighbour(x, y)) << "outline pixel inside at " << x << "," << y;
            }
        }
    }
}

TEST_P(EllipseShape, OutlineIsOneConnectedRing)
{
    // Flood the outline from one pixel through its 8 neighbours; it must reach every outline pixel.
    std::vector<bool> seen(static_cast<std::size_t>(canvas.width()) * canvas.height());
    auto index = [&](std::int64_t x, std::int64_t y) { return static_cast<std::size_t>(y * canvas.width() + x); };
    std::vector<std::pair<std::int64_t, std::int64_t>> pending{{box.left, box.top + (h - 1) / 2}};
    ASSERT_EQ(at(box.left, box.top + (h - 1) / 2), PenColour);
    seen[index(box.left, box.top + (h - 1) / 2)] = true;
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                if (at(x + dx, y + dy) == PenColour && !seen[index(x + dx, y + dy)]) {
                    seen[index(x + dx, y + dy)] = true;
                    pending.emplace_back(x + dx, y + dy);
                }
            }
        }
    }
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        for (std::int64_t x = box.left; x < box.right; ++x)
            ASSERT_TRUE(at(x, y) != PenColour || seen[index(x, y)]) << "detached outline at " << x << "," << y;
    }
}

TEST_P(EllipseShape, EveryRowAndColumnIsOneRunWithAtMostTwoOutlineRuns)
{
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        EXPECT_EQ(runs(box.left, y, 1, 0, w, isDrawn), 1) << "row " << y;
        EXPECT_LE(runs(box.left, y, 1, 0, w, isPen), 2) << "row " << y;
    }
    for (std::int64_t x = box.left; x < box.right; ++x) {
        EXPECT_EQ(runs(x, box.top, 0, 1, h, isDrawn), 1) << "column " << x;
        EXPECT_LE(runs(x, box.top, 0, 1, h, isPen), 2) << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EllipseShape, ::testing::Values(
    EllipseSize{1, 1}, EllipseSize{1, 2}, EllipseSize{2, 1}, EllipseSize{2, 2}, EllipseSize{3, 3},
    EllipseSize{4, 4}, EllipseSize{5, 5}, EllipseSize{6, 5}, EllipseSize{1, 40}, EllipseSize{2, 40},
    EllipseSize{3, 40}, EllipseSize{4, 39}, EllipseSize{40, 1}, EllipseSize{40, 2}, EllipseSize{40, 3},
    EllipseSize{39, 4}, EllipseSize{20, 4}, EllipseSize{6, 17}, EllipseSize{17, 6}, EllipseSize{33, 34},
    EllipseSize{34, 33}, EllipseSize{39, 39}, EllipseSize{40, 40}, EllipseSize{120, 120},
    EllipseSize{121, 60}, EllipseSize{120, 7}, EllipseSize{7, 120}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(EllipseShape, LeavesTheCornersOfALargeCircleUntouched)
{
    TCanvas canvas(120, 120);
    canvas.Ellipse(0, 0, 120, 120);
    // The circle leaves about 0.29 of the radius clear along each diagonal.
    for (std::int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(canvas.pixel(i, i), Untouched);
        EXPECT_EQ(canvas.pixel(119 - i, i), Untouched);
        EXPECT_EQ(canvas.pixel(i, 119 - i), Untouched);
        EXPECT_EQ(canvas.pixel(119 - i, 119 - i), Untouched);
    }
    EXPECT_NE(canvas.pixel(18, 18), Untouched);
}

struct ClipCase {
    const char* name;
    Corners corners;
};

void PrintTo(const ClipCase& clip, std::ostream* os)
{
    PrintTo(BoxCase{clip.name, clip.corners}, os);
}

// A shape cut by the edges of a small surface against the same shape drawn whole on a larger one.
class ClippedShape : public ::testing::TestWithParam<std::tuple<Shape, ClipCase>> {
protected:
    static constexpr std::int32_t Shift = 64;
    TCanvas small{40, 30};
    TCanvas large{40 + 2 * Shift, 30 + 2 * Shift};

    void SetUp() override
    {
        for (TCanvas* canvas : {&small, &large}) {
            canvas->Pen.Color = PenColour;
            canvas->Brush.Color = BrushColour;
        }
    }
};

TEST_P(ClippedShape, EqualsTheSameWindowOfTheWholeShape)
{
    const auto& [shape, clip] = GetParam();
    const Corners& c = clip.corners;
    draw(small, shape, c);
    draw(large, shape, {c.x1 + Shift, c.y1 + Shift, c.x2 + Shift, c.y2 + Shift});
    bool anyDrawn = false;
    for (std::int32_t y = 0; y < small.height(); ++y) {
        for (std::int32_t x = 0; x < small.width(); ++x) {
            ASSERT_EQ(small.pixel(x, y), large.pixel(x + Shift, y + Shift)) << x << "," << y;
            anyDrawn = anyDrawn || small.pixel(x, y) != Untouched;
        }
    }
    EXPECT_TRUE(anyDrawn) << "the case shows nothing of the shape";
}

INSTANTIATE_TEST_SUITE_P(Offsets, ClippedShape, ::testing::Combine(
    ::testing::Values(Shape::Rectangle, Shape::Ellipse),
    ::testing::Values(
        ClipCase{"LeftAtMinus15", {-15, 5, 30, 25}},
        ClipCase{"LeftAndTop", {-15, -7, 20, 28}},
        ClipCase{"Top", {10, -20, 35, 12}},
        ClipCase{"RightAndBottom", {25, 15, 60, 50}},
        ClipCase{"MostlyOff", {-40, -30, 10, 5}},
        ClipCase{"AllSides", {-50, -50, 70, 70}},
        ClipCase{"ReversedLeftAtMinus15", {30, 25, -15, 5}},
        ClipCase{"ThinAcross", {-20, 12, 60, 15}},
        ClipCase{"Whole", {5, 5, 35, 25}})),
    [](const auto& info) {
        return shapeName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

} // namespace
