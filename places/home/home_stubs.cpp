// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/home/home.h"
#include "core/scenes.h"

namespace vorskala {

Scene grannyHouse(Game&) { return yardHub; }
Scene cinemaMenu(Game&) { return yardHub; }
Scene barEntrance(Game&) { return yardHub; }
Scene vavevFlat(Game&) { return yardHub; }
Scene shopCounter(Game&) { return yardHub; }
Scene cashMachine(Game&) { return yardHub; }

}  // namespace vorskala
