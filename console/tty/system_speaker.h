// The speaker of the machine the game runs on.
#pragma once

#include <memory>

#include "console/tty/alsa_speaker.h"

namespace vorskala {

// The real speaker on the system's default device; where no device can be
// opened it stays silent and keeps the timing. Never fails. Nothing is
// opened until openDevice() or the first note.
std::unique_ptr<AlsaSpeaker> makeSystemSpeaker(const Clock& clock);

}  // namespace vorskala
