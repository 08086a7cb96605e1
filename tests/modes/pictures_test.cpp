#include "fakeform.h"
#include "modes/unit1.h"
#include "surfacemodel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The colours of a fresh run, in the order the frames draw them: each takes three numbers of the
// seed-0 generator as blue, green and red. Worked out once with a Mersenne Twister written apart from
// the program (tests/app/form1.py), and kept here as TColor (0x00BBGGRR).
constexpr TColor Colours[] = {
    0x008C97B7,   // red 183, green 151, blue 140
    0x00D89ADB,   // red 219, green 154, blue 216
    0x008BD86C,   // red 108, green 216, blue 139
    0x009FA562,   // red 98, green 165, blue 159
    0x00704CE4,   // red 228, green 76, blue 112
    0x000EF645,   // red 69, green 246, blue 14
    0x00627ACA,   // red 202, green 122, blue 98
    0x00CF877A,   // red 122, green 135, blue 207
};

TEST(GeneratorTest, RandomTakesTheTopEightBitsOfTheSeedZeroOutputs)
{
    // The seed-0 generator's first outputs are 2357136044, 2546248239 and 3071714933.
    Unit1 unit;
    EXPECT_EQ(Random(unit.generator, 256), 140u);
    EXPECT_EQ(Random(unit.generator, 256), 151u);
    EXPECT_EQ(Random(unit.generator, 256), 183u);
    EXPECT_EQ(Random(unit.generator, 1), 0u);
}

class PicturesTest : public ::testing::Test {
protected:
    PicturesTest() { unit1::FormCreate(unit, form); }

    TColor at(std::int32_t x, std::int32_t y) const { return form.canvas.pixel(x, y); }

    // The circles' insides in drawing order: top right, top left, bottom left, bottom right.
    struct Circles {
        TColor topRight, topLeft, bottomLeft, bottomRight;
    };
    Circles circles() const { return {at(450, 150), at(150, 150), at(150, 450), at(450, 450)}; }

    // One frame as the rules draw it: the square, then the circles top right, top left, bottom left with their
    // brushes, and the bottom right one in (390, 390, 390 + size, 390 + size), the sums wrapped to 32 bits.
    static void drawFrame(SurfaceModel& model, const Circles& brushes, std::int32_t size)
    {
        const auto corner = static_cast<std::int32_t>(static_cast<std::uint32_t>(390 + std::int64_t{size}));
        model.rectangle(0, 0, 600, 600, clRed, clBlue);
        model.ellipse(390, 90, 510, 210, clRed, brushes.topRight);
        model.ellipse(90, 90, 210, 210, clRed, brushes.topLeft);
        model.ellipse(90, 390, 210, 510, clRed, brushes.bottomLeft);
        model.ellipse(390, 390, corner, corner, clRed, brushes.bottomRight);
    }

    // The surface right after start-up.
    SurfaceModel model{670, 632, clWhite};

    Unit1 unit;
    FakeForm form;
};

// The circles of the first two frames of each picture, in a fresh run of that picture alone.
struct FrameCase {
    const char* name;
    bool sized;
    TColor first[4];
    TColor second[4];
};

class FrameColoursTest : public PicturesTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameColoursTest, TheFirstTwoFramesShowTheKnownColours)
{
    const FrameCase& c = GetParam();
    unit.M = 100;
    for (const TColor* expected : {c.first, c.second}) {
        if (c.sized)
            unit1::Timer2Timer(unit, form);
        else
            unit1::Timer1Timer(unit, form);
        const Circles seen = circles();
        EXPECT_EQ(seen.topRight, expected[0]) << c.name;
        EXPECT_EQ(seen.topLeft, expected[1]) << c.name;
        EXPECT_EQ(seen.bottomLeft, expected[2]) << c.name;
        EXPECT_EQ(seen.bottomRight, expected[3]) << c.name;
    }
}

// A basic frame takes nine numbers and keeps the fourth circle yellow; a sized one takes twelve.
INSTANTIATE_TEST_SUITE_P(Pictures, FrameColoursTest, ::testing::Values(
    FrameCase{"basic", false, {Colours[0], Colours[1], Colours[2], clYellow},
              {Colours[3], Colours[4], Colours[5], clYellow}},
    FrameCase{"sized", true, {Colours[0], Colours[1], Colours[2], Colours[3]},
              {Colours[4], Colours[5], Colours[6], Colours[7]}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, TheFirstBasicFrame)
{
    unit1::Timer1Timer(unit, form);
    // The whole surface: the square exactly, each circle a shape that the rules allow in its box, and the strips
    // beside and below the square still white.
    drawFrame(model, {Colours[0], Colours[1], Colours[2], clYellow}, 120);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(form.canvas.Pen.Color, clRed);
    EXPECT_EQ(form.canvas.Brush.Color, clYellow);
}

TEST_F(PicturesTest, TheFirstSizedFrameDrawsItsFourthCircleAtItsSize)
{
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    drawFrame(model, {Colours[0], Colours[1], Colours[2], Colours[3]}, 100);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(form.canvas.Brush.Color, Colours[3]);
}

TEST_F(PicturesTest, TheSequenceGoesOnAcrossFramesAndModes)
{
    unit1::Timer1Timer(unit, form);
    unit1::Button3Click(unit, form);
    unit1::Timer3Timer(unit, form);
    unit1::Timer2Timer(unit, form);
    drawFrame(model, {Colours[0], Colours[1], Colours[2], clYellow}, 120);
    // The ball's two discs lie inside the square, which the sized frame paints over whole, so the model leaves
    // them out. M is still 0: the fourth circle's box is empty, and the frame shows three circles, in the fourth
    // to sixth colours.
    drawFrame(model, {Colours[3], Colours[4], Colours[5], Colours[6]}, 0);
    EXPECT_TRUE(model.matches(form.canvas));
}

// What the bottom right circle of a sized frame does for a size: the colour expected at a few points.
struct SizeCase {
    const char* name;
    std::int32_t M;
    std::int32_t x, y;
    bool fourthColour;   // the pixel has the fourth circle's brush (else it keeps the square's blue)
};

class SizedFrameTest : public PicturesTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizedFrameTest, BottomRightCircleAndTheNextFramesColours)
{
    const SizeCase& c = GetParam();
    unit.M = c.M;
    unit1::Timer2Timer(unit, form);
    drawFrame(model, {Colours[0], Colours[1], Colours[2], Colours[3]}, c.M);
    EXPECT_TRUE(model.matches(form.canvas)) << c.name;
    EXPECT_EQ(at(c.x, c.y), c.fourthColour ? Colours[3] : clBlue) << c.name;
    // A colour is drawn for every size, so the next frame starts with the fifth colour.
    unit1::Timer1Timer(unit, form);
    drawFrame(model, {Colours[4], Colours[5], Colours[6], clYellow}, 120);
    EXPECT_TRUE(model.matches(form.canvas)) << c.name;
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
    const TColor large = Colours[3];
    drawFrame(model, {Colours[0], Colours[1], Colours[2], large}, 250);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(at(630, 515), large);
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    // What lies outside the square is checked against the large circle's own rules, pixel by pixel.
    drawFrame(model, {Colours[4], Colours[5], Colours[6], Colours[7]}, 100);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(at(630, 515), large);
    EXPECT_EQ(at(515, 580), clBlue);
}

} // namespace
