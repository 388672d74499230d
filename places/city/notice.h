// A message screen: the screen cleared, the lines, a pause, the next scene.
// The city and its arcade tell most of their outcomes this way.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/scene.h"

namespace vorskala {

inline Scene notice(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next) {
    Console& c = game.console;
    c.clearScreen();
    for (std::string_view line : lines) c.printLine(line);
    c.sleepSeconds(seconds);
    return next;
}

}  // namespace vorskala
