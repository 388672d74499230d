// Printing a block of lines, one printLine each, for the district's scenes.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace vorskala {

inline void printLines(Console& c, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) c.printLine(line);
}

}  // namespace vorskala
