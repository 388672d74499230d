// The school: the door, the janitor, the principal, the computer class, the canteen.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene schoolDoor(Game& game);
Scene teacherGone(Game& game);

}  // namespace vorskala
