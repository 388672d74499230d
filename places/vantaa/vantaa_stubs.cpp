// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/vantaa/vantaa.h"
#include "core/scenes.h"

namespace vorskala {

Scene vantaaArrival(Game&) { return yardHub; }

}  // namespace vorskala
