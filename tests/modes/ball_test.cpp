#include "fakeform.h"
#include "modes/unit1.h"
#include "surfacemodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

class BallTest : public ::testing::Test {
protected:
    BallTest() { unit1::FormCreate(unit, form); }

    void startBall(const char* size)
    {
        form.edit1 = size;
        unit1::Button3Click(unit, form);
    }

    Unit1 unit;
    FakeForm form;
};

TEST_F(BallTest, EachTickPaintsTheOldPlaceWhiteAndTheNewOneYellow)
{
    startBall("100");
    unit1::Timer3Timer(unit, form);
    EXPECT_EQ(unit.X, 405);
    EXPECT_EQ(unit.Z, 405);
    EXPECT_EQ(form.canvas.pixel(455, 455), clYellow);     // the disc's centre
    EXPECT_EQ(form.canvas.pixel(500, 455), clYellow);     // near its right side
    EXPECT_EQ(form.canvas.pixel(504, 455), clBlack);      // its outline, in the untouched pen
    EXPECT_EQ(form.canvas.pixel(395, 440), clWhite);      // the old place's inside
    EXPECT_EQ(form.canvas.pixel(390, 440), clBlack);      // the old place's ring
    EXPECT_EQ(form.canvas.Brush.Color, clYellow);
}

TEST_F(BallTest, ASizeOf100TurnsAt570And525AndAtMinus15)
{
    startBall("100");
    std::int32_t minX = INT_MAX, maxX = INT_MIN, minZ = INT_MAX, maxZ = INT_MIN;
    for (int tick = 0; tick < 400; ++tick) {
        unit1::Timer3Timer(unit, form);
        minX = std::min(minX, unit.X);
        maxX = std::max(maxX, unit.X);
        minZ = std::min(minZ, unit.Z);
        maxZ = std::max(maxZ, unit.Z);
        ASSERT_TRUE(unit.DX == 15 || unit.DX == -15);
        if (unit.X == 570 || unit.X == -15) {
            EXPECT_EQ(unit.DX, unit.X < 0 ? 15 : -15);
        }
        if (unit.Z == 525 || unit.Z == -15) {
            EXPECT_EQ(unit.DZ, unit.Z < 0 ? 15 : -15);
        }
    }
    EXPECT_EQ(maxX, 570);
    EXPECT_EQ(minX, -15);
    EXPECT_EQ(maxZ, 525);
    EXPECT_EQ(minZ, -15);
}

TEST_F(BallTest, RingsAreBlackOnAFreshStartAndRedAfterAPictureEvenAfterClearing)
{
    startBall("100");
    unit1::Timer3Timer(unit, form);
    EXPECT_EQ(form.canvas.pixel(390, 440), clBlack);

    unit1::Timer1Timer(unit, form);
    unit1::Button1Click(unit, form);
    startBall("100");
    unit1::Timer3Timer(unit, form);
    EXPECT_EQ(form.canvas.pixel(390, 440), clRed);
    EXPECT_EQ(form.canvas.pixel(405, 455), clRed);
}

TEST_F(BallTest, SnakeAgainRestartsTheBallWithoutClearing)
{
    startBall("100");
    for (int tick = 0; tick < 5; ++tick)
        unit1::Timer3Timer(unit, form);
    startBall("50");
    EXPECT_EQ(unit.X, 390);
    EXPECT_EQ(unit.DX, 15);
    EXPECT_EQ(unit.N, 50);
    EXPECT_EQ(form.canvas.pixel(515, 515), clYellow);     // the last disc of the first run is still there
}

// Where the ball's left edge may be once it has run a while, for a size.
struct SizeCase {
    const char* name;
    const char* size;
    std::int32_t lowestX, highestX, lowestZ, highestZ;
};

class BallSizeTest : public BallTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BallSizeTest, StaysWithinItsLimitsAndStepsByFifteen)
{
    const SizeCase& c = GetParam();
    startBall(c.size);
    for (int tick = 0; tick < 2000; ++tick) {
        unit1::Timer3Timer(unit, form);
        ASSERT_TRUE(unit.DX == 15 || unit.DX == -15);
        ASSERT_TRUE(unit.DZ == 15 || unit.DZ == -15);
        if (tick >= 100) {
            ASSERT_GE(unit.X, c.lowestX) << c.name;
            ASSERT_LE(unit.X, c.highestX) << c.name;
            ASSERT_GE(unit.Z, c.lowestZ) << c.name;
            ASSERT_LE(unit.Z, c.highestZ) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BallSizeTest, ::testing::Values(
    SizeCase{"zero", "0", -15, 675, -15, 630},
    SizeCase{"negative", "-50", -15, 720, -15, 675},
    // Larger than the surface: the ball jitters at the left and top edges.
    SizeCase{"wide", "700", -15, 0, -15, 0},
    SizeCase{"huge", "2000000000", -15, 0, -15, 0},
    SizeCase{"lowest", "-2147483648", -15, 0, -15, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallTest, AHugeBallPaintsOnlyTheSurface)
{
    startBall("2000000000");
    SurfaceModel model(670, 632, clWhite);
    for (int tick = 0; tick < 50; ++tick) {
        const std::int32_t oldX = unit.X;
        const std::int32_t oldZ = unit.Z;
        unit1::Timer3Timer(unit, form);
        ASSERT_TRUE(unit.X - oldX == 15 || unit.X - oldX == -15);
        // The two discs of the tick, in the boxes of the old place and the new one.
        model.ellipse(oldX, oldZ, oldX + 2000000000, oldZ + 2000000000, clBlack, clWhite);
        model.ellipse(unit.X, unit.Z, unit.X + 2000000000, unit.Z + 2000000000, clBlack, clYellow);
    }
    // Each box starts near the surface's corner and reaches two billion pixels beyond it; the surface sees only
    // the corner of the box, which lies wholly clear of the disc, so the rules keep every pixel white.
    ASSERT_TRUE(model.decidesEveryPixel());
    EXPECT_TRUE(model.matches(form.canvas));
}

TEST_F(BallTest, AHugeBallShowsItsSideWhereItCrossesTheSurface)
{
    startBall("2000000000");
    // The box's right side at column 414 and its middle rows at 300 and 301; one step left and down brings the
    // side to column 399 and the middle rows to 315 and 316.
    unit.X = 415 - 2000000000;
    unit.Z = 301 - 1000000000;
    unit.DX = -15;
    unit.DZ = 15;
    unit1::Timer3Timer(unit, form);
    // Within 331 rows of its middle, the curve of a disc two billion pixels across lies less than 1/10000 pixel
    // inside its box's side. So in every row of the surface the disc ends in the box's last column, which is its
    // outline in the pen, and every pixel left of that is inside: the white disc of the old place ends in column
    // 414, the yellow disc of the new place in column 399, over it.
    SurfaceModel model(670, 632, clWhite);
    model.fillRect({0, 0, 399, 632}, clYellow);
    model.fillRect({399, 0, 400, 632}, clBlack);
    model.fillRect({414, 0, 415, 632}, clBlack);
    EXPECT_TRUE(model.matches(form.canvas));
    EXPECT_EQ(unit.DX, 15);
}

} // namespace
