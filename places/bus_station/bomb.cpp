// Arming the bomb, the only way to win, and the firecracker attack that opens
// the two bus trips.
#include <algorithm>
#include <array>

#include "core/scenes.h"
#include "places/bus_station/gang.h"
#include "places/city/city.h"
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

struct BombPart {
    i16 PlayerState::*field;
    std::string_view missing;  // its line in the list of what is still needed
};

// In the order the question numbers them (1 = battery ... 6 = pen).
const std::array<BombPart, 6> kParts = {{
    {&PlayerState::batteries, "patteri"},
    {&PlayerState::wires, "kasa johtoja"},
    {&PlayerState::powderBags, "N110 ruutia"},
    {&PlayerState::pistolCaps, "pistoolin nalleja"},
    {&PlayerState::pipes, "putki"},
    {&PlayerState::pens, "kynä"_cp},
}};

bool lacks(const PlayerState& s, const BombPart& part) { return s.*(part.field) < 1; }

Scene missingParts(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    printLines(c, {"Sul ei oo tarpeex roinia pommin rakentamisexi!!", "hanki nämä tarvittavat roinat viel:"_cp});
    for (const BombPart& part : kParts)
        if (lacks(g.state, part)) c.printLine(part.missing);
    c.sleepSeconds(9);
    return yardHub;
}

Scene wrongPowder(Game& g) {
    return outcome(g, {"Ostit väärää ruutia ja se räjähti sinun "_cp, "silmillesi "}, 9, gameOver);
}

// One throw per pass; an unknown answer throws another without looking at
// what is left, so the count can go below zero.
Scene firecrackerThrow(Game& g) {
    Console& c = g.console;
    g.state.firecrackers = static_cast<i16>(g.state.firecrackers - 1);
    printLines(c, {
                      "heität KARMO jengiä papateilla"_cp,
                      "he pyörtyvät kauhusta "_cp,
                      "valitse nyt minne menet",
                      "he   = HESAAN 8mk tai yksi bussi lippu",
                      "va   = VANTAALLE 5mk tai yksi bussi lippu",
                      "pois = ALKUUN",
                  });
    return choose(c.readLine(": "), {{"he", cityArrival}, {"va", vantaaArrival}, {"pois", yardHub}}, firecrackerThrow);
}

}  // namespace

// Every entry is an attempt, and the third of the game is always lost to the gang.
Scene bombPuzzle(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    s.assemblyTries = static_cast<i16>(s.assemblyTries + 1);
    if (s.assemblyTries == 3) {
        return outcome(g, {"Jengi huomaa sinut ja ajaa sinut pois", "yritä myöhemmin uudelleen virittää pommia!!"_cp}, 9,
                       yardHub);
    }
    // The wrong powder goes off only once battery and wires are joined.
    if (lacks(s, kParts[0]) || lacks(s, kParts[1])) return missingParts;
    if (s.powderBags == -1) return wrongPowder;
    if (std::any_of(kParts.begin(), kParts.end(), [&](const BombPart& p) { return lacks(s, p); })) return missingParts;
    printLines(c, {
                      "Missä järjestyxessä liität osaset"_cp,
                      "yhteen?",
                      " 1 = patteri",
                      " 2 = johdot",
                      " 3 = ruuti",
                      " 4 = nallit",
                      " 5 = putki",
                      " 6 = kynä"_cp,
                      "ESIMERKKI : 15324",
                  });
    // The joining order the militaria dealer sells. Nothing is used up: the game ends.
    return choose(c.readLine(":"), {{"321068", winScreen}}, bombPuzzle);
}

Scene gangAttack(Game& g) {
    g.console.clearScreen();
    if (g.state.firecrackers <= 0) return noFirecrackers;
    return firecrackerThrow;
}

}  // namespace vorskala
