/*
 * Runs the terminal on virtual time: waiting for a key moves the clock to the key's time or the
 * deadline instead of sleeping.
 */
#include "console/scripted/scripted.h"

#include <algorithm>

namespace vorskala {

TimeOfDay VirtualClock::timeOfDay() const {
    long long hundredths = (((start_.hours * 60LL + start_.minutes) * 60 + start_.seconds) * 100 + start_.hundredths) +
                           now() / 10'000'000;
    // Wraps past midnight: a start of 23:59:59.99 plus 10 ms reads 0:00:00.00.
    hundredths %= 24LL * 3600 * 100;
    TimeOfDay t;
    t.hundredths = static_cast<int>(hundredths % 100);
    long long secs = hundredths / 100;
    t.seconds = static_cast<int>(secs % 60);
    t.minutes = static_cast<int>((secs / 60) % 60);
    t.hours = static_cast<int>(secs / 3600);
    return t;
}

void ScriptedTerminal::present(const Screen&) { ++presents_; }

void ScriptedTerminal::push(const KeyEvent& key, Nanos at) {
    // Keeps the script in time order, so nextKey need look only at the front.
    if (!script_.empty()) at = std::max(at, script_.back().at);
    script_.push_back({key, at});
}

std::optional<KeyEvent> ScriptedTerminal::nextKey(Nanos deadline) {
    for (;;) {
        Nanos now = clock_.now();
        // Tested before the deadline, so a key due exactly then is still delivered.
        if (!script_.empty() && script_.front().at <= std::min(deadline, limit_) ) {
            KeyEvent key = script_.front().key;
            clock_.advanceTo(script_.front().at);
            script_.pop_front();
            return key;
        }
        if (deadline <= now) return std::nullopt;
        if (deadline != kForever && deadline <= limit_) {
            clock_.advanceTo(deadline);
            return std::nullopt;
        }
        // Neither a key nor the deadline is reachable within the limit. After the handler returns,
        // the loop looks at everything afresh.
        if (!idle_) throw ScriptExhausted{};
        idle_(deadline);
    }
}

}  // namespace vorskala
