/*
 * Turns timer firings and hot-key presses into handler calls. advance and catchHotKey only set
 * flags; poll moves those flags into the queue, or into pending while a trap is stopped, and then
 * serves the oldest entry. A trap is stopped while its own handler runs, so its new events wait.
 */
#include "console/traps.h"

#include <algorithm>

#include "console/screen.h"

namespace vorskala {

// For example, 2 seconds give 36 ticks, 3 give 55 and 5 give 91.
Nanos Traps::intervalOf(int seconds) {
    // 18 ticks a second plus seconds/5 rounded (a remainder of 3 or 4 rounds up).
    int ticks = 18 * seconds + (seconds + 2) / 5;
    return ticksToNanos(ticks);
}

void Traps::armTimer(int seconds, TrapHandler handler, Nanos now) {
    if (seconds < 1 || seconds > 86400) throw ConsoleFault{};
    // Arming sets the handler and restarts the countdown but leaves the trap's state alone.
    timer_.handler = std::move(handler);
    interval_ = intervalOf(seconds);
    nextFire_ = now + interval_;
}

void Traps::enableTimer(Nanos now) {
    switch (timer_.state) {
        case State::off:
            // Only a timer coming from off starts a full interval; one that was stopped kept
            // counting.
            if (interval_ > 0) nextFire_ = now + interval_;
            timer_.state = State::on;
            break;
        case State::stopped:
            timer_.state = State::on;
            if (timer_.pending) queue(Source::timer);
            break;
        case State::on:
            break;
    }
}

void Traps::advance(Nanos now) {
    if (timer_.state == State::off || interval_ <= 0 || now < nextFire_) return;
    // Several firings before a poll count as one; the count goes on from the
    // latest reload.
    Nanos missed = (now - nextFire_) / interval_;
    // With an interval of 10, a firing due at 100 and now at 125, missed is 2 and the next firing
    // is 130, past now.
    nextFire_ += (missed + 1) * interval_;
    timerFired_ = true;
}

Nanos Traps::nextTimerFire() const {
    if (timer_.state == State::off || interval_ <= 0) return kForever;
    return nextFire_;
}

void Traps::defineHotKey(std::uint8_t modifiers, std::uint8_t scanCode) {
    hotKeyDefined_ = true;
    hotMods_ = modifiers;
    hotScan_ = scanCode;
}

void Traps::armHotKey(TrapHandler handler) { hotKey_.handler = std::move(handler); }

void Traps::enableHotKey() {
    if (hotKey_.state == State::stopped && hotKey_.pending) queue(Source::hotKey);
    hotKey_.state = State::on;
}

bool Traps::catchHotKey(const KeyEvent& key) {
    if (!hotKeyDefined_ || hotKey_.state == State::off) return false;
    // Only keys with a PC code can be the one defined by scan code.
    if (key.kind != KeyEvent::Kind::character && key.kind != KeyEvent::Kind::special) return false;
    if (key.mods != hotMods_ || key.scan != hotScan_) return false;
    hotKeyPressed_ = true;
    return true;
}

void Traps::queue(Source s) {
    trap(s).pending = false;
    // A source is queued at most once, so repeated events before it is served merge.
    if (std::find(queue_.begin(), queue_.end(), s) == queue_.end()) queue_.push_back(s);
}

void Traps::poll(Nanos now) {
    advance(now);
    if (timerFired_) {
        // The flag is cleared whatever the state, so an event found with the trap off is dropped.
        timerFired_ = false;
        if (timer_.state == State::on) queue(Source::timer);
        else if (timer_.state == State::stopped) timer_.pending = true;
    }
    if (hotKeyPressed_) {
        hotKeyPressed_ = false;
        if (hotKey_.state == State::on) queue(Source::hotKey);
        else if (hotKey_.state == State::stopped) hotKey_.pending = true;
    }
    if (queue_.empty()) return;
    Source s = queue_.front();
    queue_.pop_front();
    Trap& t = trap(s);
    t.pending = false;
    // Set before the call: a handler that throws skips the code below, and the trap then remains
    // stopped until it is enabled.
    t.state = State::stopped;
    if (t.handler) {
        TrapHandler handler = t.handler;  // the handler may re-arm its own trap
        handler();                        // a transfer leaves from here
    }
    // If the handler enabled its trap itself, the state is already on and any pending event was
    // queued there.
    if (t.state == State::stopped) {
        t.state = State::on;
        if (t.pending) queue(s);
    }
}

}  // namespace vorskala
