// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/bus_station/bus_station.h"
#include "core/scenes.h"

namespace vorskala {

Scene busStop(Game&) { return yardHub; }
Scene hashCountdown(Game&) { return yardHub; }
Scene heroinCountdown(Game&) { return yardHub; }

}  // namespace vorskala
