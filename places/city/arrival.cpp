// The bus from the station stops in the city: the fare, then the city hub,
// from which the den, the club yard, the dealer and the arcade are reached.
#include <string>

#include "core/scenes.h"
#include "places/arcade/arcade.h"
#include "places/city/city.h"

namespace vorskala {

// A ticket pays the fare if the player has one; otherwise 8 marks do.
Scene cityArrival(Game& g) {
    PlayerState& s = g.state;
    g.console.clearScreen();
    if (s.busTickets >= 1) {
        --s.busTickets;
    } else if (!buy(s, 8)) {
        return notEnoughMoney;
    }
    return cityHub;
}

Scene cityHub(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.lives < 0) return gameOver;
    // Stays in force in the city's scenes until one of them sets another.
    c.setColor(9);
    c.printLine("█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█ "_cp);
    c.printLine(blocks(54));
    c.printLine("█peli = pelikaani                   █         █"_cp);
    c.printLine("█band = Suomen Bandidosin päämaja   ████████████"_cp);
    c.printText("█psy  = Psycho militaristi          █"_cp);
    c.printInt(s.lives);
    c.printLine("Elämää█"_cp);
    c.printText("█ i   = info                        █"_cp);
    c.printInt(s.money);
    c.printLine("MK  █"_cp);
    if (s.heroinBags > 0 || s.hashJoints > 0) c.printLine("█rau = rautatien torille            ████████"_cp);
    c.printLine("█pois = ALKUUN                      ████████████"_cp);
    c.printLine(blocks(37));
    // The prompt sits in the gap of the box's third line.
    c.moveCursor(3, 38);
    // "rau" opens the den whether or not its line is shown; the den itself
    // tells a player without drugs that there is nothing to use.
    return hubChoice(g, c.readLine(": "),
                  {
                      {"rau", drugDen},
                      {"band", clubYard},
                      {"psy", dealerMenu},
                      {"pois", yardHub},
                      {"peli", arcadeHall},
                  },
                  cityHub);
}

}  // namespace vorskala
