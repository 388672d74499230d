// The terminal types whose erasing the renderer may use, as the system's
// terminfo database describes them.
#include "console/tty/terminfo.h"

#include <gtest/gtest.h>

namespace vorskala {
namespace {

TEST(Terminfo, ErasingIsUsedOnlyWhereItPaintsTheBackground) {
    const struct {
        const char* term;
        bool erases;
    } cases[] = {
        {"xterm-256color", true},
        {"linux", true},              // the Linux console
        {"screen", false},            // GNU screen erases in its own colour
        {"tmux-256color", false},     // not described as erasing in the background colour
        {"vt100", false},             // no erase of characters at all
        {"dumb", false},
        {"no-such-terminal", false},  // unknown: nothing is assumed
        {"../../etc/passwd", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(erasesInBackgroundColour(c.term), c.erases) << (c.term ? c.term : "(unset)");
        // A missing entry is no message on the game's screen.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << (c.term ? c.term : "(unset)");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << (c.term ? c.term : "(unset)");
    }
    // Asking again gives the same answers (no state is left behind).
    EXPECT_TRUE(erasesInBackgroundColour("xterm-256color"));
    EXPECT_FALSE(erasesInBackgroundColour("screen"));
}

}  // namespace
}  // namespace vorskala
