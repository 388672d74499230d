// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/arcade/arcade.h"
#include "core/scenes.h"

namespace vorskala {

Scene arcadeHall(Game&) { return yardHub; }

}  // namespace vorskala
