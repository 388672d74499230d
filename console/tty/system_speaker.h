// The speaker of the machine the game runs on.
#pragma once

#include <memory>

#include "console/backend.h"

namespace vorskala {

// The real speaker where a sound device can be opened, else a silent one that
// keeps the timing (always the silent one in a build without ALSA). Never fails.
std::unique_ptr<Speaker> makeSystemSpeaker(const Clock& clock);

}  // namespace vorskala
