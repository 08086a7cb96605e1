#include "modes/strtoint.h"

#include "modes/errors.h"

#include <string>

namespace {

constexpr std::size_t MaxLength = 255;

// Throws the conversion error for text, quoting it whole, blanks and all.
[[noreturn]] void reject(std::string_view text)
{
    throw EConvertError('"' + std::string(text) + "\" is an invalid integer");
}

// Returns c's value as a digit of base, or -1 when it is none.
int digitValue(char c, unsigned base)
{
    // Plain range tests, since <cctype> is undefined for the negative chars of non-ASCII bytes.
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < static_cast<int>(base) ? value : -1;
}

// Removes a base prefix from the front of rest and returns its base, 10 when there is none.
unsigned takeBase(std::string_view& rest)
{
    unsigned base = 10;
    std::size_t length = 1;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        length = 2;
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
    } else if (rest.starts_with('%')) {
        base = 2;
    } else if (rest.starts_with('&')) {
        base = 8;
    } else {
        length = 0;
    }
    rest.remove_prefix(length);
    return base;
}

} // namespace

std::int32_t StrToInt(std::string_view text)
{
    if (text.empty() || text.size() > MaxLength)
        reject(text);
    std::string_view rest = text;
    while (rest.starts_with(' ') || rest.starts_with('\t'))
        rest.remove_prefix(1);
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+'))
        rest.remove_prefix(1);
    const unsigned base = takeBase(rest);
    // Decimal text must fit the signed range; the other bases may fill all 32 bits.
    const std::uint64_t limit = base != 10 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    // Leading zeros add nothing to the value, so they need no pass of their own; what is left after
    // the prefix must simply be one or more digits ("0x", "$" and "-" alone are rejected here).
    if (rest.empty())
        reject(text);
    std::uint64_t value = 0;
    for (const char c : rest) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            reject(text);
        // Checked after every digit, so value stays below 2^37 and the next step cannot wrap.
        value = value * base + static_cast<unsigned>(digit);
        if (value > limit)
            reject(text);
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating in unsigned arithmetic wraps as the 32 bits do: -$80000000 stays -2147483648.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}
