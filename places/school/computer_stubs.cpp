// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/school/computer.h"
#include "core/scenes.h"

namespace vorskala {

Scene driveC(Game&) { return yardHub; }

}  // namespace vorskala
