#include "modes/strtoint.h"

#include "modes/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

// A row is the entry's text and the value it gives, or no value when it is rejected.
struct StrToIntCase {
    std::string text;
    std::optional<std::int32_t> value;
};

// Names a failing row by its text, escaped, rather than by its bytes.
void PrintTo(const StrToIntCase& row, std::ostream* os)
{
    *os << ::testing::PrintToString(row.text);
}

class StrToIntTest : public ::testing::TestWithParam<StrToIntCase> {};

TEST_P(StrToIntTest, ParsesOrRejects)
{
    // Plain references, not a structured binding, which the lambda below could not capture with
    // clang 14 (emscripten's compiler).
    const std::string& text = GetParam().text;
    const std::optional<std::int32_t>& value = GetParam().value;
    if (value) {
        EXPECT_EQ(StrToInt(text), *value);
    } else {
        // The message quotes the text whole, NUL bytes and what follows them included.
        const std::string message = '"' + text + "\" is an invalid integer";
        EXPECT_THAT([&] { StrToInt(text); },
                    ::testing::Throws<EConvertError>(::testing::Property(&EConvertError::Message, message)));
    }
}

const std::vector<StrToIntCase> rows = {
    // Decimal, the four prefixes and the usual mistakes.
    {"100", 100}, {"  100", 100}, {"+7", 7}, {"007", 7}, {"0", 0},
    {"0x1F", 31}, {"$1f", 31}, {"%101", 5}, {"&17", 15}, {"$FFFFFFFF", -1}, {"-$10", -16},
    {"", {}}, {" ", {}}, {"-", {}}, {"+", {}}, {"$", {}}, {"x", {}}, {"X", {}}, {"0X", {}},
    {"%", {}}, {"&", {}}, {"100 ", {}}, {"12.5", {}}, {"1,000", {}}, {"1e3", {}}, {"abc", {}},
    {"2147483648", {}},

    // Only leading spaces and tabs are skipped; a blank anywhere else rejects.
    {"\t\t42", 42}, {"\t 5", 5}, {" \t-5", -5}, {"\t", {}}, {"5\t", {}}, {"\n5", {}},
    {"\r5", {}}, {"5 5", {}}, {"- 5", {}}, {"$ 5", {}}, {"-\t5", {}},

    // One sign, then one prefix, in that order.
    {"-0", 0}, {"+0", 0}, {"000", 0}, {"$0", 0}, {"0x0", 0}, {"-x10", -16}, {"X1f", 31},
    {"0X10", 16}, {"+$A", 10}, {"-%1", -1}, {"$-1", {}}, {"+-5", {}}, {"--5", {}}, {"$$5", {}},
    {"0xx5", {}}, {"x$5", {}},
    // "0x" is a whole prefix, so alone it leaves no digit; "00x5" has no prefix, and zeros do not make one.
    {"0x", {}}, {"-0x", {}}, {"00x5", {}}, {"0$5", {}},

    // Every remaining character must be a digit of the base.
    {"&8", {}}, {"&7", 7}, {"%2", {}}, {"$G", {}}, {"$g", {}}, {"1A", {}}, {"0x1F ", {}},

    // Decimal keeps to the signed range.
    {"2147483647", Max}, {"+2147483647", Max}, {"-2147483648", Min}, {"00000000002147483647", Max},
    {"-2147483649", {}}, {"4294967295", {}}, {"4294967296", {}}, {"99999999999999999999999999", {}},

    // The other bases use all 32 bits, taken as signed and then negated, wrapping as 32 bits do.
    {"$7FFFFFFF", Max}, {"$80000000", Min}, {"-$80000000", Min}, {"-$FFFFFFFF", 1},
    {"$0000000FFFFFFFF", -1}, {"$100000000", {}}, {"$" + std::string(40, 'F'), {}},
    {"%" + std::string(32, '1'), -1}, {"%1" + std::string(32, '0'), {}},
    {"&37777777777", -1}, {"&40000000000", {}},

    // The length limit counts every byte, leading blanks included, and the message quotes them all.
    {std::string(254, '0') + "7", 7}, {std::string(255, '0') + "7", {}},
    {std::string(254, ' ') + "7", 7}, {std::string(255, ' ') + "7", {}},

    // Bytes that are no digits: NUL and the bytes of non-ASCII characters.
    {std::string("1\0" "2", 3), {}}, {std::string("\0" "5", 2), {}}, {std::string("5\0", 2), {}},
    {"\xC2\xBD", {}}, {"\xEF\xBC\x95", {}}, {"\xC2\xA0" "5", {}}, {"5\xB0", {}}, {"\xFF", {}},
};

INSTANTIATE_TEST_SUITE_P(Entries, StrToIntTest, ::testing::ValuesIn(rows));

} // namespace
