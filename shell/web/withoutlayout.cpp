// The program's variant without its stored layout, which the tests use for the start-up failure.
#include "shell/web/layoutreader.h"

std::optional<std::string_view> storedLayout(std::string_view)
{
    return std::nullopt;
}
