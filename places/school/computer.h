// The school computer: its drives, the terminal program and the programs.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene driveC(Game& game);

}  // namespace vorskala
