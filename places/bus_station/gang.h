// The station's own scenes and the small helpers they share. Other districts
// need only bus_station.h.
#pragma once

#include <initializer_list>
#include <string_view>

#include "places/bus_station/bus_station.h"

namespace vorskala {

Scene gangQuestions(Game& game);
Scene powderOffer(Game& game);
Scene drugMenu(Game& game);
Scene infoTrade(Game& game);
Scene withdrawalDeath(Game& game);
Scene bombPuzzle(Game& game);
Scene gangAttack(Game& game);

// The station's own helpers, apart from the other districts' helpers of the
// same shape.
namespace station {

// Prints the lines below whatever is on screen.
void printLines(Console& c, std::initializer_list<std::string_view> lines);

// The usual outcome: the lines below whatever is on screen, a pause, then `next`.
Scene tell(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next);

}  // namespace station

}  // namespace vorskala
