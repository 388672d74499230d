// Helpers for the home district's scene tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness/play_helpers.h"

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

}  // namespace vorskala::test
