/*
 * Runs the game as a chain of scenes, each naming the next by its return value or cut short by a
 * SceneTransfer thrown from a trap handler. An ending leaves that loop as an exception, and
 * playToEnd turns it into an exit status and a message. The helpers after the runner build scenes
 * from lines and keyword tables, reaching the player through the console.
 */
#include "core/scene.h"

#include <cmath>
#include <exception>

#include "core/scenes.h"

namespace vorskala {

void runScenes(Game& game, Scene first) {
    Scene scene = first;
    while (scene) {
        try {
            while (scene) {
                game.current = scene;
                game.recent[game.transfers % game.recent.size()] = scene;
                ++game.transfers;
                // The scene is already recorded here, so a trap that throws now leaves it in
                // recent although its function never ran.
                game.console.pollEvents();  // before the scene's first step
                scene = scene.fn(game);
            }
        } catch (const SceneTransfer& transfer) {
            scene = transfer.next;
        }
    }
}

// An ordinary return gives status 0 and no message; ProgramEnd brings its own status, and any
// other exception gives 1 with a text for the player.
GameEnd playToEnd(const std::function<void()>& play) {
    try {
        play();
        return {};
    } catch (const ProgramEnd& end) {
        return {end.status, {}};
    } catch (const ConsoleFault& fault) {
        return {1, fault.message};
    } catch (const std::exception& e) {
        return {1, std::string("vorskala: ") + e.what()};
    } catch (...) {
        return {1, "vorskala: unexpected failure"};
    }
}

void playGame(Console& console) {
    Game game(console);
    runScenes(game, nameEntry);
}

TrapHandler transferTo(Scene scene) {
    return [scene] { throw SceneTransfer{scene}; };
}

Scene choose(std::string_view line, std::initializer_list<Choice> choices, Scene otherwise) {
    for (const Choice& c : choices)
        if (line == c.keyword) return c.next;
    return otherwise;
}

Scene menu(Game& game, std::initializer_list<std::string_view> lines, std::string_view prompt,
           std::initializer_list<Choice> choices, Scene otherwise) {
    Console& c = game.console;
    c.clearScreen();
    for (std::string_view line : lines) c.printLine(line);
    return choose(c.readLine(prompt), choices, otherwise);
}

void printLines(Console& console, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) console.printLine(line);
}

void showLines(Console& console, std::initializer_list<std::string_view> lines) {
    console.clearScreen();
    printLines(console, lines);
}

Scene outcomeBelow(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next,
                   Effect effect) {
    printLines(game.console, lines);
    // Applied before the pause, so a trap that abandons the scene while it waits can't skip the
    // change.
    if (effect) effect(game.state);
    game.console.sleepSeconds(seconds);
    return next;
}

Scene outcome(Game& game, std::initializer_list<std::string_view> lines, int seconds, Scene next, Effect effect) {
    game.console.clearScreen();
    return outcomeBelow(game, lines, seconds, next, effect);
}

float roll(Console& console, int n) { return std::floor(console.randomUnit() * static_cast<float>(n)); }

bool buy(PlayerState& state, int price) {
    if (state.money < price) return false;
    state.money = static_cast<i16>(state.money - price);
    return true;
}

Scene keyLoop(Game& game, std::initializer_list<std::string_view> lines, std::initializer_list<Choice> keys,
              KeyPass pass) {
    Scene next;
    keyQuestion(
        game, pass, [&](Console& c) { printLines(c, lines); },
        [&](const std::string& key) {
            // An empty Scene stands for a key not in the table, so an entry whose next is empty
            // would keep the question going.
            next = choose(key, keys, Scene{});
            return static_cast<bool>(next);
        });
    return next;
}

}  // namespace vorskala
