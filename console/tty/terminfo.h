// What the terminal type in TERM can do, from the system's terminfo
// database, and the environment's word on its colours. Anything the database
// does not know counts as missing.
#pragma once

#include <optional>
#include <string_view>

#include "console/ansi/renderer.h"

namespace vorskala {

// What the entry for `term` says, as far as the renderer cares.
struct TerminfoEntry {
    bool found = false;
    bool backgroundErase = false;  // bce, with the ANSI ech ("CSI n X")
    int colours = 0;               // colors#
    bool directColour = false;     // RGB or tmux's Tc
    bool tabs = false;             // it#8 with ht ^I
    bool wraps = false;            // am with xenl
    bool blink = false;            // blink (SGR 5)
};

// Not thread-safe: ask once, early.
TerminfoEntry readTerminfo(const char* term);
inline bool erasesInBackgroundColour(const char* term) { return readTerminfo(term).backgroundErase; }

// The colours to draw with: the PC's exact values where the terminal declares
// direct colour (COLORTERM truecolor or 24bit, or the entry's RGB/Tc), the
// nearest of the 256-colour palette where the entry has 256 colours or the
// game runs inside tmux (which draws them whatever TERM it gives), and the
// terminal's own 16 elsewhere, on the Linux console (whose own are the PC's),
// and wherever `palette` (VORSKALA_PALETTE) is "terminal".
ColourMode chooseColours(const char* term, const TerminfoEntry& entry, const char* colorterm, const char* palette,
                         bool insideTmux = false);

// The terminal keeps a TAB as a cell of its own in the colours it was sent in
// (urxvt, whose own types are rxvt-unicode*, so that a tab can be pasted) and
// later draws those blanks so: tab stops are not moves there.
inline bool keepsTabCells(const char* term) { return term && std::string_view(term).starts_with("rxvt-unicode"); }

// All of it for the terminal the game runs on, from TERM, COLORTERM and
// VORSKALA_PALETTE.
TerminalTraits terminalTraits(const char* term, const char* colorterm, const char* palette, bool insideTmux = false);

// The colours a terminal's answer to the secondary device attributes allows
// where TERM gave only its own 16: tmux (84) has the 256-colour palette, xterm
// (41) direct colour from patch 331 and the palette before. Nothing for any
// other: many answer with a kind of their own or none.
std::optional<ColourMode> coloursOfIdentity(int kind, int version);

// What the game sets on the terminal besides its drawing, given back on
// every way out.
struct TerminalModes {
    // GNU screen keeps settings it does not know to itself: Alt as Esc and the
    // cursor's colour go to the terminal it runs in through its pass-through
    // string (ESC P ... ESC \) as well.
    bool throughScreen = false;
    // The cursor in the PC's grey while the game runs (OSC 12), given back
    // with OSC 112: a light theme's cursor is often the black the game's
    // background is drawn in.
    bool cursorColour = false;
    // Ask what the terminal is (CSI > c): its answer may allow more colours
    // than TERM says (coloursOfIdentity).
    bool askIdentity = false;
};

// The environment's word on the terminal.
struct TerminalEnvironment {
    const char* term = nullptr;
    const char* colorterm = nullptr;
    const char* palette = nullptr;  // VORSKALA_PALETTE
    const char* tmux = nullptr;     // TMUX: inside tmux
    const char* sty = nullptr;      // STY: inside GNU screen
    static TerminalEnvironment current();
};

struct TerminalSetup {
    TerminalTraits traits;
    TerminalModes modes;
};
TerminalSetup terminalSetup(const TerminalEnvironment& environment);

}  // namespace vorskala
