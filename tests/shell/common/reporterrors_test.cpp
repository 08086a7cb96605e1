#include "shell/common/reporterrors.h"

#include "modes/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* what;
    std::function<void()> handler;
    std::vector<std::string> reported;
};

class ReportErrorsTest : public ::testing::TestWithParam<EscapeCase> {};

// Whatever escapes a handler reaches the report as one message, and a handler that returns reports nothing.
TEST_P(ReportErrorsTest, HandsWhatEscapesToTheReport)
{
    std::vector<std::string> reported;
    reportErrors(GetParam().handler, [&](const std::string& message) { reported.push_back(message); });
    EXPECT_EQ(reported, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(Escapes, ReportErrorsTest, ::testing::Values(
    EscapeCase{"nothing", [] {}, {}},
    EscapeCase{"a conversion error", [] { throw EConvertError("\"abc\" is an invalid integer"); },
               {"\"abc\" is an invalid integer"}},
    // A NUL typed into an entry ends what() but not the program's own message.
    EscapeCase{"a message with a NUL", [] { throw EConvertError("\"a\0b\" is an invalid integer"s); },
               {"\"a\0b\" is an invalid integer"s}},
    EscapeCase{"a library's exception", [] { throw std::length_error("vector too long"); }, {"vector too long"}},
    EscapeCase{"something that is no exception", [] { throw 42; }, {"Unknown exception"}}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

} // namespace
