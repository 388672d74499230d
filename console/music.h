// The music-string language and the sound queue's timing. The queue keeps the
// time model (when each note starts and when the queue runs dry); the Speaker
// only makes the sound, so the timing is the same with or without a device.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace vorskala {

struct MusicState {
    enum class Articulation { normal, legato, staccato };
    int tempo = 120;
    int octave = 4;
    int length = 4;
    Articulation articulation = Articulation::normal;
    bool background = false;
};

// Parses a whole music string into notes and rests, updating `state` as the
// string's commands say. A fault anywhere throws ConsoleFault and leaves
// `state` as it was.
std::vector<Note> parseMusic(std::string_view music, MusicState& state);

class SoundQueue {
public:
    explicit SoundQueue(Speaker& speaker);

    // Queues the string's notes after what is already queued and returns the
    // clock time at which playMusic may return: the end of the queue in
    // foreground mode, `now` in background mode (or later while the queue is
    // full).
    Nanos playMusic(std::string_view music, Nanos now);
    // When a tone may be queued: in foreground mode, once the queue is empty.
    Nanos toneStart(Nanos now) const;
    // Checks a tone's arguments (frequency 37-32767, ticks >= 0): ConsoleFault.
    static void checkTone(int frequency, double ticks);
    // Queues one tone; a duration of 0 stops the sound.
    void tone(int frequency, double ticks, Nanos now);
    void stop(Nanos now);

    // Clock time at which the last queued note ends.
    Nanos busyUntil() const { return end_; }
    const MusicState& state() const { return state_; }

private:
    Speaker& speaker_;
    MusicState state_;
    Nanos end_ = 0;
    std::deque<Nanos> noteEnds_;  // end times of the queued notes, for the queue's room
};

}  // namespace vorskala
