#include "console/tty/system_speaker.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#if VORSKALA_SOUND
#include "console/tty/alsa_speaker.h"
#endif

namespace vorskala {

namespace {

// What an AlsaSpeaker does when no device opens: it drops every note. The
// sound queue keeps the timing either way.
class SilentSpeaker : public SystemSpeaker {
public:
    void play(const Note&, Nanos) override {}
    void stop(Nanos) override {}
    void prepare() override {}
    bool shutDown() override { return true; }
};

// VORSKALA_SOUND=off: no sound device, no sound configuration read, no thread
// (a build without sound is silent anyway).
[[maybe_unused]] bool soundSwitchedOff() {
    const char* sound = std::getenv("VORSKALA_SOUND");
    return sound && std::string_view(sound) == "off";
}

}  // namespace

std::unique_ptr<SystemSpeaker> makeSystemSpeaker([[maybe_unused]] const Clock& clock) {
#if VORSKALA_SOUND
    // The system's default ALSA device; the speaker stays silent if it cannot be opened.
    if (!soundSwitchedOff()) return std::make_unique<AlsaSpeaker>(clock);
#endif
    return std::make_unique<SilentSpeaker>();
}

int endProcess(SystemSpeaker* speaker, int status) {
    if (!speaker || speaker->shutDown()) return status;
    // The thread still runs inside the device's code: the destructors of
    // static objects (the C++ library's, the sound library's) must not run
    // under it, and nothing may wait for it.
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace vorskala
