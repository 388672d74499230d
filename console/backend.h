// The three seams between the console and the world: the terminal (screen and
// keyboard), the clock and the speaker. The real ones live in console/tty,
// the scripted twins for tests in console/scripted.
#pragma once

#include <cstdint>
#include <optional>

#include "console/keys.h"

namespace vorskala {

class Screen;

// Monotonic time in nanoseconds.
using Nanos = std::int64_t;
inline constexpr Nanos kForever = INT64_MAX;

// One clock tick is 1/18.2 second.
constexpr Nanos ticksToNanos(double ticks) { return static_cast<Nanos>(ticks * 1e10 / 182.0 + 0.5); }

struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
    virtual TimeOfDay timeOfDay() const = 0;
};

class Terminal {
public:
    virtual ~Terminal() = default;
    // Brings what the player sees in line with the screen model.
    virtual void present(const Screen& screen) = 0;
    // Returns the next key, waiting until `deadline` (clock time) at the most;
    // nullopt when the deadline passes first. A deadline not in the future only
    // collects what has already arrived. Never spins.
    virtual std::optional<KeyEvent> nextKey(Nanos deadline) = 0;
    // The console beep (a refused key).
    virtual void beep() = 0;
};

// One note of the sound queue: `frequency` Hz (0 = silence) sounding for
// `sounding` and then silent until `length` has passed.
struct Note {
    int frequency = 0;
    Nanos sounding = 0;
    Nanos length = 0;
    friend bool operator==(const Note&, const Note&) = default;
};

class Speaker {
public:
    virtual ~Speaker() = default;
    // Plays `note` starting at clock time `start` (after the notes before it).
    virtual void play(const Note& note, Nanos start) = 0;
    // Silences the speaker and drops what is queued (from clock time `at`).
    virtual void stop(Nanos at) = 0;
};

}  // namespace vorskala
