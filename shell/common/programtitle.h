#pragma once

#include <string>
#include <string_view>

// The program file's name without its directory and without its last extension: the application's
// title. Both kinds of path separator and a drive's colon end the directory.
std::string TitleFromProgramPath(std::string_view path);
