#include "console/tty/terminfo.h"

#include <term.h>
#include <unistd.h>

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

ColourMode chooseColours(const char* term, const TerminfoEntry& entry, const char* colorterm, const char* palette) {
    const std::string_view name = term ? term : "";
    if ((palette && std::string_view(palette) == "terminal") || name == "linux" || name.starts_with("linux-"))
        return ColourMode::terminal;
    const std::string_view declared = colorterm ? colorterm : "";
    // GNU screen passes COLORTERM on from the terminal it runs in, and its
    // older releases cannot draw direct colour: there only the entry counts.
    const bool trustColorterm = !name.starts_with("screen");
    if (entry.directColour || (trustColorterm && (declared == "truecolor" || declared == "24bit")))
        return ColourMode::direct;
    if (entry.colours >= 256) return ColourMode::palette256;
    return ColourMode::terminal;
}

TerminalTraits terminalTraits(const char* term, const char* colorterm, const char* palette) {
    const TerminfoEntry entry = readTerminfo(term);
    TerminalTraits traits;
    traits.backgroundErase = entry.backgroundErase;
    traits.colours = chooseColours(term, entry, colorterm, palette);
    traits.tabs = entry.tabs;
    traits.wraps = entry.wraps;
    // Only an entry that is known and lacks it says the terminal cannot blink.
    traits.blinks = !entry.found || entry.blink;
    return traits;
}

}  // namespace vorskala
