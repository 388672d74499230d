// What the terminal type in TERM can do, from the system's terminfo
// database, and the environment's word on its colours. Anything the database
// does not know counts as missing.
#pragma once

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
    bool blink = false;            // blink
};

// Not thread-safe: ask once, early.
TerminfoEntry readTerminfo(const char* term);
inline bool erasesInBackgroundColour(const char* term) { return readTerminfo(term).backgroundErase; }

// The colours to draw with: the PC's exact values where the terminal declares
// direct colour (COLORTERM truecolor or 24bit, or the entry's RGB/Tc), the
// nearest of the 256-colour palette where the entry has 256 colours, and the
// terminal's own 16 elsewhere, on the Linux console (whose own are the PC's),
// and wherever `palette` (VORSKALA_PALETTE) is "terminal".
ColourMode chooseColours(const char* term, const TerminfoEntry& entry, const char* colorterm, const char* palette);

// All of it for the terminal the game runs on, from TERM, COLORTERM and
// VORSKALA_PALETTE.
TerminalTraits terminalTraits(const char* term, const char* colorterm, const char* palette);

}  // namespace vorskala
