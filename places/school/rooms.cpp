/*
 * Shared body for bribe scenes: the caller supplies the texts, the pause and the scene that
 * follows.
 */
#include "places/school/rooms.h"

#include "console/numbers.h"

namespace vorskala {

Scene bribe(Game& g, std::string_view before, std::string_view after, std::initializer_list<std::string_view> rest,
            int seconds, Scene next) {
    Console& c = g.console;
    c.clearScreen();
    // Rolled once and kept, so the sum shown is the sum taken.
    const i16 amount = storeInt16(roll(c, g.state.money));
    c.printText(before);
    c.printInt(amount);
    c.printLine(after);
    for (std::string_view line : rest) c.printLine(line);
    g.state.money -= amount;
    c.sleepSeconds(seconds);
    return next;
}

}  // namespace vorskala
