#include "console/tty/system_speaker.h"

namespace vorskala {

std::unique_ptr<AlsaSpeaker> makeSystemSpeaker(const Clock& clock) { return std::make_unique<AlsaSpeaker>(clock); }

}  // namespace vorskala
