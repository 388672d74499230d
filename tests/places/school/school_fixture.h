// A game started somewhere in the school, with helpers to walk its rooms.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "harness/session.h"
#include "places/school/rooms.h"

namespace vorskala::test {

class SchoolTest : public ::testing::Test {
protected:
    Session s;

    // Types each line in turn, playing through the pauses between them.
    void walk(std::initializer_list<std::string_view> lines) {
        for (std::string_view line : lines) s.enter(line);
    }
    bool at(Scene scene) const { return s.scene() == scene; }

    // The length of sleepSeconds(n) in the console's ticks.
    static double pauseOf(int seconds) { return static_cast<double>(Traps::intervalOf(seconds)) / 1e9; }
    // The game sits in `scene`'s pause of `seconds` until just before its
    // end, then moves on.
    void expectPause(Scene scene, int seconds) {
        s.run(pauseOf(seconds) - 0.01);
        EXPECT_TRUE(at(scene)) << "pause ended early\n" << s.screenDump();
        s.run(0.02);
        EXPECT_FALSE(at(scene)) << "pause went on\n" << s.screenDump();
    }

    // Typing `typed` shows `rows` (trimmed) from row `first` on for the
    // pause of `pausing`, which then leads to `next`.
    void expectOutcome(std::string_view typed, std::initializer_list<std::string_view> rows, Scene pausing,
                       int seconds, Scene next, int first = 1) {
        s.send(typed);
        int r = first;
        for (std::string_view row : rows) EXPECT_EQ(s.rowTrimmed(r++), row) << "after '" << typed << "'";
        expectPause(pausing, seconds);
        EXPECT_TRUE(at(next)) << "after '" << typed << "'\n" << s.screenDump();
    }

    // A line that ends the game on the spot: the gravestone comes with no
    // screen or pause of the line's own before it.
    void expectInstantDeath(std::string_view line) {
        const double before = s.now();
        s.send(line);
        EXPECT_TRUE(at(gameOver)) << s.screenDump();
        EXPECT_EQ(s.now(), before);
        EXPECT_EQ(s.rowTrimmed(1), "              YOU WERE SO CLOSE...*              .") << s.screenDump();
    }
};

}  // namespace vorskala::test
