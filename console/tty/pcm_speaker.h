// A speaker that renders square waves on a thread of its own and hands them
// to a PCM playback device a little ahead of the console's clock, so every
// note sounds at the time the sound queue gave it. The device is behind a
// small interface (ALSA's in the game, a scripted one in the tests) and is
// held only while there is sound to make: it is opened when the first note
// of a tune is due and released after the silence that ends it, so the sound
// card can sleep while the game waits. The game never waits for the device;
// where it cannot be opened or is lost the speaker stays silent and tries
// again when a later tune starts (the timing lives in the sound queue).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "console/backend.h"
#include "console/tty/system_speaker.h"

namespace vorskala {

// What the device granted: frames a second, and the period and buffer in frames.
struct PcmFormat {
    int rate = 0;
    std::int64_t period = 0;
    std::int64_t buffer = 0;
};

// A mono S16 playback stream, as the speaker's thread uses it. Every call may
// block (a sound server that hangs): only that thread makes them. Errors are
// negative errno values.
class PcmDevice {
public:
    virtual ~PcmDevice() = default;
    // Reads what opening will need (a sound system's configuration) ahead of
    // the first open, without touching the device.
    virtual void load() {}
    // Opens the device at about `rate` frames a second with periods and a
    // buffer of about the given lengths; nullopt if it cannot be opened.
    virtual std::optional<PcmFormat> open(int rate, std::chrono::microseconds period,
                                          std::chrono::microseconds buffer) = 0;
    virtual int prepare() = 0;
    // Frames taken (fewer than given when the device is nearly full), -EAGAIN
    // when it is full, another negative errno on a failure.
    virtual std::int64_t write(std::span<const std::int16_t> frames) = 0;
    // Mends the stream after a failed write; negative where it cannot.
    virtual int recover(int error) = 0;
    // Frames the device holds before a frame written now sounds (0 if it cannot tell).
    virtual std::int64_t delay() = 0;
    // Forgets what the device holds, at once.
    virtual void drop() = 0;
    virtual void close() = 0;
};

struct PcmSpeakerOptions {
    int rate = 48000;  // frames a second asked for; the device may pick another
    // How far ahead of the clock paced samples go to the device: the device
    // then holds about this much sound, so what is handed over at t - lead
    // sounds at t. Where the notes are already known the speaker writes
    // further ahead, up to the device's buffer less a period, and wakes
    // that much less often.
    Nanos lead = 100'000'000;
    // Silence kept streaming after the last note, so that a note that comes
    // soon after (the next tone) plays on the same stream. After it the
    // device is released.
    Nanos linger = 150'000'000;
    // After a device failed to open or was lost, the next tune tries it
    // again, but never sooner than this after the failure.
    Nanos retry = 1'000'000'000;
    std::chrono::microseconds period{100'000};
    std::chrono::microseconds buffer{400'000};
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

class PcmSpeaker : public SystemSpeaker {
public:
    enum class Device { closed, opening, open, unavailable };

    PcmSpeaker(const Clock& clock, std::shared_ptr<PcmDevice> device, PcmSpeakerOptions options = {});
    ~PcmSpeaker() override;
    PcmSpeaker(const PcmSpeaker&) = delete;
    PcmSpeaker& operator=(const PcmSpeaker&) = delete;

    // The device is opened when the note is due (a lead ahead of its start),
    // or at once for a note due now, which then sounds once the device is
    // open (its start cut short by the time the opening took).
    void play(const Note& note, Nanos start) override;
    void stop(Nanos at) override;
    // Makes the thread and loads the device's configuration, if nothing has yet.
    void prepare() override;
    bool shutDown() override;

    // Opens the device once to see whether it opens (it is released again
    // at once if nothing is due) and waits at most `timeout`: open if it
    // opened, unavailable if not, opening if the time ran out first.
    Device waitForDevice(std::chrono::milliseconds timeout);
    // Waits at most `timeout` until nothing is queued, no stream runs and
    // the device is released; true if so.
    bool waitUntilQuiet(std::chrono::milliseconds timeout) const;

    Device device() const;
    int rate() const;  // frames a second of the last stream, 0 until a device opened
    std::vector<NoteTiming> timings() const;
    std::uint64_t framesWritten() const;
    // Streams begun again because the device ran dry or the thread fell behind.
    std::uint64_t restarts() const;

private:
    struct Shared;  // shared with the thread, which may outlive the speaker while a device hangs
    void startThread();
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace vorskala
