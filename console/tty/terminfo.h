// What the terminal type in TERM can do, from the system's terminfo
// database. Anything the database does not know counts as missing.
#pragma once

namespace vorskala {

// True where erasing paints the current background colour (terminfo's bce)
// and "CSI n X" erases n cells (its ech). Not thread-safe: ask once, early.
bool erasesInBackgroundColour(const char* term);

}  // namespace vorskala
