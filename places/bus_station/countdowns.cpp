// The withdrawal countdowns. Each firing of the timer uses up one dose; the
// handler re-arms the timer before it looks at what is left, so the countdown
// keeps going for the rest of the game.
#include "core/scenes.h"
#include "places/bus_station/gang.h"

namespace vorskala {


namespace {

Scene countdown(Game& g, i16 PlayerState::*doses, int seconds, Scene self) {
    Console& c = g.console;
    i16& left = g.state.*doses;
    left = static_cast<i16>(left - 1);
    c.armTimerTrap(seconds, transferTo(self));
    c.enableTimerTrap();
    if (left < 1) return withdrawalDeath;
    c.sleepSeconds(2);
    return yardHub;  // the interrupted scene is abandoned, in whatever district
}

}  // namespace

Scene hashCountdown(Game& g) { return countdown(g, &PlayerState::hashTimerCount, 29, hashCountdown); }

Scene heroinCountdown(Game& g) { return countdown(g, &PlayerState::heroinTimerCount, 59, heroinCountdown); }

// Printed below whatever the interrupted scene left on screen.
Scene withdrawalDeath(Game& g) {
    silenceTraps(g);
    return outcomeBelow(g, {"Kuolet huumeen puutoxeen ..."}, 5, gameOver);
}

}  // namespace vorskala
