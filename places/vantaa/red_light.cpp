// The red-light street. Without a condom the deal arms the 35-second death,
// which then follows the player home and wherever they go next.
#include "core/scenes.h"
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

constexpr int kPriceWithCondom = 15;
constexpr int kPriceWithout = 20;
constexpr int kInfectionSeconds = 35;

Scene redLightDeal(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.condoms >= 1) {
        // The condom is not used up.
        if (!buy(s, kPriceWithCondom)) return vantaaNoMoney;
        c.printLine("aaaaaaahhh se teki hyvää"_cp);
        c.sleepSeconds(5);
        return vantaaHub;
    }
    c.clearScreen();
    if (!buy(s, kPriceWithout)) return vantaaNoMoney;
    c.printLine("aaaaaaahhh se teki hyvää"_cp);
    c.printLine("Mutta sinusta tuntuu jotenki kipeltä..."_cp);
    c.armTimerTrap(kInfectionSeconds, transferTo(timedDeath));
    c.enableTimerTrap();
    c.sleepSeconds(5);
    c.clearScreen();
    return yardHub;
}

}  // namespace

Scene redLightStreet(Game& g) {
    return keyLoop(g,
                   {"uhkea mustaan nahkahameeseen pukeutunut blondi ", " tarjoaa itseään sinulle. huolitko?"_cp,
                    "k = kyllä, e = en "_cp, ": "},
                   {{"k", redLightDeal}, {"e", vantaaHub}}, KeyPass::cleared);
}

}  // namespace vorskala
