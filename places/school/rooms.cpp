#include "places/school/rooms.h"

#include "console/numbers.h"

namespace vorskala {

void showLines(Console& c, std::initializer_list<std::string_view> lines) {
    c.clearScreen();
    for (std::string_view line : lines) c.printLine(line);
}

Scene tell(Game& g, std::initializer_list<std::string_view> lines, int seconds, Scene next, Effect effect) {
    showLines(g.console, lines);
    if (effect) effect(g.state);
    g.console.sleepSeconds(seconds);
    return next;
}

Scene bribe(Game& g, std::string_view before, std::string_view after, std::initializer_list<std::string_view> rest,
            int seconds, Scene next) {
    Console& c = g.console;
    c.clearScreen();
    const i16 amount = storeInt16(floorReal(c.randomUnit() * static_cast<float>(g.state.money)));
    c.printText(before);
    c.printInt(amount);
    c.printLine(after);
    for (std::string_view line : rest) c.printLine(line);
    g.state.money -= amount;
    c.sleepSeconds(seconds);
    return next;
}

}  // namespace vorskala
