// The browser edition: the page's terminal, clock and speaker wired to the
// console, and the scene chain from the name prompt. The program ends with
// the last screen left on the page; a reload starts a new game.
#include <exception>
#include <string>

#include "console/console.h"
#include "console/tty/system_clock.h"
#include "console/web/web_backends.h"
#include "core/scene.h"
#include "core/scenes.h"

int main() {
    using namespace vorskala;
    SystemClock clock;
    WebTerminal terminal(clock);
    WebSpeaker speaker;
    int status = 0;
    std::string failure;
    try {
        Console console(terminal, clock, speaker);
        Game game(console);
        runScenes(game, nameEntry);
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const ConsoleFault& fault) {
        failure = fault.message;
        status = 1;
    } catch (const std::exception& e) {
        failure = std::string("vorskala: ") + e.what();
        status = 1;
    } catch (...) {
        failure = "vorskala: unexpected failure";
        status = 1;
    }
    speaker.stop(clock.now());
    announceEnd(status, failure.empty() ? nullptr : failure.c_str());
    return status;
}
