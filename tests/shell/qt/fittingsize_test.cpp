#include "shell/qt/fittingsize.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A caption of 16 letters of 0.6 em each, with 6 pixels of margin at each side, in a 132-pixel button:
// it fits up to 12 pixels, since 16 * 0.6 * 12 + 12 = 127.2 and at 13 pixels 136.8.
bool fitsTheButton(int pixels)
{
    return 16 * 0.6 * pixels + 12 <= 132;
}

struct FitCase {
    const char* name;
    int desired;
    int smallest;
    std::set<int> fitting;   // the sizes at which everything fits; empty: use fitsTheButton
    int expected;
};

class FittingSizeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittingSizeTest, TakesTheLargestSizeThatFitsNoLargerThanDesired)
{
    const FitCase& row = GetParam();
    std::set<int> asked;
    const int size = largestFittingSize(row.desired, row.smallest, [&](int pixels) {
        asked.insert(pixels);
        return row.fitting.empty() ? fitsTheButton(pixels) : row.fitting.count(pixels) > 0;
    });
    EXPECT_EQ(size, row.expected);
    // Only sizes between the least worth showing and the desired one are tried.
    for (const int pixels : asked) {
        EXPECT_LE(pixels, row.desired);
        EXPECT_GT(pixels, row.smallest);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FittingSizeTest, ::testing::Values(
    FitCase{"DesiredFits", 11, 6, {}, 11},
    FitCase{"LargestThatFitsIsDesired", 12, 6, {}, 12},
    FitCase{"OneSizeTooLarge", 13, 6, {}, 12},
    FitCase{"FarTooLarge", 40, 6, {}, 12},
    FitCase{"ALargerSizeFitsWhereTheNextSmallerDoesNot", 16, 6, {15, 13, 12}, 15},
    FitCase{"SkipsSeveralSizes", 16, 6, {9, 8}, 9},
    FitCase{"NothingFitsGivesTheSmallest", 16, 6, {3, 4}, 6},
    FitCase{"DesiredBelowTheSmallestStays", 5, 6, {}, 5},
    FitCase{"DesiredIsTheSmallest", 6, 6, {}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
