// The browser edition: the page's terminal, clock and speaker wired to the
// console, and the scene chain from the name prompt. The program ends with
// the last screen left on the page; a reload starts a new game.
#include <string>

#include "console/console.h"
#include "console/posix/system_clock.h"
#include "console/web/web_backends.h"
#include "core/scene.h"
#include "core/scenes.h"

int main() {
    using namespace vorskala;
    SystemClock clock;
    WebTerminal terminal(clock);
    WebSpeaker speaker;
    GameEnd end = playToEnd([&] {
        Console console(terminal, clock, speaker);
        playGame(console);
    });
    speaker.stop(clock.now());
    announceEnd(end.status, end.failure.empty() ? nullptr : end.failure.c_str());
    return end.status;
}
