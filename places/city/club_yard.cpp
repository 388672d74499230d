// The motorcycle club's yard: raking it (the pistol caps lie to the west, a
// mine to the east), asking to join, and fighting the bandits for money.
#include "console/numbers.h"
#include "core/scenes.h"
#include "places/city/city.h"

namespace vorskala {

namespace {

void rakedHours(Console& c, int hours) {
    c.printText("Haravoit");
    c.printInt(static_cast<i16>(hours));
    c.printLine("tuntia ");
    c.printLine("No tulipa kuitenki haravoitua");
}

Scene joinRequest(Game& g) {
    return outcome(g,
                  {
                      "kysyt voisitko päästä kerhon jäseneksi mutta "_cp,
                      "kun kerhon presidentti kysyy hoodeesi mallia "_cp,
                      "ja kerrot että sinulla on pappa-tunturi vm.74 "_cp,
                      " hän käskee sinun PAINUA VITTUUN (miksi ihmeessä)"_cp,
                  },
                  9, clubYard);
}

Scene rakeEast(Game& g) {
    return outcome(g,
                  {
                      "Siivoessasi maata löydät miinan viritetyn miinan"_cp,
                      "Yrität astua varovaisesti pois mutta miina räjäyttää"_cp,
                      "Sinut palasixi...",
                      "That was your end",
                  },
                  9, gameOver);
}

// Caps come only in tens here (and go in tens at the pawnshop), so the count
// is 0 or 10 in play: the first raking finds them, a later one finds nothing.
Scene rakeWest(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    for (int hour = 1; hour <= 5; ++hour) {
        c.clearScreen();
        if (s.pistolCaps > 1) rakedHours(c, hour);
        if (s.pistolCaps == 0) {
            c.printLine("lakaistessasi heidän pihaansa näet kourallisen pistoolin-"_cp);
            c.printLine(" nalleja");
        }
        c.sleepSeconds(1);
    }
    if (s.pistolCaps == 10) return cityHub;
    s.pistolCaps = static_cast<i16>(s.pistolCaps + 10);
    c.sleepSeconds(9);
    return clubYard;
}

Scene rakeSouth(Game& g) {
    Console& c = g.console;
    for (int hour = 1; hour <= 10; ++hour) {
        c.clearScreen();
        rakedHours(c, hour);
        c.sleepSeconds(5);
    }
    c.sleepSeconds(3);
    return cityHub;
}

Scene rakeNorth(Game& g) {
    return outcome(g, {"Haravoit 5 tuntia no pää asia että löysit 1mk"_cp}, 6, cityHub,
                   [](PlayerState& s) { s.money = static_cast<i16>(s.money + 1); });
}

// One side's blow: the bandit loses a roll of 0 to banditDamage-1 lives, then
// the player a roll of 0-5, both from a fresh reseed.
void blow(Game& g, int banditDamage) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.reseedFromClock();
    const float toBandit = roll(c, banditDamage);
    const float toPlayer = roll(c, 6);
    s.banditLives = storeInt16(s.banditLives - static_cast<double>(toBandit));
    s.lives = storeInt16(s.lives - static_cast<double>(toPlayer));
}

Scene fistRound(Game& g) {
    blow(g, 3);
    return banditFight;
}

// The knife's round is always followed by a fist round, whatever it did.
Scene knifeRound(Game& g) {
    blow(g, 6);
    return fistRound(g);
}

// The screen is not cleared: the verdict is read under the fight.
Scene playerSlain(Game& g) {
    return outcomeBelow(g,
                        {"bandiitti halkaisee kallosi kirveellä, tökkää veitsen "_cp,
                         " aortan läpi ja polkee sinut viemärin kannesta läpi."_cp},
                        5, gameOver);
}

// The first fight is six bandits in a row; the count is never reset, so every
// later fight is one bandit. The pay comes after the sixth and every later kill.
Scene banditSlain(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    constexpr int kGang = 6;
    c.printLine("tapoit Bandiidin");
    ++s.banditsKilled;
    const bool more = s.banditsKilled < kGang;
    if (more) c.printLine("UUSI bandiidi tulee kimppuusi...");
    s.banditLives = 2;
    c.sleepSeconds(5);
    if (more) return banditFight;
    c.sleepSeconds(5);
    c.printLine("Otit kuolleilta bandiideilta 10mk ");
    s.money = static_cast<i16>(s.money + 10);
    return cityHub;
}

}  // namespace

Scene clubYard(Game& g) {
    return menu(g,
                {
                    "näet kilven jossa lukee trespassers will be SHOT"_cp,
                    " and survivors will be shot AGAIN",
                    "erä = mene ottamaan erää bandiitin kanssa(papaatein tai nyrkein) "_cp,
                    "työ = tarjoudu haravoimaan heidän pihansa ILMAISEKSI"_cp,
                    "il = tarjoudu JÄSENEKSI"_cp,
                    "pois = HESAN alkuun",
                },
                ": ", {{"pois", cityHub}, {"erä"_cp, banditFight}, {"työ"_cp, rakeMenu}, {"il", joinRequest}},
                clubYard);
}

Scene rakeMenu(Game& g) {
    return menu(g, {"Mistä haravoit pihan?"_cp, "i = itä"_cp, "l = länsi"_cp, "e = etelä"_cp, "p = pohjoinen"},
                ": ", {{"i", rakeEast}, {"l", rakeWest}, {"e", rakeSouth}, {"p", rakeNorth}}, rakeMenu);
}

// The deaths are looked at only after the answer, the player's first: there
// is no way out of the fight but one side's death.
Scene banditFight(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    showLines(c, {"", ""});
    c.printText("Bandiitti:");
    c.printInt(s.banditLives);
    c.printLine("▓lives"_cp);
    c.printText("You:");
    c.printInt(s.lives);
    c.printLine("▒lives"_cp);
    printLines(c, {"", "p = lyö puukolla"_cp, "h = lyö"_cp});
    const std::string answer = c.readLine(": ");
    if (s.lives < 1) return playerSlain;
    if (s.banditLives < 1) return banditSlain;
    return choose(answer, {{"p", knifeRound}, {"h", fistRound}}, banditFight);
}

}  // namespace vorskala
