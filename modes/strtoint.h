#pragma once

#include <cstdint>
#include <string_view>

// Converts an entry's text to a signed 32-bit integer, or throws EConvertError with the message
// "<text>" is an invalid integer. Accepts leading blanks, one sign, a base prefix ($, x, X, 0x, 0X
// hexadecimal; % binary; & octal) and digits of that base; nothing may follow the digits.
std::int32_t StrToInt(std::string_view text);
