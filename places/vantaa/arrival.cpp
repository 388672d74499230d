// Arriving in Vantaa, the district's hub and its not-enough-money screen.
#include <string>

#include "core/scenes.h"
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

constexpr int kFare = 5;

}  // namespace

// The fare is always paid in money: bus tickets are for the city bus only.
Scene vantaaArrival(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    if (!buy(g.state, kFare)) return notEnoughMoney;
    c.sleepSeconds(2);
    return vantaaHub;
}

Scene vantaaHub(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.lives < 0) return gameOver;
    // Red stays in force in the Vantaa scenes until one of them sets another.
    c.setColor(4);
    c.printLine(blocks(49));
    c.printText("█Nouset dösästä pois Vantaan puolella█"_cp);
    c.printInt(s.lives);
    c.printLine("elämää█"_cp);
    c.printText("█Mitä teet?                          █"_cp);
    c.printInt(s.money);
    c.printLine("MK   █"_cp);
    c.printLine(blocks(49));
    c.printLine("█myyr = myyrmanni                   █         █"_cp);
    c.printLine("█ r   = R-kioski                    ███████████  "_cp);
    c.printLine("█ p   = punaisten lyhtyjen katu     █"_cp);
    c.printLine("█ i   = info                        █ "_cp);
    c.printLine("█pois = ALKUUN                      █ "_cp);
    c.printLine(blocks(37));
    c.moveCursor(5, 38);  // the gap of the "myyr" line
    return hubChoice(g, c.readLine(": "),
                  {
                      {"myyr", shoppingCentre},
                      {"r", kioskMenu},
                      {"p", redLightStreet},
                      {"pois", yardHub},
                  },
                  vantaaHub);
}

Scene vantaaNoMoney(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine("sul ei oo tarpeeks rahaa ");
    c.sleepSeconds(5);
    return vantaaHub;
}

}  // namespace vorskala
