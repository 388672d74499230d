#include "console/tty/terminfo.h"

#include <term.h>
#include <unistd.h>

#include <cstring>

namespace vorskala {

bool erasesInBackgroundColour(const char* term) {
    if (!term || !*term) return false;
    TERMINAL* before = cur_term;
    int error = 0;
    // With an error slot setupterm reports a missing entry there instead of
    // printing and exiting.
    if (setupterm(term, STDOUT_FILENO, &error) != 0) {  // OK, which term.h leaves to curses.h
        set_curterm(before);
        return false;
    }
    const int bce = tigetflag(const_cast<char*>("bce"));
    const char* ech = tigetstr(const_cast<char*>("ech"));
    // The renderer sends the ANSI form itself, so only that one will do.
    const bool erases = bce > 0 && ech && ech != reinterpret_cast<char*>(-1) && std::strcmp(ech, "\x1b[%p1%dX") == 0;
    del_curterm(cur_term);
    set_curterm(before);
    return erases;
}

}  // namespace vorskala
