// The speaker on the machine's sound device, through ALSA: a PcmSpeaker over
// an ALSA playback device. Nothing of ALSA is read until the speaker is
// prepared or its first note comes (reading ALSA's configuration costs
// milliseconds of CPU the first screens should not compete with), and the
// device is open only while a tune plays.
#pragma once

#include <string>

#include "console/tty/pcm_speaker.h"

namespace vorskala {

struct AlsaSpeakerOptions : PcmSpeakerOptions {
    std::string device = "default";
    // ALSA configuration text to find `device` in, in place of the system's
    // configuration (a test defines a device that writes to a file this way).
    std::string config;
};

// An ALSA playback device by name, mono S16 in the machine's byte order,
// opened without blocking (SND_PCM_NONBLOCK). Its messages are kept off
// standard error, which is the game's screen.
std::shared_ptr<PcmDevice> makeAlsaPcm(std::string device, std::string config = {});

class AlsaSpeaker : public PcmSpeaker {
public:
    explicit AlsaSpeaker(const Clock& clock, const AlsaSpeakerOptions& options = {})
        : PcmSpeaker(clock, makeAlsaPcm(options.device, options.config), options) {}
};

}  // namespace vorskala
