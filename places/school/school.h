// The school: the door, the janitor, the principal, the computer class, the canteen.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene schoolDoor(Game& game);   // the yard's "ka"
Scene teacherGone(Game& game);  // the computer class once the teacher has left

}  // namespace vorskala
