// The terminal types whose erasing the renderer may use, as the system's
// terminfo database describes them.
#include "console/tty/terminfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(Terminfo, TheSetupFollowsTheMultiplexerAndTheTerminal) {
    const char* tmux = "/tmp/tmux-0/default,1,0";
    const char* sty = "1.pts-0.host";
    const struct {
        TerminalEnvironment environment;
        ColourMode colours;
        bool askIdentity, throughScreen, cursorColour;
    } cases[] = {
        // Debian's xterm: its answer may tell more than TERM.
        {{"xterm", nullptr, nullptr, nullptr, nullptr}, ColourMode::terminal, true, false, true},
        {{"xterm-256color", nullptr, nullptr, nullptr, nullptr}, ColourMode::palette256, false, false, true},
        {{"xterm", "truecolor", nullptr, nullptr, nullptr}, ColourMode::direct, false, false, true},
        {{"xterm", nullptr, "terminal", nullptr, nullptr}, ColourMode::terminal, false, false, true},
        // tmux draws 256 colours whatever TERM it gives; it drops screen's pass-through.
        {{"screen", nullptr, nullptr, tmux, nullptr}, ColourMode::palette256, false, false, true},
        {{"screen", nullptr, "terminal", tmux, nullptr}, ColourMode::terminal, false, false, true},
        {{"tmux-256color", nullptr, nullptr, tmux, sty}, ColourMode::palette256, false, false, true},
        // GNU screen: as many colours as the entry it names, and its pass-through.
        {{"screen", nullptr, nullptr, nullptr, sty}, ColourMode::terminal, true, true, true},
        {{"screen", "truecolor", nullptr, nullptr, sty}, ColourMode::terminal, true, true, true},
        {{"screen.xterm-256color", nullptr, nullptr, nullptr, sty}, ColourMode::palette256, false, true, true},
        {{"screen", nullptr, nullptr, nullptr, nullptr}, ColourMode::terminal, true, true, true},
        {{"screen", nullptr, nullptr, nullptr, ""}, ColourMode::terminal, true, true, true},
        {{"xterm", nullptr, nullptr, "", nullptr}, ColourMode::terminal, true, false, true},  // an empty TMUX is none
        // The Linux console: its own colours are the PC's, and it prints what it does not know.
        {{"linux", nullptr, nullptr, nullptr, nullptr}, ColourMode::terminal, false, false, false},
        {{nullptr, nullptr, nullptr, nullptr, nullptr}, ColourMode::terminal, true, false, true},
    };
    for (const auto& c : cases) {
        const TerminalEnvironment& e = c.environment;
        SCOPED_TRACE(std::string("TERM=") + (e.term ? e.term : "(unset)") + " COLORTERM=" +
                     (e.colorterm ? e.colorterm : "(unset)") + " VORSKALA_PALETTE=" + (e.palette ? e.palette : "(unset)") +
                     " TMUX=" + (e.tmux ? e.tmux : "(unset)") + " STY=" + (e.sty ? e.sty : "(unset)"));
        const TerminalSetup setup = terminalSetup(e);
        EXPECT_EQ(setup.traits.colours, c.colours);
        EXPECT_EQ(setup.modes.askIdentity, c.askIdentity);
        EXPECT_EQ(setup.modes.throughScreen, c.throughScreen);
        EXPECT_EQ(setup.modes.cursorColour, c.cursorColour);
    }
}

TEST(Terminfo, TheTerminalsIdentityAllowsMoreColoursOnlyWhereItIsKnown) {
    const struct {
        int kind, version;
        std::optional<ColourMode> colours;
    } cases[] = {
        {41, 379, ColourMode::direct},      // xterm
        {41, 331, ColourMode::direct},
        {41, 330, ColourMode::palette256},  // before direct colour
        {41, 110, std::nullopt},            // before the palette
        {84, 0, ColourMode::palette256},    // tmux
        {83, 40900, std::nullopt},          // GNU screen: as its terminal's entry allows
        {85, 95, std::nullopt},             // urxvt
        {0, 115, std::nullopt},
        {1, 4000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coloursOfIdentity(c.kind, c.version), c.colours) << c.kind << ";" << c.version;
}

}  // namespace
}  // namespace vorskala
