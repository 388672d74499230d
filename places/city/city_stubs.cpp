// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/city/city.h"
#include "core/scenes.h"

namespace vorskala {

Scene cityArrival(Game&) { return yardHub; }
Scene cityHub(Game&) { return yardHub; }

}  // namespace vorskala
