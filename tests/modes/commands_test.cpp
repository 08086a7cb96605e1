#include "modes/errors.h"
#include "fakeform.h"
#include "modes/unit1.h"
#include "surfacemodel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() { unit1::FormCreate(unit, form); }

    // True when every pixel of the surface inside `area` has `color` and every other one `outside`.
    bool surfaceIs(TColor inside, const TRect& area, TColor outside) const
    {
        for (std::int32_t y = 0; y < form.canvas.height(); ++y)
            for (std::int32_t x = 0; x < form.canvas.width(); ++x) {
                const bool in = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
                if (form.canvas.pixel(x, y) != (in ? inside : outside))
                    return false;
            }
        return true;
    }

    Unit1 unit;
    FakeForm form;
};

TEST_F(CommandsTest, FormCreateLeavesAWhiteSurfaceAndTheInitialPenAndBrush)
{
    EXPECT_TRUE(surfaceIs(clWhite, form.canvas.bounds(), clWhite));
    EXPECT_EQ(form.canvas.Pen.Color, clBlack);
    EXPECT_EQ(form.canvas.Brush.Color, clWhite);
    EXPECT_EQ(form.canvas.Brush.Style, bsSolid);
    EXPECT_TRUE(form.running(false, false, false));
}

struct CommandCase {
    const char* name;
    void (*command)(Unit1&, FormView&);
    bool timer1, timer2, timer3;
};

class CommandSwitchTest : public CommandsTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandSwitchTest, LeavesExactlyItsTimerRunningFromAnyMode)
{
    const CommandCase& c = GetParam();
    for (auto before : {unit1::Button1Click, unit1::Button2Click, unit1::Button3Click, unit1::Button4Click}) {
        before(unit, form);
        c.command(unit, form);
        EXPECT_TRUE(form.running(c.timer1, c.timer2, c.timer3)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandSwitchTest, ::testing::Values(
    CommandCase{"clear", unit1::Button1Click, false, false, false},
    CommandCase{"basic", unit1::Button2Click, true, false, false},
    CommandCase{"snake", unit1::Button3Click, false, false, true},
    CommandCase{"size", unit1::Button4Click, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, SnakeReadsTheFirstEntryAndPlacesTheBall)
{
    form.edit1 = "  $1F";
    unit.X = unit.Z = 7;
    unit.DX = unit.DZ = -15;
    unit1::Button3Click(unit, form);
    EXPECT_EQ(unit.N, 31);
    EXPECT_EQ(unit.X, 390);
    EXPECT_EQ(unit.Z, 390);
    EXPECT_EQ(unit.DX, 15);
    EXPECT_EQ(unit.DZ, 15);
    EXPECT_EQ(unit.M, 0);
}

TEST_F(CommandsTest, SizeReadsTheSecondEntryOnly)
{
    form.edit1 = "abc";
    form.edit2 = "-250";
    unit1::Button4Click(unit, form);
    EXPECT_EQ(unit.M, -250);
    EXPECT_EQ(unit.N, 0);
}

TEST_F(CommandsTest, ARejectedEntryChangesNoTimerAndNoVariable)
{
    form.edit2 = "7";
    unit1::Button4Click(unit, form);
    const Unit1 before = unit;
    form.edit1 = "12.5";
    form.edit2 = "<b>9</b>";
    EXPECT_THAT([&] { unit1::Button3Click(unit, form); },
                ::testing::ThrowsMessage<EConvertError>(::testing::StrEq("\"12.5\" is an invalid integer")));
    EXPECT_THAT([&] { unit1::Button4Click(unit, form); },
                ::testing::ThrowsMessage<EConvertError>(::testing::StrEq("\"<b>9</b>\" is an invalid integer")));
    EXPECT_TRUE(form.running(false, true, false));
    EXPECT_EQ(unit.M, before.M);
    EXPECT_EQ(unit.N, before.N);
    EXPECT_EQ(unit.X, before.X);
    EXPECT_EQ(unit.DX, before.DX);
}

TEST_F(CommandsTest, ClearFillsTheWindowsClientAreaNotThePictures)
{
    form.canvas.Brush.Color = clBlue;
    form.canvas.FillRect(form.canvas.bounds());
    form.clientRect = {0, 0, 400, 300};
    unit1::Button1Click(unit, form);
    EXPECT_TRUE(surfaceIs(clWhite, {0, 0, 400, 300}, clBlue));

    form.clientRect = {0, 0, 922, 695};
    unit1::Button1Click(unit, form);
    EXPECT_TRUE(surfaceIs(clWhite, form.canvas.bounds(), clWhite));
}

TEST_F(CommandsTest, ClearKeepsThePenAndTheVariables)
{
    unit1::Button2Click(unit, form);
    unit1::Timer1Timer(unit, form);
    unit1::Button3Click(unit, form);
    unit1::Timer3Timer(unit, form);
    const Unit1 before = unit;
    unit1::Button1Click(unit, form);
    EXPECT_EQ(form.canvas.Pen.Color, clRed);
    EXPECT_EQ(form.canvas.Brush.Color, clWhite);
    EXPECT_EQ(unit.X, before.X);
    EXPECT_EQ(unit.Z, before.Z);
    EXPECT_EQ(unit.N, before.N);
}

TEST_F(CommandsTest, SwitchingModesDoesNotClear)
{
    // A picture that the rules fix pixel for pixel: a red square filled blue and a yellow strip beside it.
    TCanvas& canvas = form.canvas;
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clBlue;
    canvas.Rectangle(0, 0, 600, 600);
    canvas.Brush.Color = clYellow;
    canvas.FillRect({600, 100, 670, 300});
    SurfaceModel model(670, 632, clWhite);
    model.rectangle(0, 0, 600, 600, clRed, clBlue);
    model.fillRect({600, 100, 670, 300}, clYellow);
    ASSERT_TRUE(model.matches(canvas));

    std::vector<TRect> changes;
    canvas.setChangeHandler([&](const TRect& rect) { changes.push_back(rect); });
    for (auto command : {unit1::Button2Click, unit1::Button3Click, unit1::Button4Click, unit1::Button2Click,
                         unit1::Button4Click, unit1::Button3Click}) {
        command(unit, form);
        EXPECT_TRUE(model.matches(canvas));
    }
    EXPECT_TRUE(changes.empty()) << "a command that switches modes drew " << changes.size() << " times";
}

TEST_F(CommandsTest, TheNewModeDrawsOverWhatIsThere)
{
    unit1::Button2Click(unit, form);
    unit1::Timer1Timer(unit, form);
    const std::vector<std::uint32_t> frame(form.canvas.pixels(), form.canvas.pixels() + 670 * 632);
    unit1::Button4Click(unit, form);
    unit1::Button3Click(unit, form);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), form.canvas.pixels())) << "a command changed the picture";

    // The ball's first tick paints in the boxes of its old and new place, and everywhere else the frame stays.
    unit1::Timer3Timer(unit, form);
    for (std::int32_t y = 0; y < 632; ++y) {
        for (std::int32_t x = 0; x < 670; ++x) {
            const bool oldPlace = x >= 390 && x < 490 && y >= 390 && y < 490;
            const bool newPlace = x >= 405 && x < 505 && y >= 405 && y < 505;
            if (!oldPlace && !newPlace) {
                ASSERT_EQ(form.canvas.pixels()[y * 670 + x], frame[y * 670 + x]) << x << ", " << y;
            }
        }
    }
}

} // namespace
