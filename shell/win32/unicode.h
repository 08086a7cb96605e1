#pragma once

#include <string>
#include <string_view>

// The program's texts are UTF-8 and the window system's are UTF-16; these convert between the two.
std::wstring toUtf16(std::string_view text);
std::string toUtf8(std::wstring_view text);

// A text for a control that shows several lines: each line feed becomes the carriage return and line
// feed that a multi-line control breaks at, and a NUL, which would end the text, shows as U+2400.
std::wstring toDisplayedLines(std::string_view text);
