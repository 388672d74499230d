// The tests' twins of the backends: a virtual clock that jumps straight to the
// next event, a terminal that plays a script of keys and keeps the frames it
// was shown, and a speaker that records what it was asked to play.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/backend.h"

namespace vorskala {

class VirtualClock : public Clock {
public:
    Nanos now() const override { return now_.load(std::memory_order_relaxed); }
    TimeOfDay timeOfDay() const override;
    void advanceTo(Nanos t) {
        if (t > now()) now_.store(t, std::memory_order_relaxed);
    }
    // The time of day at virtual time 0 (the generator reseeds from it).
    void setTimeOfDay(const TimeOfDay& t) { start_ = t; }

private:
    std::atomic<Nanos> now_{0};
    TimeOfDay start_{12, 0, 0, 0};
};

// Nothing more can happen before the script's time limit and no idle handler
// was given.
struct ScriptExhausted {};

class ScriptedTerminal : public Terminal {
public:
    explicit ScriptedTerminal(VirtualClock& clock) : clock_(clock) {}

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Nanos deadline) override;
    void beep() override { ++beeps_; }

    // A key that arrives at clock time `at` (not before the keys queued earlier).
    void push(const KeyEvent& key, Nanos at);
    // Time cannot pass beyond the limit; when the game would need it to, the
    // idle handler runs (it must add keys, raise the limit or throw).
    void setLimit(Nanos limit) { limit_ = limit; }
    Nanos limit() const { return limit_; }
    void onIdle(std::function<void(Nanos deadline)> handler) { idle_ = std::move(handler); }

    std::size_t pendingKeys() const { return script_.size(); }
    int beeps() const { return beeps_; }
    int presents() const { return presents_; }

private:
    struct Scripted {
        KeyEvent key;
        Nanos at;
    };
    VirtualClock& clock_;
    std::deque<Scripted> script_;
    Nanos limit_ = kForever;
    std::function<void(Nanos)> idle_;
    int beeps_ = 0;
    int presents_ = 0;
};

struct PlayedNote {
    Note note;
    Nanos start;
};

class RecordedSpeaker : public Speaker {
public:
    void play(const Note& note, Nanos start) override { notes_.push_back({note, start}); }
    void stop(Nanos at) override {
        stops_.push_back(at);
    }
    const std::vector<PlayedNote>& notes() const { return notes_; }
    const std::vector<Nanos>& stops() const { return stops_; }
    void clear() {
        notes_.clear();
        stops_.clear();
    }

private:
    std::vector<PlayedNote> notes_;
    std::vector<Nanos> stops_;
};

}  // namespace vorskala
