// Helpers for the home district's scene tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/random.h"
#include "harness/session.h"

namespace vorskala::test {

// A game started at the yard with a state the test prepared.
class HomeTest : public ::testing::Test {
protected:
    Session s;
    PlayerState& state() { return s.state(); }
    void startAtYard() { s.start(yardHub); }
    // The rows from `first` on, trimmed, up to `count` of them.
    std::vector<std::string> rows(int first, int count) const {
        std::vector<std::string> out;
        for (int r = first; r < first + count; ++r) out.push_back(s.rowTrimmed(r));
        return out;
    }
    // The yard is drawn and waits for a command.
    bool atYard() const { return s.rowTrimmed(3) == "     █ Olet pihalla minne menet   █" && s.waitingForInput(); }
    // The screen stays as it is for the whole pause of `seconds`, then the
    // game moves on (the caller looks at what came next).
    void expectPause(int seconds) {
        const std::string shown = s.screenDump();
        const double pause = static_cast<double>(Traps::intervalOf(seconds)) / 1e9;
        s.run(pause - 0.01);
        EXPECT_EQ(s.screenDump(), shown) << "the pause ended early";
        s.run(0.02);
    }
    // The game ended through the gravestone (credits and the end follow it
    // inside the same scene), not through the yard's own exit.
    bool endedInGameOver() const { return s.ended() && s.scene() == Scene{gameOver}; }
};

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

}  // namespace vorskala::test
