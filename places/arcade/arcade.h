// The city's arcade hall: the number game and the fruit machine.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene arcadeHall(Game& game);
Scene numberGame(Game& game);
Scene stakeChoice(Game& game);

}  // namespace vorskala
