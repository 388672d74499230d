// Silent stand-in until the sound device backend lands.
#include "console/tty/system_speaker.h"

namespace vorskala {

namespace {
class SilentSpeaker : public Speaker {
public:
    void play(const Note&, Nanos) override {}
    void stop(Nanos) override {}
};
}  // namespace

std::unique_ptr<Speaker> makeSystemSpeaker(const Clock&) { return std::make_unique<SilentSpeaker>(); }

}  // namespace vorskala
