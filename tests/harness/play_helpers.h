// Helpers that scene tests of every folder share: chance arranged through the
// virtual clock, the hot key, the prompt the game waits at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "console/random.h"
#include "harness/param_names.h"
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

// The length of sleepSeconds(n).
inline double pauseOf(int seconds) { return static_cast<double>(Traps::intervalOf(seconds)) / 1e9; }

// The screen, just drawn, stays as it is for the whole pause, and the game
// moves on the moment the pause ends (the clock is left there).
inline void expectPause(Session& s, int seconds) {
    const std::string shown = s.screenDump();
    s.run(pauseOf(seconds) - 0.01);
    EXPECT_EQ(s.screenDump(), shown) << "the pause ended early";
    s.run(0.01);
    EXPECT_NE(s.screenDump(), shown) << "the pause went on";
}

// The credits, just begun, last their pauses (1 and 2 seconds in each of two
// passes, then 2), and the program ends with 0 the moment they are over.
inline void expectCreditsToTheEnd(Session& s) {
    const double credits = 2 * (pauseOf(1) + pauseOf(2)) + pauseOf(2);
    s.run(credits - 0.01);
    EXPECT_FALSE(s.ended()) << "the credits ended early\n" << s.screenDump();
    s.run(0.01);
    EXPECT_TRUE(s.ended()) << "the credits went on\n" << s.screenDump();
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(1), "Nähdään jatko osassa!") << s.screenDump();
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
