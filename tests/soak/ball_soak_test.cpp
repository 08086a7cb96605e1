#include "modes/errors.h"
#include "tests/modes/fakeform.h"
#include "heap.h"
#include "modes/unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A size typed into the entry, and for how many ticks the ball runs with it.
struct Size {
    std::string text;
    int ticks;
};

// Sizes for every kind of limit: the entry's first text, a point, empty and reversed boxes, a ball that just
// fits, balls as wide as the surface or wider (which jitter at the left and top edges), and the ends
// of the 32-bit range, where X + N and the limits W - N - 10 and H - N - 10 wrap. The balls that cover
// most of the surface get fewer ticks, since each of their ticks paints it twice over.
const std::vector<Size> sizes = {
    {"100", 40'000}, {"0", 5'000}, {"-40", 5'000}, {"1", 5'000}, {"210", 37'000},
    {"622", 1'000}, {"660", 1'000}, {"700", 1'000}, {"2000", 1'000},
    {"2147483647", 1'000}, {"-2147483648", 1'000}, {"-2000000000", 1'000}, {"$7FFFFFFF", 1'000},
};

class BallSoakTest : public ::testing::Test {
protected:
    BallSoakTest() { unit1::FormCreate(unit, form); }

    void startBall(const std::string& size)
    {
        form.edit1 = size;
        unit1::Button3Click(unit, form);
    }

    // Runs the ball and counts the ticks that break a rule, so that no assertion allocates inside a
    // measured run. The rules: X and Z move by their steps, the steps stay 15 or -15, N and M stay,
    // and the corner stays between -15 (a step past 0) and a step past the larger of the limit and
    // the start at 390.
    int runTicks(int ticks)
    {
        int faults = 0;
        const std::int32_t n = unit.N;
        const std::int32_t m = unit.M;
        const std::int64_t highestX = std::max<std::int64_t>(wrap32(std::int64_t{form.Image1Width()} - n - 10), 390) + 15;
        const std::int64_t highestZ = std::max<std::int64_t>(wrap32(std::int64_t{form.Image1Height()} - n - 10), 390) + 15;
        for (int tick = 0; tick < ticks; ++tick) {
            const std::int32_t x = unit.X;
            const std::int32_t z = unit.Z;
            const std::int32_t dx = unit.DX;
            const std::int32_t dz = unit.DZ;
            unit1::Timer3Timer(unit, form);
            const bool moved = unit.X == wrap32(std::int64_t{x} + dx) && unit.Z == wrap32(std::int64_t{z} + dz);
            const bool steps = (unit.DX == 15 || unit.DX == -15) && (unit.DZ == 15 || unit.DZ == -15);
            const bool bounded = unit.X >= -15 && unit.X <= highestX && unit.Z >= -15 && unit.Z <= highestZ;
            const bool sizesKept = unit.N == n && unit.M == m;
            if (!(moved && steps && bounded && sizesKept) && faults++ == 0) {
                firstFault = "N = " + std::to_string(n) + ", tick " + std::to_string(tick) + ": X " + std::to_string(x)
                             + " -> " + std::to_string(unit.X) + ", Z " + std::to_string(z) + " -> " + std::to_string(unit.Z)
                             + ", DX " + std::to_string(unit.DX) + ", DZ " + std::to_string(unit.DZ);
            }
        }
        return faults;
    }

    // Whether a rejected text leaves the ball and both sizes as they were.
    bool rejectedTextChangesNothing(const std::string& text)
    {
        const Unit1 before = unit;
        form.edit1 = text;
        try {
            unit1::Button3Click(unit, form);
            return false;
        } catch (const EConvertError&) {
        }
        return unit.N == before.N && unit.M == before.M && unit.X == before.X && unit.Z == before.Z
               && unit.DX == before.DX && unit.DZ == before.DZ && form.running(false, false, true);
    }

    Unit1 unit;
    FakeForm form;
    std::string firstFault;
};

TEST_F(BallSoakTest, AHundredThousandTicksWithChangingSizesKeepTheRulesAndTheHeap)
{
    // Warm-up: every size once, so that whatever the canvas keeps for a size is there already, and
    // one rejected text, since the first exception of a run sets up what unwinding needs.
    for (const Size& size : sizes) {
        startBall(size.text);
        runTicks(50);
    }
    rejectedTextChangesNothing("1e3");
    firstFault.reserve(256);
    // Reading the resident size allocates, so it comes before the heap's count here and after it below.
    const long residentBefore = residentPages();
    const std::size_t heapBefore = heapInUse();

    int faults = 0;
    int ticks = 0;
    int rejectionsThatChanged = 0;
    for (const Size& size : sizes) {
        startBall(size.text);
        faults += runTicks(size.ticks);
        ticks += size.ticks;
        // A text that is no number, typed while the ball runs, changes nothing.
        if (!rejectedTextChangesNothing("1e3"))
            ++rejectionsThatChanged;
    }

    const std::size_t heapAfter = heapInUse();
    const long residentAfter = residentPages();
    std::cout << "[ figures  ] " << ticks << " ticks: heap in use " << heapBefore << " -> " << heapAfter
              << " bytes, resident " << residentBefore << " -> " << residentAfter << " pages\n";
    EXPECT_EQ(faults, 0) << firstFault;
    EXPECT_EQ(rejectionsThatChanged, 0);
    EXPECT_EQ(heapAfter, heapBefore);
}

} // namespace
