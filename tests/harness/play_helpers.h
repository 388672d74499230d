// Helpers that scene tests of every folder share: chance arranged through the
// virtual clock, the hot key, the prompt the game waits at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "console/random.h"
#include "harness/session.h"

namespace vorskala::test {

// The roll a reseed from `time` followed by one draw gives, from `seed`.
inline int rollAfterReseed(std::uint32_t seed, const TimeOfDay& time, int range) {
    Random r;
    r.setSeed(seed);
    r.reseed(time);
    return static_cast<int>(std::floor(r.unit() * static_cast<float>(range)));
}

// Sets the virtual clock's time of day so that the next reseed, made before
// any more virtual time passes, gives `roll` of 0..range-1. The search walks
// hundredths of a second from midday; every roll turns up within seconds.
inline void arrangeRoll(Session& s, int range, int roll) {
    const std::uint32_t seed = s.console().random().seed();
    for (int h = 0; h < 24 * 3600 * 100; ++h) {
        const int t = (12 * 3600 * 100 + h) % (24 * 3600 * 100);
        const TimeOfDay start{t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
        s.clock().setTimeOfDay(start);
        if (rollAfterReseed(seed, s.clock().timeOfDay(), range) == roll) return;
    }
    FAIL() << "no time of day gives roll " << roll << " of " << range;
}

// `n` copies of a UTF-8 text, for expected rows of block art.
inline std::string rep(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// The text of the cursor's row up to the cursor: the prompt the game waits at.
inline std::string promptAtCursor(const Session& s) { return s.text(s.cursorRow(), 1, s.cursorCol() - 1); }

// The yard hub's title row: the yard is on screen.
inline constexpr std::string_view kYardTitle = "     █ Olet pihalla minne menet   █";
inline bool yardShown(const Session& s) { return s.rowTrimmed(3) == kYardTitle; }
// The yard is on screen and waits for a command.
inline bool atYardPrompt(const Session& s) { return yardShown(s) && s.waitingForInput(); }

// Alt+D, the school terminal's hot key.
inline KeyEvent altD() { return KeyEvent::special(scan::letterD, mods::alt); }

}  // namespace vorskala::test
