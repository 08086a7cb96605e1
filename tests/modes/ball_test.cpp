#include "fakeform.h"
#include "modes/unit1.h"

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
    for (int tick = 0; tick < 50; ++tick)
        unit1::Timer3Timer(unit, form);
    // Its box starts near the surface's corner and reaches two billion pixels beyond it; the
    // surface sees only the box's corner outside the disc, so nothing is painted there.
    for (std::int32_t y = 0; y < form.canvas.height(); ++y)
        for (std::int32_t x = 0; x < form.canvas.width(); ++x)
            ASSERT_EQ(form.canvas.pixel(x, y), clWhite) << x << ", " << y;
}

} // namespace
