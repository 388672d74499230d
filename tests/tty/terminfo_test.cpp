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

TEST(Terminfo, TabsWrapAndColoursAreReadFromTheEntry) {
    const struct {
        const char* term;
        int colours;
        bool tabs, wraps;
    } cases[] = {
        {"xterm-256color", 256, true, true},
        {"screen", 8, true, true},
        {"tmux-256color", 256, true, true},
        {"linux", 8, true, true},
        {"vt100", 0, true, true},
        {"no-such-terminal", 0, false, false},
    };
    for (const auto& c : cases) {
        const TerminfoEntry e = readTerminfo(c.term);
        EXPECT_EQ(e.colours, c.colours) << c.term;
        EXPECT_EQ(e.tabs, c.tabs) << c.term;
        EXPECT_EQ(e.wraps, c.wraps) << c.term;
    }
}

TEST(Terminfo, BlinkIsLeftOutOnlyWhereTheEntryLacksIt) {
    const struct {
        const char* term;
        bool blinks;
    } cases[] = {
        {"xterm-256color", true},
        {"screen", true},
        {"rxvt-unicode", true},
        {"kitty", false},             // kitty's own entries have no blink
        {"kitty-direct", false},
        {"vt52", false},
        {"no-such-terminal", true},   // unknown: as before, blink is asked for
        {nullptr, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalTraits(c.term, nullptr, nullptr).blinks, c.blinks) << (c.term ? c.term : "(unset)");
}

TEST(Terminfo, TheColourModeFollowsWhatTheTerminalDeclares) {
    const struct {
        const char* term;
        const char* colorterm;
        const char* palette;  // VORSKALA_PALETTE
        ColourMode mode;
    } cases[] = {
        {"xterm-256color", nullptr, nullptr, ColourMode::palette256},
        {"xterm-256color", "truecolor", nullptr, ColourMode::direct},
        {"xterm-256color", "24bit", nullptr, ColourMode::direct},
        {"xterm-256color", "yes", nullptr, ColourMode::palette256},  // says nothing about direct colour
        {"xterm", nullptr, nullptr, ColourMode::terminal},            // 8 colours
        {"xterm", "truecolor", nullptr, ColourMode::direct},
        {"tmux-256color", nullptr, nullptr, ColourMode::palette256},
        {"screen", "truecolor", nullptr, ColourMode::terminal},       // screen passes COLORTERM on unread
        {"screen-256color", "truecolor", nullptr, ColourMode::palette256},
        {"linux", "truecolor", nullptr, ColourMode::terminal},        // the console's own are the PC's
        {"vt100", nullptr, nullptr, ColourMode::terminal},
        {nullptr, nullptr, nullptr, ColourMode::terminal},
        {"xterm-256color", "truecolor", "terminal", ColourMode::terminal},
        {"xterm-256color", nullptr, "terminal", ColourMode::terminal},
        {"xterm-256color", "truecolor", "", ColourMode::direct},
    };
    for (const auto& c : cases) {
        const TerminfoEntry e = readTerminfo(c.term);
        EXPECT_EQ(chooseColours(c.term, e, c.colorterm, c.palette), c.mode)
            << (c.term ? c.term : "(unset)") << " COLORTERM=" << (c.colorterm ? c.colorterm : "(unset)")
            << " VORSKALA_PALETTE=" << (c.palette ? c.palette : "(unset)");
    }
    // An entry that declares direct colour needs no COLORTERM.
    TerminfoEntry rgb;
    rgb.found = true;
    rgb.colours = 256;
    rgb.directColour = true;
    EXPECT_EQ(chooseColours("xterm-direct", rgb, nullptr, nullptr), ColourMode::direct);
    EXPECT_EQ(chooseColours("xterm-direct", rgb, nullptr, "terminal"), ColourMode::terminal);
    EXPECT_EQ(terminalTraits("xterm-256color", "truecolor", nullptr).colours, ColourMode::direct);
    EXPECT_TRUE(terminalTraits("xterm-256color", nullptr, nullptr).backgroundErase);
}

}  // namespace
}  // namespace vorskala
