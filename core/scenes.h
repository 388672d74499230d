// The game core's scenes: the start of a game, the yard hub, the shared exits,
// the endings and the inventory.
#pragma once

#include "core/scene.h"

namespace vorskala {

// Start sequence.
Scene nameEntry(Game& game);
Scene bonusName(Game& game);
void titleBanner(Game& game);
Scene welcomeScreen(Game& game);
void phoneIntro(Game& game);

// The yard and the shared exits.
Scene yardHub(Game& game);
Scene notEnoughMoney(Game& game);
Scene noFirecrackers(Game& game);

// Endings.
Scene gameOver(Game& game);
Scene timedDeath(Game& game);
Scene winScreen(Game& game);
Scene quitMenu(Game& game);
Scene yardExit(Game& game);  // the yard's "pois": credits, then the end
void creditsScreen(Game& game);
// An ending is final: from here on a countdown or the hot key must not pull
// the player back into the game during its pauses, so both traps get
// handlers that do nothing.
void silenceTraps(Game& game);

// Returns to its caller after its pause.
void inventoryScreen(Game& game);

// A hub's answer: "i" shows the inventory and then the hub again; otherwise
// the keyword table, and the hub again for anything else.
Scene hubChoice(Game& game, std::string_view answer, std::initializer_list<Choice> choices, Scene hub);

}  // namespace vorskala
