#include "fakeform.h"
#include "unit1.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(GeneratorTest, StartsFromSeedZeroAndRandomTakesTheTopEightBits)
{
    // The reference generator's first outputs for the seed 0.
    std::mt19937 reference{0};
    EXPECT_EQ(reference(), 2357136044u);
    EXPECT_EQ(reference(), 2546248239u);
    EXPECT_EQ(reference(), 3071714933u);

    Unit1 unit;
    EXPECT_EQ(Random(unit.generator, 256), 140u);
    EXPECT_EQ(Random(unit.generator, 256), 151u);
    EXPECT_EQ(Random(unit.generator, 256), 183u);
    EXPECT_EQ(Random(unit.generator, 1), 0u);
}

class PicturesTest : public ::testing::Test {
protected:
    PicturesTest() { unit1::FormCreate(unit, form); }

    // The colour that a fresh generator gives after `skipped` numbers were drawn.
    static TColor colorAfter(int skipped)
    {
        std::mt19937 generator{0};
        generator.discard(skipped);
        const auto blue = static_cast<std::uint8_t>(Random(generator, 256));
        const auto green = static_cast<std::uint8_t>(Random(generator, 256));
        const auto red = static_cast<std::uint8_t>(Random(generator, 256));
        return RGBToColor(red, green, blue);
    }

    TColor at(std::int32_t x, std::int32_t y) const { return form.canvas.pixel(x, y); }

    Unit1 unit;
    FakeForm form;
};

TEST_F(PicturesTest, TheFirstBasicFrame)
{
    unit1::Timer1Timer(unit, form);
    EXPECT_EQ(at(450, 150), RGBToColor(183, 151, 140));   // top right: the first three numbers
    EXPECT_EQ(at(150, 150), colorAfter(3));               // top left
    EXPECT_EQ(at(150, 450), colorAfter(6));               // bottom left
    EXPECT_EQ(at(450, 450), clYellow);
    EXPECT_EQ(at(390, 150), clRed);                       // outlines
    EXPECT_EQ(at(509, 450), clRed);
    EXPECT_EQ(at(0, 300), clRed);
    EXPECT_EQ(at(599, 599), clRed);
    EXPECT_EQ(at(300, 300), clBlue);
    EXPECT_EQ(at(391, 91), clBlue);                       // a circle's box corner stays the square's
    EXPECT_EQ(at(600, 300), clWhite);                     // the strips outside the square
    EXPECT_EQ(at(300, 600), clWhite);
    EXPECT_EQ(at(669, 631), clWhite);
    EXPECT_EQ(form.canvas.Pen.Color, clRed);
    EXPECT_EQ(form.canvas.Brush.Color, clYellow);

    std::mt19937 expected{0};
    expected.discard(9);
    EXPECT_EQ(unit.generator, expected);
}

TEST_F(PicturesTest, TheFirstSizedFrameDrawsFourRandomColours)
{
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    EXPECT_EQ(at(450, 150), colorAfter(0));
    EXPECT_EQ(at(440, 440), colorAfter(9));
    EXPECT_EQ(at(490, 440), clBlue);                      // a 100-pixel circle ends at column 489
    EXPECT_EQ(at(489, 440), clRed);
    EXPECT_EQ(form.canvas.Brush.Color, colorAfter(9));

    std::mt19937 expected{0};
    expected.discard(12);
    EXPECT_EQ(unit.generator, expected);
}

TEST_F(PicturesTest, TheSequenceGoesOnAcrossFramesAndModes)
{
    unit1::Timer1Timer(unit, form);
    unit1::Button3Click(unit, form);
    unit1::Timer3Timer(unit, form);
    unit1::Timer2Timer(unit, form);
    EXPECT_EQ(at(450, 150), colorAfter(9));
}

TEST_F(PicturesTest, TwoRunsWithTheSameCommandsShowTheSameColours)
{
    auto run = [] {
        Unit1 unit;
        FakeForm form;
        unit1::FormCreate(unit, form);
        unit1::Timer1Timer(unit, form);
        unit.M = 150;
        unit1::Timer2Timer(unit, form);
        return std::vector<std::uint32_t>(form.canvas.pixels(), form.canvas.pixels() + 670 * 632);
    };
    EXPECT_EQ(run(), run());
}

// What the bottom right circle of a sized frame does for a size: the colour expected at a few points.
struct SizeCase {
    const char* name;
    std::int32_t M;
    std::int32_t x, y;
    bool fourthColour;   // the pixel has the fourth circle's brush (else it keeps the square's blue)
};

class SizedFrameTest : public PicturesTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizedFrameTest, BottomRightCircle)
{
    const SizeCase& c = GetParam();
    unit.M = c.M;
    unit1::Timer2Timer(unit, form);
    EXPECT_EQ(at(c.x, c.y), c.fourthColour ? colorAfter(9) : clBlue) << c.name;
    std::mt19937 expected{0};
    expected.discard(12);
    EXPECT_EQ(unit.generator, expected) << "a colour is drawn for every size";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizedFrameTest, ::testing::Values(
    SizeCase{"initial", 100, 440, 440, true},
    SizeCase{"reachesTheCorner", 210, 500, 500, true},
    SizeCase{"empty", 0, 391, 391, false},
    // A reversed box draws the circle of its ordered corners, up and left of (390, 390).
    SizeCase{"negative", -50, 365, 365, true},
    // 390 + M wraps to a huge negative edge: a vast circle whose box corner is all the surface sees.
    SizeCase{"largest", INT_MAX, 300, 300, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, ACircleLargerThanTheSquareStaysOutsideItWhenTheSizeShrinks)
{
    unit.M = 250;
    unit1::Timer2Timer(unit, form);
    const TColor large = colorAfter(9);
    EXPECT_EQ(at(630, 515), large);
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    EXPECT_EQ(at(630, 515), large);
    EXPECT_EQ(at(515, 580), clBlue);
}

} // namespace
