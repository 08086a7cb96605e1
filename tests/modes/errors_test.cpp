#include "modes/errors.h"
#include "modes/strtoint.h"

#include <gtest/gtest.h>

namespace {

struct ReportCase {
    const char* message;
    const char* firstLine;
};

class ReportTextTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTextTest, AddsAFullStopUnlessThereIsOne)
{
    const auto& [message, firstLine] = GetParam();
    EXPECT_EQ(ExceptionReportText(message), std::string(firstLine)
                                                + "\n\nPress OK to ignore and risk data corruption."
                                                  "\nPress Cancel to kill the program.");
}

INSTANTIATE_TEST_SUITE_P(Messages, ReportTextTest, ::testing::Values(
    ReportCase{"\"abc\" is an invalid integer", "\"abc\" is an invalid integer."},
    ReportCase{"No timers available.", "No timers available."},
    ReportCase{"\"1.\" is an invalid integer", "\"1.\" is an invalid integer."},
    ReportCase{"", ""}));

// A NUL that the user typed stays in the report with everything after it, from the conversion on.
TEST(ReportTextTest, KeepsANulAndWhatFollowsIt)
{
    const std::string text("1\0" "2", 3);
    std::string message;
    try {
        StrToInt(text);
    } catch (const Exception& error) {
        message = error.Message();
    }
    const std::string quoted = std::string("\"1") + '\0' + "2\" is an invalid integer";
    EXPECT_EQ(message, quoted);
    EXPECT_EQ(ExceptionReportText(message),
              quoted + ".\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

} // namespace
