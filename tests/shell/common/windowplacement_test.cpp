#include "shell/common/windowplacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// The window's stored place and client size, in logical pixels.
constexpr LogicalPoint storedPlace{925, 125};
constexpr LogicalSize clientSize{922, 695};

// Two kinds of desktop, both at a scale given in percent. On the one with a task bar, the bar takes 40
// rows at 100 % along the screen's bottom, and the frame has borders of 8 pixels and a top edge (the
// title bar with its border) of 32 at 100 %, all growing with the scale as the system draws them,
// whatever the window's own factor.
// The bare one is an X server without a window manager: no panel and no frame.
enum class Desktop { TaskBar, Bare };

ScreenRectangle workAreaOf(Desktop desktop, int width, int height, int percent)
{
    if (desktop == Desktop::Bare)
        return {0, 0, width, height};
    return {0, 0, width, height - 40 * percent / 100};
}

FrameExtentsAtFactor frameOf(Desktop desktop, int percent)
{
    if (desktop == Desktop::Bare)
        return [](int) { return FrameExtents{}; };
    const int border = 8 * percent / 100;
    const int title = 32 * percent / 100;
    return [=](int) { return FrameExtents{border, title, border, border}; };
}

struct PlacementCase {
    const char* name;
    Desktop desktop;
    int screenWidth;
    int screenHeight;
    int percent;
    // Worked out by hand: at factor f the frame is 922 f + 16 s wide and 695 f + 40 s high on the desktop
    // with the task bar (s the scale), 922 f by 695 f on the bare one.
    int factor;
    ScreenRectangle frame;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, ChoosesTheFactorAndPlacesTheFrame)
{
    const PlacementCase& row = GetParam();
    const WindowPlacement placement =
        placeWindow(workAreaOf(row.desktop, row.screenWidth, row.screenHeight, row.percent), row.percent / 100.0,
                    storedPlace, clientSize, frameOf(row.desktop, row.percent));
    EXPECT_EQ(placement.factor, row.factor);
    EXPECT_EQ(placement.frame, row.frame);
    EXPECT_EQ(placement.client.size(), (ScreenSize{922 * row.factor, 695 * row.factor}));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacementTest, ::testing::Values(
    // 1366 x 768 less a 40-row bar leaves 728 rows, and the frame is 735 high: it cannot fit, so it goes
    // to the top left corner.
    PlacementCase{"SchoolLaptopAt100", Desktop::TaskBar, 1366, 768, 100, 1, {0, 0, 938, 735}},
    PlacementCase{"SchoolLaptopAt125", Desktop::TaskBar, 1366, 768, 125, 1, {0, 0, 942, 745}},
    // Without a frame the window fits, moved left by 481 and up by 52.
    PlacementCase{"SchoolLaptopBare", Desktop::Bare, 1366, 768, 100, 1, {444, 73, 922, 695}},
    PlacementCase{"SchoolLaptopBareAt200", Desktop::Bare, 1366, 768, 200, 1, {444, 73, 922, 695}},
    // 925 + 938 reaches 263 past 1600; its bottom, 125 + 735, is exactly the work area's 860.
    PlacementCase{"NarrowScreenTouchingTheBar", Desktop::TaskBar, 1600, 900, 100, 1, {662, 125, 938, 735}},
    PlacementCase{"FullHdAt100", Desktop::TaskBar, 1920, 1080, 100, 1, {925, 125, 938, 735}},
    PlacementCase{"FullHdAt125", Desktop::TaskBar, 1920, 1080, 125, 1, {925, 125, 942, 745}},
    // 150 % rounds to 2, but 1450 rows do not fit in 1020: factor 1, at the stored place.
    PlacementCase{"FullHdAt150", Desktop::TaskBar, 1920, 1080, 150, 1, {925, 125, 946, 755}},
    PlacementCase{"FullHdAt175", Desktop::TaskBar, 1920, 1080, 175, 1, {925, 125, 950, 765}},
    PlacementCase{"FullHdAt200", Desktop::TaskBar, 1920, 1080, 200, 1, {925, 125, 954, 775}},
    PlacementCase{"FullHdAt300", Desktop::TaskBar, 1920, 1080, 300, 1, {925, 125, 970, 815}},
    // 1390 rows do not fit in 1080 even without a frame.
    PlacementCase{"FullHdBareAt150", Desktop::Bare, 1920, 1080, 150, 1, {925, 125, 922, 695}},
    // 1450 rows at factor 2 against 1380 in the work area.
    PlacementCase{"QuadHdAt150", Desktop::TaskBar, 2560, 1440, 150, 1, {925, 125, 946, 755}},
    PlacementCase{"QuadHdAt200", Desktop::TaskBar, 2560, 1440, 200, 1, {925, 125, 954, 775}},
    PlacementCase{"QuadHdAt225", Desktop::TaskBar, 2560, 1440, 225, 1, {925, 125, 958, 785}},
    // Bare, 1844 x 1390 fits in 2560 x 1440; at (1850, 250) it reaches past both edges, so it moves to
    // the right and bottom edges.
    PlacementCase{"QuadHdBareAt150", Desktop::Bare, 2560, 1440, 150, 2, {716, 50, 1844, 1390}},
    PlacementCase{"QuadHdBareAt200", Desktop::Bare, 2560, 1440, 200, 2, {716, 50, 1844, 1390}},
    // 300 % rounds to 3, but 2766 columns do not fit in 2560.
    PlacementCase{"QuadHdBareAt300", Desktop::Bare, 2560, 1440, 300, 2, {716, 50, 1844, 1390}},
    PlacementCase{"UltraHdAt100", Desktop::TaskBar, 3840, 2160, 100, 1, {925, 125, 938, 735}},
    PlacementCase{"UltraHdAt150", Desktop::TaskBar, 3840, 2160, 150, 2, {1850, 250, 1868, 1450}},
    PlacementCase{"UltraHdAt200", Desktop::TaskBar, 3840, 2160, 200, 2, {1850, 250, 1876, 1470}},
    // 250 % rounds to 3: 2185 rows at factor 3 against 2060.
    PlacementCase{"UltraHdAt250", Desktop::TaskBar, 3840, 2160, 250, 2, {1850, 250, 1884, 1490}},
    PlacementCase{"UltraHdAt275", Desktop::TaskBar, 3840, 2160, 275, 2, {1850, 250, 1888, 1500}},
    PlacementCase{"UltraHdAt300", Desktop::TaskBar, 3840, 2160, 300, 2, {1850, 250, 1892, 1510}},
    PlacementCase{"UltraHdBareAt225", Desktop::Bare, 3840, 2160, 225, 2, {1850, 250, 1844, 1390}},
    // Bare, 2766 x 2085 fits; at (2775, 375) it reaches past the right and bottom edges.
    PlacementCase{"UltraHdBareAt250", Desktop::Bare, 3840, 2160, 250, 3, {1074, 75, 2766, 2085}},
    PlacementCase{"UltraHdBareAt300", Desktop::Bare, 3840, 2160, 300, 3, {1074, 75, 2766, 2085}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every screen and scale of the table, on both desktops: what must hold whatever the answer.
TEST(WindowPlacementGridTest, TheWindowFitsWheneverFactor1Fits)
{
    const std::vector<ScreenSize> screens{{1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    for (const Desktop desktop : {Desktop::TaskBar, Desktop::Bare}) {
        for (const ScreenSize screen : screens) {
            for (int percent = 100; percent <= 300; percent += 25) {
                SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at "
                             + std::to_string(percent) + "%" + (desktop == Desktop::Bare ? " bare" : ""));
                const ScreenRectangle workArea = workAreaOf(desktop, screen.width, screen.height, percent);
                const WindowPlacement placement =
                    placeWindow(workArea, percent / 100.0, storedPlace, clientSize, frameOf(desktop, percent));
                // The desktop's scale rounded to the nearest whole, halves up, is the most.
                const int nearest = (percent + 50) / 100;
                EXPECT_GE(placement.factor, 1);
                EXPECT_LE(placement.factor, nearest);
                const FrameExtents extents = frameOf(desktop, percent)(placement.factor);
                EXPECT_EQ(placement.client.left - placement.frame.left, extents.left);
                EXPECT_EQ(placement.client.top - placement.frame.top, extents.top);
                const bool fitsAt1 = 922 + extents.left + extents.right <= workArea.width
                                     && 695 + extents.top + extents.bottom <= workArea.height;
                if (fitsAt1) {
                    EXPECT_TRUE(workArea.contains(placement.frame));
                } else {
                    EXPECT_EQ(placement.frame.topLeft(), workArea.topLeft());
                }
                // One factor more would not have fitted.
                if (placement.factor < nearest) {
                    const int larger = placement.factor + 1;
                    EXPECT_TRUE(922 * larger + extents.left + extents.right > workArea.width
                                || 695 * larger + extents.top + extents.bottom > workArea.height);
                }
                // Where the stored place holds the whole frame, it is kept.
                const ScreenRectangle atStoredPlace{925 * placement.factor, 125 * placement.factor,
                                                    placement.frame.width, placement.frame.height};
                if (workArea.contains(atStoredPlace)) {
                    EXPECT_EQ(placement.frame, atStoredPlace);
                }
            }
        }
    }
}

// A frame whose title bar and borders the window system draws at the window's own factor: the one
// that counts is the frame at the factor tried, and the client area lies inside that frame.
TEST(WindowPlacementFrameTest, TheFrameIsTheOneAtTheFactorTried)
{
    std::set<int> asked;
    const FrameExtentsAtFactor frameAtFactor = [&](int factor) {
        asked.insert(factor);
        return FrameExtents{4 * factor, 30 * factor, 4 * factor, 4 * factor};
    };
    // At 200 % on 1920 x 1100: 1844 + 16 columns fit in 1920, 1390 + 68 rows do not fit in 1100.
    WindowPlacement placement = placeWindow({0, 0, 1920, 1100}, 2.0, storedPlace, clientSize, frameAtFactor);
    EXPECT_EQ(placement.factor, 1);
    EXPECT_EQ(placement.frame, (ScreenRectangle{925, 125, 930, 729}));
    EXPECT_EQ(placement.client, (ScreenRectangle{929, 155, 922, 695}));
    EXPECT_EQ(asked, (std::set<int>{1, 2}));
    // In 1460 rows the frame of factor 2, 1860 x 1458, fits, moved from (1850, 250) to the right and
    // bottom edges; the client area is 8 columns and 60 rows inside it.
    placement = placeWindow({0, 0, 1920, 1460}, 2.0, storedPlace, clientSize, frameAtFactor);
    EXPECT_EQ(placement.factor, 2);
    EXPECT_EQ(placement.frame, (ScreenRectangle{60, 2, 1860, 1458}));
    EXPECT_EQ(placement.client, (ScreenRectangle{68, 62, 1844, 1390}));
}

// A work area that does not start at the screen's corner: a panel along the top, a second screen to
// the right of the first, or to its left at negative coordinates.
TEST(WindowPlacementWorkAreaTest, TheWorkAreaNeedNotStartAtTheOrigin)
{
    const FrameExtentsAtFactor noFrame = [](int) { return FrameExtents{}; };
    // A 32-row top bar on 1366 x 768: the bottom edge moves up to 768, the top stays below the bar.
    EXPECT_EQ(placeWindow({0, 32, 1366, 736}, 1.0, storedPlace, clientSize, noFrame).frame,
              (ScreenRectangle{444, 73, 922, 695}));
    // The stored place lies left of a second screen's work area.
    EXPECT_EQ(placeWindow({1920, 0, 1920, 1080}, 1.0, storedPlace, clientSize, noFrame).frame,
              (ScreenRectangle{1920, 125, 922, 695}));
    // Right of a screen that lies left of the main one.
    EXPECT_EQ(placeWindow({-1280, 0, 1280, 1024}, 1.0, storedPlace, clientSize, noFrame).frame,
              (ScreenRectangle{-922, 125, 922, 695}));
    // Too high for a 600-row work area below a 40-row panel: its top at the panel's edge.
    EXPECT_EQ(placeWindow({100, 40, 1500, 600}, 1.0, storedPlace, clientSize, noFrame).frame,
              (ScreenRectangle{100, 40, 922, 695}));
}

// After a move to another screen, or a change of the scale or of the screen's size: the window keeps
// the place it has where it fits there.
TEST(WindowPlacementAgainTest, KeepsItsPlaceWhereItFitsAndMovesTheLeastOtherwise)
{
    const FrameExtentsAtFactor frameAt150 = [](int) { return FrameExtents{12, 60, 12, 12}; };
    // Moved onto a 1920 x 1080 screen right of the first, at 150 % with a 60-row bar: 1390 + 72 rows of
    // factor 2 do not fit in 1020; at factor 1 the frame, 946 x 767, reaches 106 columns past its right edge.
    WindowPlacement placement =
        placeWindowAt({1920, 0, 1920, 1020}, 1.5, {3000, 100}, clientSize, frameAt150);
    EXPECT_EQ(placement.factor, 1);
    EXPECT_EQ(placement.frame, (ScreenRectangle{2894, 100, 946, 767}));
    // Where it fits, it stays.
    placement = placeWindowAt({1920, 0, 1920, 1020}, 1.5, {2000, 200}, clientSize, frameAt150);
    EXPECT_EQ(placement.frame, (ScreenRectangle{2000, 200, 946, 767}));
    // A 3840 x 2160 screen at 200 % becomes 1920 x 1080: a window of factor 2 at (1850, 250) takes
    // factor 1, 954 x 775 with its frame, and moves to the right edge and up to the bar's.
    const FrameExtentsAtFactor frameAt200 = [](int) { return FrameExtents{16, 64, 16, 16}; };
    placement = placeWindowAt({0, 0, 3840, 2080}, 2.0, {1850, 250}, clientSize, frameAt200);
    EXPECT_EQ(placement.factor, 2);
    EXPECT_EQ(placement.frame, (ScreenRectangle{1850, 250, 1876, 1470}));
    placement = placeWindowAt({0, 0, 1920, 1000}, 2.0, {1850, 250}, clientSize, frameAt200);
    EXPECT_EQ(placement.factor, 1);
    EXPECT_EQ(placement.frame, (ScreenRectangle{966, 225, 954, 775}));
    // A window that the user made smaller fits where the stored size would not.
    placement = placeWindowAt({0, 0, 1366, 728}, 1.0, {925, 125}, {400, 300}, frameAt200);
    EXPECT_EQ(placement.frame, (ScreenRectangle{925, 125, 432, 380}));
}

struct DialogCase {
    const char* name;
    ScreenRectangle workArea;
    ScreenSize dialog;
    std::optional<ScreenRectangle> owner;
    ScreenPoint expected;
};

class DialogPlacementTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogPlacementTest, CentresOverItsWindowWithinTheWorkArea)
{
    const DialogCase& row = GetParam();
    EXPECT_EQ(placeDialog(row.workArea, row.dialog, row.owner), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPlacementTest, ::testing::Values(
    // 938 - 400 = 538 columns and 735 - 200 = 535 rows around it, halved; the odd row goes below.
    DialogCase{"OverItsWindow", {0, 0, 1920, 1040}, {400, 200}, ScreenRectangle{925, 125, 938, 735}, {1194, 392}},
    // Centred over a window that reaches past the right edge, it would too; it stops at the edge.
    DialogCase{"WindowPastTheRightEdge", {0, 0, 1920, 1040}, {400, 200}, ScreenRectangle{1500, 125, 938, 735},
               {1520, 392}},
    DialogCase{"WindowAboveTheTop", {0, 40, 1920, 1000}, {400, 200}, ScreenRectangle{100, -700, 938, 735},
               {369, 40}},
    DialogCase{"NoWindowYet", {0, 0, 1920, 1040}, {400, 200}, std::nullopt, {760, 420}},
    // Wider than its window by 101 columns and higher by one row: half of each, rounded up, to the left and top.
    DialogCase{"WiderThanItsWindow", {0, 0, 1920, 1040}, {401, 201}, ScreenRectangle{100, 100, 300, 200}, {49, 99}},
    DialogCase{"ScreenLeftOfTheMainOne", {-1280, 0, 1280, 984}, {401, 201}, ScreenRectangle{-1200, 50, 938, 735},
               {-932, 317}},
    // A dialog larger than the work area keeps its title bar in reach.
    DialogCase{"LargerThanTheWorkArea", {0, 40, 1366, 728}, {400, 800}, ScreenRectangle{925, 125, 938, 735},
               {0, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FactorCase {
    const char* name;
    double scale;
    int factor;
};

class NearestFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(NearestFactorTest, RoundsHalvesUpAndNeverBelowOne)
{
    EXPECT_EQ(nearestWholeFactor(GetParam().scale), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Scales, NearestFactorTest, ::testing::Values(
    FactorCase{"At100", 1.0, 1}, FactorCase{"At125", 1.25, 1}, FactorCase{"JustBelowAHalf", 1.49, 1},
    FactorCase{"At150", 1.5, 2}, FactorCase{"At175", 1.75, 2}, FactorCase{"At225", 2.25, 2},
    FactorCase{"At250", 2.5, 3}, FactorCase{"At300", 3.0, 3}, FactorCase{"BelowOne", 0.5, 1},
    FactorCase{"Zero", 0.0, 1}, FactorCase{"Negative", -2.0, 1},
    FactorCase{"NoNumber", std::numeric_limits<double>::quiet_NaN(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct WholeLengthCase {
    const char* name;
    int length;
    int factor;
    double scale;
    int whole;
};

class WholeAtScaleTest : public ::testing::TestWithParam<WholeLengthCase> {};

TEST_P(WholeAtScaleTest, IsTheLeastLengthFromItUpWholeInTheDesktopsPixels)
{
    EXPECT_EQ(wholeAtScale(GetParam().length, GetParam().factor, GetParam().scale), GetParam().whole);
}

// Known answers: at 1.5 a length of screen pixels is whole in the desktop's when it is a multiple of 3,
// at 1.25 of 5, at 1.75 of 7; at factor 2 the screen pixels are twice the length.
INSTANTIATE_TEST_SUITE_P(Lengths, WholeAtScaleTest, ::testing::Values(
    WholeLengthCase{"WholeAlreadyAt150", 327, 1, 1.5, 327}, WholeLengthCase{"TwoUpAt150", 100, 1, 1.5, 102},
    WholeLengthCase{"OneUpAt150", 101, 1, 1.5, 102}, WholeLengthCase{"FourUpAt125", 101, 1, 1.25, 105},
    WholeLengthCase{"SixUpAt175", 99, 1, 1.75, 105}, WholeLengthCase{"AtFactor2And150", 100, 2, 1.5, 102},
    WholeLengthCase{"AtFactor2And175", 100, 2, 1.75, 105}, WholeLengthCase{"OneUpAtScale2", 101, 1, 2.0, 102},
    WholeLengthCase{"AnyAtScale1", 101, 1, 1.0, 101}, WholeLengthCase{"AnyAtItsOwnFactor", 101, 2, 2.0, 101},
    WholeLengthCase{"BelowOne", 101, 1, 0.5, 101},
    WholeLengthCase{"NoNumber", 101, 1, std::numeric_limits<double>::quiet_NaN(), 101},
    WholeLengthCase{"NoWholeLengthNear", 101, 1, 1.0 + 1.0 / 97, 101}),
    [](const auto& info) { return std::string(info.param.name); });

// A scale beyond any desktop's still gives a factor at which the window fits: 3 on a bare 3840 x 2160,
// where 4 would need 2780 rows.
TEST(FittingFactorTest, AHugeScaleGivesTheLargestFactorThatFits)
{
    const FrameExtentsAtFactor noFrame = [](int) { return FrameExtents{}; };
    EXPECT_EQ(fittingFactor({0, 0, 3840, 2160}, 1e9, clientSize, noFrame), 3);
    EXPECT_EQ(fittingFactor({0, 0, 3840, 2160}, std::numeric_limits<double>::infinity(), clientSize, noFrame), 3);
}

} // namespace
