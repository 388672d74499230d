// The Vantaa trip.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene vantaaArrival(Game& game);

}  // namespace vorskala
