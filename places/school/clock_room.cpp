// The clock room: turn the school clock wrong, or smash its panel and face
// the teachers' fine.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

namespace {
// Offers two ways to tamper with the school clock and settles what each one costs. Turning it sets
// a flag in PlayerState and leads to the yard. Smashing it leads to a money test in clockSmash,
// which sends the player on to pay the fine or to the end of the game.
constexpr int kFine = 120;
}

Scene clockPanel(Game& g) {
    return menu(g,
                {
                    "Näet koulun kellon säätö taulun ja hämixen seittejä"_cp,
                    "kä = käännä kello väärään aikaan"_cp,
                    "ha = hajota kellon säätö taulu "_cp,
                    "pois = alkuun",
                },
                ": ",
                {
                    {"pois", yardHub},
                    {"kä"_cp, clockTurn},
                    {"ha", clockSmash},
                },
                clockPanel);
}

Scene clockTurn(Game& g) {
    // Set, not counted: turning it again changes nothing.
    return outcome(g, {"Käännät kellon väärään aikaan ja"_cp, "sinusta tuntuu hyvältä nyt ..."_cp}, 9, yardHub,
                [](PlayerState& s) { s.clockTurned = 1; });
}

Scene clockSmash(Game& g) {
    Console& c = g.console;
    showLines(c, {"Potkit kellon paskaxi ja samassa kuulet äänen ja kaadut maahan"_cp,
                  "Heräät maikkojen huoneessa ja he pyytävät sinulta 120mk ja jos"_cp,
                  "sinulla ei ole sen verran niin joudut vankilaan jossa sinut", "teloitetaan."});
    c.sleepSeconds(20);
    // Exactly 120 mk is enough and leaves 0, while 119 leads to prisonDeath.
    return g.state.money >= kFine ? finePaid : prisonDeath;
}

// Subtracts without testing the money itself, so it relies on clockSmash having checked the sum
// first; entered any other way, it could push money below zero.
Scene finePaid(Game& g) {
    return outcome(g, {"Sul on tarpeex rahaa joten maxat heille 120mk"}, 7, yardHub,
                [](PlayerState& s) { s.money -= kFine; });
}

Scene prisonDeath(Game& g) { return outcome(g, {"Sul ei oo tarpeex rahaa joten joudut vankilaan"}, 8, gameOver); }

}  // namespace vorskala
