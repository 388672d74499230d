// The k/e question answered by a single key, redrawn once a second.
#pragma once

#include "core/scene.h"

namespace vorskala {

// Each pass clears the screen, takes one waiting key into keyBuffer and draws
// the question with `draw(console)`; "k" answers yes, "e" no, and anything
// else (or no key) waits a second for the next pass. A key pressed during
// that second ends it and is read by the next pass.
template <class Draw>
bool answeredYes(Game& game, Draw draw) {
    Console& c = game.console;
    for (;;) {
        c.clearScreen();
        game.state.keyBuffer = c.pollKey();
        draw(c);
        if (game.state.keyBuffer == "k") return true;
        if (game.state.keyBuffer == "e") return false;
        c.sleepSeconds(1);
    }
}

}  // namespace vorskala
