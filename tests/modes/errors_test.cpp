#include "errors.h"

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

} // namespace
