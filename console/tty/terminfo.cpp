#include "console/tty/terminfo.h"

#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace vorskala {

namespace {

bool present(const char* s) { return s && s != reinterpret_cast<char*>(-1); }

}  // namespace

TerminfoEntry readTerminfo(const char* term) {
    TerminfoEntry entry;
    if (!term || !*term) return entry;
    TERMINAL* before = cur_term;
    int error = 0;
    // With an error slot setupterm reports a missing entry there instead of
    // printing and exiting.
    if (setupterm(term, STDOUT_FILENO, &error) != 0) {  // OK, which term.h leaves to curses.h
        set_curterm(before);
        return entry;
    }
    entry.found = true;
    const char* ech = tigetstr(const_cast<char*>("ech"));
    // The renderer sends the ANSI forms itself, so only those will do.
    entry.backgroundErase = tigetflag(const_cast<char*>("bce")) > 0 && present(ech) &&
                            std::strcmp(ech, "\x1b[%p1%dX") == 0;
    entry.colours = tigetnum(const_cast<char*>("colors"));
    if (entry.colours < 0) entry.colours = 0;
    // RGB is a flag in some entries and a number or a string in others.
    entry.directColour = tigetflag(const_cast<char*>("RGB")) > 0 || tigetnum(const_cast<char*>("RGB")) > 0 ||
                         present(tigetstr(const_cast<char*>("RGB"))) || tigetflag(const_cast<char*>("Tc")) > 0;
    const char* ht = tigetstr(const_cast<char*>("ht"));
    entry.tabs = tigetnum(const_cast<char*>("it")) == 8 && present(ht) && std::strcmp(ht, "\t") == 0;
    entry.wraps = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) > 0;
    entry.blink = present(tigetstr(const_cast<char*>("blink")));
    del_curterm(cur_term);
    set_curterm(before);
    return entry;
}

namespace {

bool linuxConsole(std::string_view term) { return term == "linux" || term.starts_with("linux-"); }
bool themeColours(const char* palette) { return palette && std::string_view(palette) == "terminal"; }
bool set(const char* variable) { return variable && *variable; }

}  // namespace

ColourMode chooseColours(const char* term, const TerminfoEntry& entry, const char* colorterm, const char* palette,
                         bool insideTmux) {
    const std::string_view name = term ? term : "";
    if (themeColours(palette) || linuxConsole(name)) return ColourMode::terminal;
    const std::string_view declared = colorterm ? colorterm : "";
    // GNU screen passes COLORTERM on from the terminal it runs in, and its
    // older releases cannot draw direct colour: there only the entry counts.
    const bool trustColorterm = !name.starts_with("screen");
    if (entry.directColour || (trustColorterm && (declared == "truecolor" || declared == "24bit")))
        return ColourMode::direct;
    if (entry.colours >= 256 || insideTmux) return ColourMode::palette256;
    return ColourMode::terminal;
}

std::optional<ColourMode> coloursOfIdentity(int kind, int version) {
    constexpr int kXterm = 41, kTmux = 84;
    if (kind == kTmux) return ColourMode::palette256;
    if (kind == kXterm && version >= 331) return ColourMode::direct;
    if (kind == kXterm && version >= 111) return ColourMode::palette256;
    return std::nullopt;
}

TerminalTraits terminalTraits(const char* term, const char* colorterm, const char* palette, bool insideTmux) {
    const TerminfoEntry entry = readTerminfo(term);
    TerminalTraits traits;
    traits.backgroundErase = entry.backgroundErase;
    traits.colours = chooseColours(term, entry, colorterm, palette, insideTmux);
    traits.tabs = entry.tabs && !keepsTabCells(term);
    traits.wraps = entry.wraps;
    // Only an entry that is known and lacks it says the terminal cannot blink.
    traits.blinks = !entry.found || entry.blink;
    return traits;
}

TerminalEnvironment TerminalEnvironment::current() {
    return {std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("VORSKALA_PALETTE"), std::getenv("TMUX"),
            std::getenv("STY")};
}

TerminalSetup terminalSetup(const TerminalEnvironment& environment) {
    const std::string_view name = environment.term ? environment.term : "";
    const bool tmux = set(environment.tmux);
    TerminalSetup setup;
    setup.traits = terminalTraits(environment.term, environment.colorterm, environment.palette, tmux);
    // tmux drops a pass-through string without its own prefix, which it
    // passes on only where its configuration allows it.
    setup.modes.throughScreen = !tmux && (set(environment.sty) || name.starts_with("screen"));
    // The Linux console prints a control string it does not know; its cursor
    // is drawn in the colour of the text under it.
    setup.modes.cursorColour = !linuxConsole(name);
    setup.modes.askIdentity = setup.traits.colours == ColourMode::terminal && !themeColours(environment.palette) &&
                              !linuxConsole(name);
    return setup;
}

}  // namespace vorskala
