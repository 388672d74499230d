// The game's one shared tune.
#pragma once

#include "core/scene.h"

namespace vorskala {

// Three rising C-major scales in octaves 0, 1 and 2, sixteenth notes, in the
// foreground. Leaves the length 16 and octave 2 set for later tunes.
void scaleJingle(Game& game);

}  // namespace vorskala
