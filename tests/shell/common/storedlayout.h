#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The program's own stored layout, as the build holds it.
inline std::string storedLayout()
{
    std::ifstream file(KRUHY_FORM1_LAYOUT, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stored layout with the first occurrence of `from` replaced by `to`.
inline std::string storedLayoutWith(const std::string& from, const std::string& to)
{
    std::string text = storedLayout();
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
