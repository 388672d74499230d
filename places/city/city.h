// The city trip.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene cityArrival(Game& game);
Scene cityHub(Game& game);

}  // namespace vorskala
