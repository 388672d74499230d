// The music-string language and the sound queue's timing. The queue keeps the
// time model (when each note starts and when the queue runs dry); the Speaker
// only makes the sound, so the timing is the same with or without a device.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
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
    friend bool operator==(const MusicState&, const MusicState&) = default;
};

// String variables that a music string can play with "X name;": the name is a
// letter followed by letters, digits or dots, with an optional '$', and ends
// at a ';'. Names are stored in upper case (X a$; and X A$; are the same).
using MusicVariables = std::map<std::string, std::string, std::less<>>;

struct ParsedMusic {
    std::vector<Note> notes;  // notes and rests (frequency 0) in playing order
    // The first `foreground` notes were parsed in foreground mode: playMusic
    // waits until they have played, whatever the mode at the end.
    std::size_t foreground = 0;
};

// Parses a whole music string into notes and rests, updating `state` as the
// string's commands say. A fault anywhere throws ConsoleFault and leaves
// `state` as it was.
ParsedMusic parseMusic(std::string_view music, MusicState& state, const MusicVariables& variables = {});

// The pitch of semitone 0-11 (C to B) of octave 0-6, in Hz.
int notePitch(int octave, int semitone);

class SoundQueue {
public:
    // Notes the queue holds at once: a background tune longer than this
    // waits for room before playMusic returns.
    static constexpr std::size_t kCapacity = 32;
    // The longest tone, in ticks (about an hour).
    static constexpr double kMaxToneTicks = 65535;
    // Music queued this soon after the queue ran dry starts where it ran dry:
    // more than a wake-up's lateness (a browser's timers: a few ms), less
    // than any pause a scene makes between tunes.
    static constexpr Nanos kBackToBack = 20'000'000;

    explicit SoundQueue(Speaker& speaker);

    // Queues the string's notes after what is already queued and returns the
    // clock time at which playMusic may return: the end of the queue in
    // foreground mode, `now` in background mode (or later while the queue is
    // full).
    Nanos playMusic(std::string_view music, Nanos now);
    // When a tone may be queued: in foreground mode, once the queue is empty;
    // in background mode, once it has room.
    Nanos toneStart(Nanos now) const;
    // Checks a tone's arguments (frequency 37-32767, ticks 0-kMaxToneTicks): ConsoleFault.
    static void checkTone(int frequency, double ticks);
    // Queues one tone; a duration of 0 stops the sound.
    void tone(int frequency, double ticks, Nanos now);
    // Silences the speaker and drops the queue.
    void stop(Nanos now);

    // The text that "X name;" plays.
    void setVariable(std::string_view name, std::string text);

    // Clock time at which the last queued note ends.
    Nanos busyUntil() const { return end_; }
    const MusicState& state() const { return state_; }

private:
    // Appends one note when there is room for it (at or after `at`); returns
    // the time it was queued.
    Nanos append(const Note& note, Nanos at);
    // The time at or after `at` at which the queue has room for one more note.
    Nanos roomAt(Nanos at) const;

    Speaker& speaker_;
    MusicState state_;
    MusicVariables variables_;
    Nanos end_ = 0;
    std::deque<Nanos> noteEnds_;  // end times of the queued notes, for the queue's room
};

}  // namespace vorskala
