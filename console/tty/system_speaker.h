// The speaker of the machine the game runs on.
#pragma once

#include <chrono>
#include <memory>

#include "console/backend.h"

namespace vorskala {

// A speaker that touches its sound device only while there is sound to make.
class SystemSpeaker : public Speaker {
public:
    // How long shutDown waits for the speaker's thread: the process must end
    // within a tenth of a second whatever the device does.
    static constexpr std::chrono::milliseconds kShutDownWait{50};

    // Gets ready to sound without opening the device (makes its thread, reads
    // the sound system's configuration), so that the first note comes sooner;
    // never waits. The first note does it too if nothing has yet.
    virtual void prepare() = 0;
    // Silences the speaker and ends its thread, waiting at most kShutDownWait.
    // False where the thread is still held inside the device (a frozen sound
    // server): it is then left behind, and the process must end without
    // running static destructors (endProcess).
    virtual bool shutDown() = 0;
};

// The real speaker where a sound device can be opened, else a silent one that
// keeps the timing (always the silent one in a build without ALSA or with the
// sound switched off by VORSKALA_SOUND=off, as on a server, whose players must
// not sound on its card). Never fails.
std::unique_ptr<SystemSpeaker> makeSystemSpeaker(const Clock& clock);

// The end of main: shuts the speaker down and returns `status` to be returned
// from main; where the speaker's thread is held in the device, flushes the
// standard streams and ends the process with `status` at once instead.
int endProcess(SystemSpeaker* speaker, int status);

}  // namespace vorskala
