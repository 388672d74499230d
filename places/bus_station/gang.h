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

}  // namespace vorskala
