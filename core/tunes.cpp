/*
 * Replays one stored string of notes, sending a separate octave command such as "O 1" before each
 * pass.
 */
#include "core/tunes.h"

#include <string>

namespace vorskala {

void scaleJingle(Game& g) {
    Console& c = g.console;
    g.state.tuneString = "CDEFGAB";
    c.playMusic("L16");
    for (int k = 0; k <= 2; ++k) {
        c.playMusic("O " + std::to_string(k));
        c.playMusic(g.state.tuneString);
    }
}

}  // namespace vorskala
