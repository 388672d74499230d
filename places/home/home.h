// The home district: the places reached straight from the yard.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene grannyHouse(Game& game);
Scene cinemaMenu(Game& game);
Scene barEntrance(Game& game);
Scene vavevFlat(Game& game);
Scene shopCounter(Game& game);
Scene cashMachine(Game& game);

}  // namespace vorskala
