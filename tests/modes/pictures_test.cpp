#include "fakeform.h"
#include "frames.h"
#include "modes/unit1.h"
#include "surfacemodel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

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

    Circles circles() const { return {at(450, 150), at(150, 150), at(150, 450), at(450, 450)}; }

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
    FrameCase{"basic", false, {FrameColours[0], FrameColours[1], FrameColours[2], clYellow},
              {FrameColours[3], FrameColours[4], FrameColours[5], clYellow}},
    FrameCase{"sized", true, {FrameColours[0], FrameColours[1], FrameColours[2], FrameColours[3]},
              {FrameColours[4], FrameColours[5], FrameColours[6], FrameColours[7]}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturesTest, TheFirstBasicFrame)
{
    unit1::Timer1Timer(unit, form);
    // The whole surface: the square exactly, each circle a shape that the rules allow in its box, and the strips
    // beside and below the square still white.
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], clYellow}, 120);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(form.canvas.Pen.Color, clRed);
    EXPECT_EQ(form.canvas.Brush.Color, clYellow);
}

TEST_F(PicturesTest, TheFirstSizedFrameDrawsItsFourthCircleAtItsSize)
{
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], FrameColours[3]}, 100);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(form.canvas.Brush.Color, FrameColours[3]);
}

TEST_F(PicturesTest, TheSequenceGoesOnAcrossFramesAndModes)
{
    unit1::Timer1Timer(unit, form);
    unit1::Button3Click(unit, form);
    unit1::Timer3Timer(unit, form);
    unit1::Timer2Timer(unit, form);
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], clYellow}, 120);
    // The ball's two discs lie inside the square, which the sized frame paints over whole, so the model leaves
    // them out. M is still 0: the fourth circle's box is empty, and the frame shows three circles, in the fourth
    // to sixth colours.
    drawFrame(model, {FrameColours[3], FrameColours[4], FrameColours[5], FrameColours[6]}, 0);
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
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], FrameColours[3]}, c.M);
    EXPECT_TRUE(model.matches(form.canvas)) << c.name;
    EXPECT_EQ(at(c.x, c.y), c.fourthColour ? FrameColours[3] : clBlue) << c.name;
    // A colour is drawn for every size, so the next frame starts with the fifth colour.
    unit1::Timer1Timer(unit, form);
    drawFrame(model, {FrameColours[4], FrameColours[5], FrameColours[6], clYellow}, 120);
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
    const TColor large = FrameColours[3];
    drawFrame(model, {FrameColours[0], FrameColours[1], FrameColours[2], large}, 250);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(at(630, 515), large);
    unit.M = 100;
    unit1::Timer2Timer(unit, form);
    // What lies outside the square is checked against the large circle's own rules, pixel by pixel.
    drawFrame(model, {FrameColours[4], FrameColours[5], FrameColours[6], FrameColours[7]}, 100);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(at(630, 515), large);
    EXPECT_EQ(at(515, 580), clBlue);
}

} // namespace
