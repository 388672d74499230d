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
#include "console/tty/messages.h"
#include "console/tty/system_speaker.h"
#include "console/tty/terminfo.h"
#include "console/tty/tty_terminal.h"
#include "core/scene.h"
#include "core/scenes.h"
#include "main_runs.h"

namespace {

// A locale that names a character set other than UTF-8 means a terminal that
// would show the game's letters and block graphics as garbage. The bare C
// locale says nothing about the terminal (it is what an unconfigured login
// has), so the game draws UTF-8 there.
bool charsetRefused(std::string& name) {
    std::setlocale(LC_CTYPE, "");  // only the character set: numbers keep the C formats
    name = nl_langinfo(CODESET);
    return name != "UTF-8" && name != "ANSI_X3.4-1968";
}

// VORSKALA_IDLE_LIMIT=SECONDS, which a host sets: up to five digits; anything
// else, or 0, no limit.
vorskala::Nanos idleLimit() {
    const char* value = std::getenv("VORSKALA_IDLE_LIMIT");
    if (!value || !*value || std::strlen(value) > 5) return 0;
    long seconds = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        seconds = seconds * 10 + (*c - '0');
    }
    return seconds * 1'000'000'000LL;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorskala;
    const Messages& text = messages();
    RunOptions runOptions;
    if (std::string error; !takeRunOptions(argc, argv, runOptions, error)) {
        std::fprintf(stderr, "vorskala: %s\n%s", error.c_str(), std::string(text.usage).c_str());
        return 2;
    }
    if (argc > 1) {
        std::string_view arg = argv[1];
        if (argc == 2 && arg == "--help") {
            std::fputs((std::string(text.usage) + std::string(text.help)).c_str(), stdout);
            return 0;
        }
        if (argc == 2 && arg == "--version") {
            std::printf("vorskala %s\n", VORSKALA_VERSION);
            return 0;
        }
        std::fprintf(stderr, "vorskala: %s '%s'\n%s", std::string(text.badArgument).c_str(), argv[argc == 2 ? 1 : 2],
                     std::string(text.usage).c_str());
        return 2;
    }
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) {
        std::fprintf(stderr, "vorskala: %s\n", std::string(text.dumbTerminal).c_str());
        return 1;
    }
    if (std::string refusal = terminalRefusal(STDIN_FILENO, STDOUT_FILENO); !refusal.empty()) {
        std::fprintf(stderr, "vorskala: %s\n", refusal.c_str());
        return 1;
    }
    std::string charset;
    if (charsetRefused(charset)) {
        std::fprintf(stderr, "vorskala: %s\n", charsetRefusal(text, charset.c_str()).c_str());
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
    const TerminalSetup setup = terminalSetup(TerminalEnvironment::current());
    options.traits = setup.traits;
    options.modes = setup.modes;
    options.idleLimit = idleLimit();
    options.idleWarning = text.idleWarning;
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
