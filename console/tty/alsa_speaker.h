// The speaker on the machine's sound device, through ALSA. Square waves are
// rendered on a thread of the speaker's own and handed to the device a little
// ahead of the console's clock, so every note sounds at the time the sound
// queue gave it. Opening the device happens on that thread too, and only
// when asked for or when the first note comes (reading ALSA's configuration
// costs milliseconds of CPU the first screens should not compete with):
// the game never waits for sound, and where no device can be opened the
// speaker just stays silent (the timing lives in the sound queue, not here).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/tty/system_speaker.h"

namespace vorskala {

struct AlsaSpeakerOptions {
    std::string device = "default";
    // ALSA configuration text to find `device` in, in place of the system's
    // configuration (a test defines a device that writes to a file this way).
    std::string config;
    int rate = 48000;  // frames a second asked for; the device may pick another
    // How far ahead of the clock samples go to the device: the device then
    // holds about this much sound, so what is handed over at t - lead sounds
    // at t.
    Nanos lead = 100'000'000;
    // Silence kept streaming after the last note, so that a note that comes
    // soon after (the next tone) plays on the same stream. A note that comes
    // too late for the silence already written opens a new stream at once.
    Nanos linger = 150'000'000;
};

// How a sounding note's first frame went to the device. Stream times are
// the clock times at which the stream's frames are due to sound.
struct NoteTiming {
    Nanos scheduled = 0;  // the note's start on the console's clock
    Nanos placed = 0;     // stream time of its first frame
    Nanos writeFrom = 0;  // stream time of the first frame of the write that carried it
    Nanos handed = 0;     // clock time of that write (about `lead` before writeFrom)
    Nanos sounds = 0;     // when the device's own delay says the note's first frame sounds
    bool opening = false;  // in the first `lead` of a stream, which goes over at once as it opens
};

class AlsaSpeaker : public SystemSpeaker {
public:
    enum class Device { closed, opening, open, unavailable };

    explicit AlsaSpeaker(const Clock& clock, AlsaSpeakerOptions options = {});
    ~AlsaSpeaker() override;
    AlsaSpeaker(const AlsaSpeaker&) = delete;
    AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

    // A note opens the device if nothing has yet; it then sounds once the
    // device is open (its start cut short by the time the opening took).
    void play(const Note& note, Nanos start) override;
    void stop(Nanos at) override;

    // Starts opening the device (on the speaker's thread), if nothing has yet.
    void openDevice() override;
    // Starts opening the device and waits at most `timeout` for it to be
    // opened or found missing.
    Device waitForDevice(std::chrono::milliseconds timeout);
    // Waits at most `timeout` until nothing is queued and no stream runs;
    // true if so.
    bool waitUntilQuiet(std::chrono::milliseconds timeout) const;

    int rate() const;  // frames a second in use, 0 until the device is open
    std::vector<NoteTiming> timings() const;
    std::uint64_t framesWritten() const;
    // Streams begun again because the device ran dry or the thread fell behind.
    std::uint64_t restarts() const;

private:
    struct Shared;  // shared with the thread, which may outlive the speaker while a device hangs in its open
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace vorskala
