// The timer trap and the hot-key trap: off, on or stopped, each with a pending
// flag, and the two-entry event queue that pollEvents serves.
#pragma once

#include <deque>
#include <functional>

#include "console/backend.h"

namespace vorskala {

// A trap handler. It either returns (the interrupted scene goes on) or leaves
// by throwing a transfer to another scene.
using TrapHandler = std::function<void()>;

class Traps {
public:
    enum class State { off, on, stopped };
    enum class Source { timer, hotKey };

    // Timer. Intervals are whole seconds 1-86400, counted in ticks.
    static Nanos intervalOf(int seconds);
    void armTimer(int seconds, TrapHandler handler, Nanos now);
    void enableTimer(Nanos now);
    State timerState() const { return timer_.state; }
    // Brings the countdown up to `now`, setting the fired flag for events due.
    void advance(Nanos now);
    // The next firing of the countdown, or kForever while it does not count.
    Nanos nextTimerFire() const;
    // True when a firing has happened and the timer is on (a pause ends).
    bool timerFiredWhileOn() const { return timerFired_ && timer_.state == State::on; }

    // Hot key.
    void defineHotKey(std::uint8_t modifiers, std::uint8_t scanCode);
    void armHotKey(TrapHandler handler);
    void enableHotKey();
    State hotKeyState() const { return hotKey_.state; }
    // Takes the key if it is the hot key and the trap catches it (on or stopped).
    bool catchHotKey(const KeyEvent& key);

    // One poll: collect the events and run at most one handler.
    void poll(Nanos now);

private:
    struct Trap {
        State state = State::off;
        bool pending = false;
        TrapHandler handler;
    };
    Trap& trap(Source s) { return s == Source::timer ? timer_ : hotKey_; }
    void queue(Source s);

    Trap timer_;
    Trap hotKey_;
    Nanos interval_ = 0;
    Nanos nextFire_ = kForever;
    bool timerFired_ = false;
    bool hotKeyDefined_ = false;
    std::uint8_t hotMods_ = 0;
    std::uint8_t hotScan_ = 0;
    bool hotKeyPressed_ = false;
    std::deque<Source> queue_;
};

}  // namespace vorskala
