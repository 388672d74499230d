// The speaker of the machine the game runs on.
#pragma once

#include <memory>

#include "console/backend.h"

namespace vorskala {

// A speaker that opens its sound device only when asked, or with the first
// note if that comes sooner: reading the sound system's configuration costs
// the first screens nothing then.
class SystemSpeaker : public Speaker {
public:
    // Starts opening the device if nothing has yet; never waits for it.
    virtual void openDevice() = 0;
};

// The real speaker where a sound device can be opened, else a silent one that
// keeps the timing (always the silent one in a build without ALSA). Never fails.
std::unique_ptr<SystemSpeaker> makeSystemSpeaker(const Clock& clock);

}  // namespace vorskala
