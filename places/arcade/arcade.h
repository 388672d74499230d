// The city's arcade hall.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene arcadeHall(Game& game);

}  // namespace vorskala
