// Stand-ins until this district is built: every entry leads back to the yard.
#include "places/school/school.h"
#include "core/scenes.h"

namespace vorskala {

Scene schoolDoor(Game&) { return yardHub; }
Scene teacherGone(Game&) { return yardHub; }

}  // namespace vorskala
