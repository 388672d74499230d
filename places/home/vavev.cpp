// Vavev's flat: a friend doing chin-ups. A firecracker knocks him out once
// and gives his ID card; a kick costs a life.
#include "core/scenes.h"
#include "core/tunes.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

constexpr i16 kRobbed = 2;  // vavevRobbed once the ID card is taken

Scene vavevTalk(Game& g) {
    return outcome(g, {"Vavev sepittää jotain paskaa mistä et saa selvää..."_cp, "jotan lähet menee..."_cp}, 7,
                   yardHub);
}

Scene vavevFaintsAgain(Game& g) {
    return outcome(
        g, {"Heität arskaa papateilla "_cp, "ja hän pyörtyy"_cp, "Kai sai tyydytystä tuosta pyörtymisestä..."_cp}, 9,
        yardHub);
}

Scene vavevFirecrackers(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.firecrackers <= 0) return noFirecrackers;
    if (s.vavevRobbed == kRobbed) return vavevFaintsAgain;
    --s.firecrackers;
    c.printLine("heität arskaa papateilla ja arska pyörtyy"_cp);
    c.printLine("ja ryöstät arskan henkkarit "_cp);
    s.vavevRobbed = kRobbed;
    ++s.idCards;
    c.sleepSeconds(9);
    return yardHub;
}

// Printed below the menu; the flat is drawn again even with lives below zero.
Scene vavevKick(Game& g) {
    Console& c = g.console;
    --g.state.lives;
    c.printLine("potkaiset arskaa ja menetät yhden elämän"_cp);
    scaleJingle(g);
    c.sleepSeconds(7);
    return vavevFlat;
}

}  // namespace

Scene vavevFlat(Game& g) {
    return menu(g,
                {
                    "           =======",
                    "           = o o =",
                    "           = --- =",
                    "           =======",
                    "             OOO  ",
                    "          =========",
                    "          =========",
                    "Näet Arskan juuri vetämässä leukoja mitä teet ?"_cp,
                    "pu = puhu arskalle",
                    "p = potkaista",
                    "pa = heitä papatteilla arskaa"_cp,
                    "pois = pihalle",
                },
                ": ", {{"p", vavevKick}, {"pa", vavevFirecrackers}, {"pois", yardHub}, {"pu", vavevTalk}},
                yardHub);  // an answer that matches nothing leaves the flat
}

}  // namespace vorskala
