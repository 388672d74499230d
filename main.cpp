// vorskala: the real terminal, clock and speaker wired to the console, and
// the scene chain from the name prompt.
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/posix/system_clock.h"
#include "console/tty/system_speaker.h"
#include "console/tty/terminfo.h"
#include "console/tty/tty_terminal.h"
#include "core/scene.h"
#include "core/scenes.h"
#include "main_runs.h"

namespace {

constexpr const char* kUsage =
    "usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version\n";

constexpr const char* kHelp =
    "usage: vorskala [--continue] [--record FILE.cast]\n"
    "       vorskala --replay FILE [--record FILE.cast]\n"
    "       vorskala --help | --version\n"
    "\n"
    "A Finnish-language text adventure for the colour text console. Type your\n"
    "name, then the keywords each screen offers, each followed by Enter. A key\n"
    "press cuts a pause short; Ctrl+C at a prompt ends the game.\n"
    "\n"
    "Needs a UTF-8 colour terminal of at least 80 columns and 25 rows.\n"
    "\n"
    "Every game is kept as it plays in $XDG_STATE_HOME/vorskala/journal\n"
    "(~/.local/state/vorskala/journal by default). A game cut off by a closed\n"
    "window, a dropped connection, a crash or a kill is taken up again where it\n"
    "stood, pauses included, with --continue; a game that ended is not kept. A\n"
    "new game replaces an interrupted one once its first line is typed.\n"
    "\n"
    "  --continue          continue the interrupted game\n"
    "  --record FILE.cast  play as usual and record the session in FILE.cast\n"
    "                      (asciicast v2, written as it plays)\n"
    "  --replay FILE       play a journal back: space pauses, + and - change\n"
    "                      the speed, q quits\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n";

// A locale that names a character set other than UTF-8 means a terminal that
// would show the game's letters and block graphics as garbage. The bare C
// locale says nothing about the terminal (it is what an unconfigured login
// has), so the game draws UTF-8 there.
bool charsetRefused(std::string& name) {
    std::setlocale(LC_CTYPE, "");  // only the character set: numbers keep the C formats
    name = nl_langinfo(CODESET);
    return name != "UTF-8" && name != "ANSI_X3.4-1968";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorskala;
    RunOptions runOptions;
    if (std::string error; !takeRunOptions(argc, argv, runOptions, error)) {
        std::fprintf(stderr, "vorskala: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (argc > 1) {
        std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("vorskala %s\n", VORSKALA_VERSION);
            return 0;
        }
        std::fprintf(stderr, "vorskala: unexpected argument '%s'\n%s", argv[argc == 2 ? 1 : 2], kUsage);
        return 2;
    }
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        std::fputs("vorskala: this terminal (TERM=dumb) cannot place the cursor or show colours; "
                   "run the game in a colour terminal\n",
                   stderr);
        return 1;
    }
    if (std::string refusal = terminalRefusal(STDIN_FILENO, STDOUT_FILENO); !refusal.empty()) {
        std::fprintf(stderr, "vorskala: %s\n", refusal.c_str());
        return 1;
    }
    std::string charset;
    if (charsetRefused(charset)) {
        std::fprintf(stderr,
                     "vorskala: the locale's character set is %s, but the game draws in UTF-8; "
                     "run it with a UTF-8 locale in a UTF-8 terminal (for example LC_ALL=C.UTF-8 vorskala)\n",
                     charset.c_str());
        return 1;
    }

    Runs runs(runOptions, VORSKALA_VERSION);
    if (std::string refusal = runs.prepare(); !refusal.empty()) {
        std::fprintf(stderr, "vorskala: %s\n", refusal.c_str());
        return 1;
    }

    SystemClock system;
    // The game's clock: a continued run goes on from its journal's time.
    ShiftedClock clock(system);
    // The speaker outlives the terminal's hold: it is shut down only once the
    // terminal is back and an ending signal has ended the program.
    std::unique_ptr<SystemSpeaker> speaker;
    TtyTerminal::Options options;
    options.traits = terminalTraits(term, std::getenv("COLORTERM"), std::getenv("VORSKALA_PALETTE"));
    // The speaker reads ALSA's configuration once the name prompt is out and
    // waits for the player (it would slow the first screens down), or with
    // the first note if one comes sooner; the device itself opens only when
    // a tune's first note is due.
    options.onFirstWait = [&speaker] {
        if (speaker) speaker->prepare();
    };
    TtyTerminal terminal(STDIN_FILENO, STDOUT_FILENO, clock, options);
    GameEnd end = playToEnd([&] {
        speaker = makeSystemSpeaker(clock);
        terminal.start();
        runs.play(terminal, clock, *speaker);
    });
    terminal.restore();
    runs.finish();
    if (!end.failure.empty()) std::fprintf(stderr, "%s\n", end.failure.c_str());
    if (int sig = terminal.endingSignal()) {
        // End the way the signal would have ended us, now that the terminal is back.
        signal(sig, SIG_DFL);
        raise(sig);
    }
    // A frozen sound server may hold the speaker's thread: the process ends
    // without waiting for it.
    return endProcess(speaker.get(), end.status);
}
