#include "console/tty/system_speaker.h"

#include "console/tty/alsa_speaker.h"

namespace vorskala {

// The system's default ALSA device; the speaker stays silent if it cannot be opened.
std::unique_ptr<Speaker> makeSystemSpeaker(const Clock& clock) { return std::make_unique<AlsaSpeaker>(clock); }

}  // namespace vorskala
