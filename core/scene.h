// Scenes and the runner. A scene is a plain function over the game that does
// its steps and names the scene that follows; the runner loops over them, so
// a game of any length uses the stack of one scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "core/player_state.h"

namespace vorskala {

struct Game;
struct Scene;
using SceneFn = Scene (*)(Game&);

struct Scene {
    SceneFn fn = nullptr;
    constexpr Scene() = default;
    constexpr Scene(SceneFn f) : fn(f) {}  // NOLINT: `return yardHub;` names the next scene
    explicit constexpr operator bool() const { return fn != nullptr; }
    friend constexpr bool operator==(Scene, Scene) = default;
};

// A trap handler that transfers: raised at the poll point, caught only by
// the runner, so the abandoned scene leaves nothing behind.
struct SceneTransfer {
    Scene next;
};

struct Game {
    explicit Game(Console& c) : console(c) {}
    Console& console;
    PlayerState state;
    Scene current;                // the scene being played
    std::uint64_t transfers = 0;  // scenes entered so far
    // The latest scenes entered, oldest overwritten first: lets tests and
    // diagnostics see scenes that only pass the player on.
    std::array<Scene, 16> recent{};
};

// Plays scenes from `first` until one ends the program (ProgramEnd leaves).
void runScenes(Game& game, Scene first);

// How the program ended: its exit status and, for a fault, the line that
// tells the player why.
struct GameEnd {
    int status = 0;
    std::string failure;
};

// Runs `play` (an edition's set-up and a whole game) and turns every way out
// of it (an ending, Ctrl+C, a console fault, anything unexpected) into a
// GameEnd, so each edition only shows it and gives its backends back.
GameEnd playToEnd(const std::function<void()>& play);

// A new game on `console` from the name prompt to its end.
void playGame(Console& console);

// A trap handler that transfers to `scene`.
TrapHandler transferTo(Scene scene);

// One entry of a keyword table: the whole typed line must equal `keyword`.
struct Choice {
    std::string_view keyword;  // CP437: write "..."_cp
    Scene next;
};

// The first entry whose keyword equals `line` exactly, else `otherwise`.
Scene choose(std::string_view line, std::initializer_list<Choice> choices, Scene otherwise);

// The usual menu: clear, print the lines, read the answer at `prompt`, choose.
Scene menu(Game& game, std::initializer_list<std::string_view> lines, std::string_view prompt,
           std::initializer_list<Choice> choices, Scene otherwise);

// The money test of a purchase: when money >= price the price is taken and
// true returned; otherwise nothing changes.
bool buy(PlayerState& state, int price);

// A change an outcome makes to the state.
using Effect = void (*)(PlayerState&);

// Prints the lines one after another, below whatever is on screen.
void printLines(Console& console, std::initializer_list<std::string_view> lines);
// Clears the screen and prints the lines.
void showLines(Console& console, std::initializer_list<std::string_view> lines);

// The usual outcome on a fresh screen: clear, the lines, the effect on the
// state, the pause, then `next`.
Scene outcome(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next,
              Effect effect = nullptr);
// The same printed below whatever is on screen.
Scene outcomeBelow(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next,
                   Effect effect = nullptr);

// A roll, floor(randomUnit x n): for whole n >= 1 a whole number 0 to n-1,
// computed in single precision as every roll of the game is.
float roll(Console& console, int n);

// Whether each pass of a single-key question prints below what is on screen
// or on a cleared screen.
enum class KeyPass { below, cleared };

// The once-a-second single-key question, pass after pass: clear the screen
// (with KeyPass::cleared), pollKey into keyBuffer, draw the question, and stop
// when `answered` takes the key; otherwise pause a second and ask again. Only
// the keys `answered` knows count; others are read and dropped, one a pass.
template <class Draw, class Answered>
void keyQuestion(Game& game, KeyPass pass, Draw&& draw, Answered&& answered) {
    Console& c = game.console;
    for (;;) {
        if (pass == KeyPass::cleared) c.clearScreen();
        game.state.keyBuffer = c.pollKey();
        draw(c);
        if (answered(game.state.keyBuffer)) return;
        c.sleepSeconds(1);
    }
}

// The question as lines and a keyword table of single keys.
Scene keyLoop(Game& game, std::initializer_list<std::string_view> lines, std::initializer_list<Choice> keys,
              KeyPass pass = KeyPass::below);

}  // namespace vorskala
