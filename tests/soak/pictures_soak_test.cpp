#include "modes/errors.h"
#include "tests/modes/fakeform.h"
#include "heap.h"
#include "modes/unit1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Frames = 10'000;

// Sizes of the fourth circle: the entry's first text, the square's corner, empty and reversed boxes,
// one far past the surface, and the ends of the 32-bit range, where 390 + M wraps.
const std::vector<std::string> sizes = {"100", "210", "0", "-100", "5000", "1", "$FF", "2147483647", "-2147483648"};

class PicturesSoakTest : public ::testing::Test {
protected:
    PicturesSoakTest() { unit1::FormCreate(unit, form); }

    // The next colour of a generator: blue, green and red, each the top eight bits of one output.
    static TColor nextColour(std::mt19937& generator)
    {
        const auto blue = static_cast<std::uint8_t>(generator() >> 24);
        const auto green = static_cast<std::uint8_t>(generator() >> 24);
        const auto red = static_cast<std::uint8_t>(generator() >> 24);
        return RGBToColor(red, green, blue);
    }

    // Draws one frame and tells whether it kept the rules: nine numbers drawn for a basic frame and
    // twelve for a sized one, in step with a generator followed apart from the program's; the pen
    // left red and the brush yellow or the fourth circle's colour; the ball's integers and both
    // sizes untouched; the square's outline and inside where they belong.
    bool frameKeepsTheRules(bool sized)
    {
        const Unit1 before = unit;
        for (int circle = 0; circle < 3; ++circle)
            nextColour(reference);
        const TColor fourth = sized ? nextColour(reference) : clYellow;
        if (sized)
            unit1::Timer2Timer(unit, form);
        else
            unit1::Timer1Timer(unit, form);
        const TCanvas& canvas = form.canvas;
        return unit.generator == reference && canvas.Pen.Color == clRed && canvas.Brush.Color == fourth
               && unit.N == before.N && unit.M == before.M && unit.X == before.X && unit.Z == before.Z
               && unit.DX == before.DX && unit.DZ == before.DZ && canvas.pixel(0, 0) == clRed
               && canvas.pixel(599, 300) == clRed && canvas.pixel(300, 300) == clBlue;
    }

    void setSize(const std::string& size)
    {
        form.edit2 = size;
        unit1::Button4Click(unit, form);
    }

    // Whether a rejected text leaves the size, the generator and the mode as they were.
    bool rejectedTextChangesNothing(const std::string& text)
    {
        const Unit1 before = unit;
        form.edit2 = text;
        try {
            unit1::Button4Click(unit, form);
            return false;
        } catch (const EConvertError&) {
        }
        return unit.M == before.M && unit.generator == before.generator && form.running(false, true, false);
    }

    Unit1 unit;
    FakeForm form;
    std::mt19937 reference{0};
};

TEST_F(PicturesSoakTest, TenThousandFramesWithChangingSizesKeepTheRulesAndTheHeap)
{
    // Warm-up: a basic and a sized frame for every size, so that whatever the canvas keeps for a size
    // is there already, and one rejected text, since the first exception of a run sets up what
    // unwinding needs.
    int faults = 0;
    for (const std::string& size : sizes) {
        setSize(size);
        faults += frameKeepsTheRules(false) ? 0 : 1;
        faults += frameKeepsTheRules(true) ? 0 : 1;
    }
    rejectedTextChangesNothing("12.5");
    // Reading the resident size allocates, so it comes before the heap's count here and after it below.
    const long residentBefore = residentPages();
    const std::size_t heapBefore = heapInUse();

    // Basic and sized frames alternate, as the two picture buttons would switch them.
    int frames = 0;
    int rejectionsThatChanged = 0;
    const int framesPerSize = Frames / static_cast<int>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        setSize(sizes[i]);
        const int stretchFrames = i + 1 < sizes.size() ? framesPerSize : Frames - frames;
        for (int frame = 0; frame < stretchFrames; ++frame)
            faults += frameKeepsTheRules(frame % 2 == 0) ? 0 : 1;
        frames += stretchFrames;
        if (!rejectedTextChangesNothing("12.5"))
            ++rejectionsThatChanged;
    }

    const std::size_t heapAfter = heapInUse();
    const long residentAfter = residentPages();
    std::cout << "[ figures  ] " << frames << " frames: heap in use " << heapBefore << " -> " << heapAfter
              << " bytes, resident " << residentBefore << " -> " << residentAfter << " pages\n";
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(rejectionsThatChanged, 0);
    EXPECT_EQ(heapAfter, heapBefore);
}

} // namespace
