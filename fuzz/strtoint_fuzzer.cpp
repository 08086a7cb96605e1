// StrToInt on arbitrary bytes against a second parser written apart from it: the same value or the same
// rejection, and a rejection's message always quotes the text exactly.

#include "modes/errors.h"
#include "modes/strtoint.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr std::size_t MaxLength = 255;

// The accepted forms, one step at a time, with the standard library's from_chars doing the
// arithmetic: the value of text, or nothing when a rule rejects it. Written apart from the program's
// own loop on purpose: it checks the characters first and converts afterwards.
std::optional<std::int32_t> referenceValue(std::string_view text)
{
    // The length, whatever the text holds.
    if (text.empty() || text.size() > MaxLength)
        return std::nullopt;

    // Leading spaces and tabs only.
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start);

    // One sign.
    const bool negative = rest.front() == '-';
    if (negative || rest.front() == '+')
        rest.remove_prefix(1);

    // One prefix; "0x" is tried before the one-character ones.
    int base = 10;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.starts_with('%')) {
        base = 2;
        rest.remove_prefix(1);
    } else if (rest.starts_with('&')) {
        base = 8;
        rest.remove_prefix(1);
    }

    // At least one digit, and nothing but digits of the base.
    const std::string_view digits = base == 2   ? "01"
                                    : base == 8 ? "01234567"
                                    : base == 10 ? "0123456789"
                                                 : "0123456789ABCDEFabcdef";
    if (rest.empty() || rest.find_first_not_of(digits) != std::string_view::npos)
        return std::nullopt;

    // Leading zeros go, but the last digit stays, so from_chars sees a short number.
    const std::size_t firstNonZero = rest.find_first_not_of('0');
    rest = firstNonZero == std::string_view::npos ? rest.substr(rest.size() - 1) : rest.substr(firstNonZero);

    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    // More than 64 bits is beyond every bound.
    if (error == std::errc::result_out_of_range)
        return std::nullopt;
    if (error != std::errc{} || end != rest.data() + rest.size())
        std::abort();   // only digits are left, so from_chars must read them all

    // Decimal keeps to the signed range; the other bases fill 32 bits, read as signed, then negated.
    if (base == 10) {
        if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
            return std::nullopt;
        const auto value = static_cast<std::int64_t>(magnitude);
        return static_cast<std::int32_t>(negative ? -value : value);
    }
    if (magnitude > 0xFFFFFFFFu)
        return std::nullopt;
    const std::int64_t bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    // -(-2^31) is 2^31, which wraps back to -2^31 as 32 bits do.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -bits : bits));
}

// Prints the text byte by byte, so that blanks and NUL bytes can be seen.
void printText(std::string_view text)
{
    std::fprintf(stderr, "text (%zu bytes):", text.size());
    for (const char c : text)
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
}

std::string describe(const std::optional<std::int32_t>& value)
{
    return value ? std::to_string(*value) : "a rejection";
}

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "StrToInt: %s\n", what);
    printText(text);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = referenceValue(text);
    std::optional<std::int32_t> actual;
    // Any other exception escapes and ends the run as a finding.
    try {
        actual = StrToInt(text);
    } catch (const EConvertError& error) {
        // The whole message, NUL bytes included, quotes the text exactly.
        const std::string message = '"' + text + "\" is an invalid integer";
        if (error.Message() != message)
            fail("the message does not quote the text exactly", text);
    }
    if (actual != expected) {
        std::fprintf(stderr, "StrToInt gives %s, the second parser %s\n", describe(actual).c_str(),
                     describe(expected).c_str());
        fail("the result differs from the second parser's", text);
    }
    return 0;
}
