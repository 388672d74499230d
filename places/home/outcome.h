// Shapes the district's screens share: a block of lines, and an outcome that
// prints its lines, pauses and names the next scene.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/scene.h"

namespace vorskala {

inline void printLines(Console& c, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) c.printLine(line);
}

// Below whatever is on the screen.
inline Scene outcomeBelow(Game& g, std::initializer_list<std::string_view> lines, int seconds, Scene next) {
    printLines(g.console, lines);
    g.console.sleepSeconds(seconds);
    return next;
}

// On a cleared screen.
inline Scene outcome(Game& g, std::initializer_list<std::string_view> lines, int seconds, Scene next) {
    g.console.clearScreen();
    return outcomeBelow(g, lines, seconds, next);
}

}  // namespace vorskala
