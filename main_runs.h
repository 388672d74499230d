// The terminal edition's runs: every game kept in the user's journal as it
// plays, so that `--continue` takes a run cut off by a hang-up, a crash or a
// kill up again exactly where it stood; `--record FILE` writes the session
// as an asciicast; `--replay FILE` plays a journal back in the terminal.
#pragma once

#include <memory>
#include <string>

#include "console/journal/asciicast.h"
#include "console/journal/journal.h"
#include "console/tty/journal_file.h"

namespace vorskala {

class TtyTerminal;

struct RunOptions {
    bool continueRun = false;
    std::string record;  // --record FILE: the asciicast of the session
    std::string replay;  // --replay FILE: a journal played back
};

// Takes the run options out of argv (the rest stays for main); false with
// `error` set for a wrong use.
bool takeRunOptions(int& argc, char** argv, RunOptions& options, std::string& error);

class Runs {
public:
    Runs(RunOptions options, std::string version);
    ~Runs();

    // Before the terminal is taken: reads the journal and opens the files.
    // A non-empty answer refuses the run (exit status 1); a note for the
    // player (an interrupted run there is) goes to standard error here.
    std::string prepare();
    // Plays the game, or the replay, on the terminal; ends by ProgramEnd.
    void play(TtyTerminal& terminal, ShiftedClock& clock, Speaker& speaker);
    // Once the terminal is back: a run that ended by itself leaves no
    // journal; a recording gets its ending.
    void finish();

private:
    void replay(TtyTerminal& terminal, ShiftedClock& clock, Speaker& speaker);
    void promote();

    RunOptions options_;
    std::string version_;
    std::string folder_;
    std::string loaded_;                  // the journal continued or replayed
    std::unique_ptr<FileSink> journal_;   // where this run's journal goes
    std::unique_ptr<FileSink> cast_;      // the recording
    std::unique_ptr<CastTerminal> castTerminal_;
    bool replacing_ = false;  // a new run, in journal.new until its first line
    bool ended_ = false;      // the game ended itself: the journal goes
    bool refused_ = false;    // the journal did not replay
};

}  // namespace vorskala
