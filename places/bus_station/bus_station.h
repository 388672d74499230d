// The bus station: the gang, its trade, the bomb and the attack.
#pragma once

#include "core/scene.h"

namespace vorskala {

Scene busStop(Game& game);
Scene hashCountdown(Game& game);
Scene heroinCountdown(Game& game);

}  // namespace vorskala
