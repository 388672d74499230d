/*
 * Settles what kind of run is wanted, plays it, and decides what becomes of its journal. The calls
 * must come in the order prepare, play, finish: prepare fills loaded_ and opens journal_ and
 * cast_, play wraps the terminal in layers around the game, and finish closes the files. A new
 * game, a continued run and a replay all go through playGame; they differ in whether a journal is
 * loaded first and whether one is written. How play ends sets ended_ or refused_, and finish
 * deletes the journal, sets it aside or leaves it for --continue accordingly.
 */
#include "main_runs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "console/console.h"
#include "console/tty/messages.h"
#include "console/tty/tty_terminal.h"
#include "core/scene.h"

namespace vorskala {

namespace {

// These names are appended straight to folder_, so each begins with its slash.
constexpr const char* kJournalName = "/journal";
// A new run's journal, until its first line replaces the interrupted one.
constexpr const char* kNewJournalName = "/journal.new";
// A journal that did not replay, kept aside for a look and not offered again.
constexpr const char* kRefusedJournalName = "/journal.refused";

// Passes keys on and calls `onEnter` once, at the first Enter.
class FirstLine : public Terminal {
public:
    FirstLine(Terminal& real, std::function<void()> onEnter) : real_(real), onEnter_(std::move(onEnter)) {}
    void present(const Screen& screen) override { real_.present(screen); }
    std::optional<KeyEvent> nextKey(Nanos deadline) override {
        auto key = real_.nextKey(deadline);
        if (onEnter_ && key && key->kind == KeyEvent::Kind::character && key->ch == 13) {
            // The callback is taken out and the member cleared before the call, because a
            // moved-from std::function need not be empty; the null then makes every later Enter
            // pass straight through.
            auto call = std::move(onEnter_);
            onEnter_ = nullptr;
            call();
        }
        return key;
    }
    void beep() override { real_.beep(); }

private:
    Terminal& real_;
    std::function<void()> onEnter_;
};

// The player has stopped a replay.
struct ReplayQuit {};

// A replay shown in the terminal at its own pace: space pauses, + and -
// double and halve the speed, q (or Ctrl+C) stops it.
class TerminalPace : public ReplayPace {
public:
    TerminalPace(Terminal& terminal, const Clock& clock) : terminal_(terminal), clock_(clock) {}

    void advance(Nanos from, Nanos to, const Screen*) override {
        // Game time shrinks with the speed: a gap of 2 s at speed 4 is waited out in 0.5 s.
        Nanos left = static_cast<Nanos>(static_cast<double>(to - from) / speed_);
        for (;;) {
            const Nanos start = clock_.now();
            // No key means the deadline has passed, so the wait is over. While paused the deadline
            // is kForever and only keys move things on.
            auto key = terminal_.nextKey(paused_ ? kForever : start + left);
            if (!key) return;
            // Charged before handle can toggle the pause, so the time counts by the state that
            // held during the wait: with 500 ms left, a key after 200 ms leaves 300, while time
            // spent paused costs nothing.
            if (!paused_) left = std::max<Nanos>(0, left - (clock_.now() - start));
            handle(*key, left);
        }
    }

    // Keeps the last screen until a key.
    void awaitKey() {
        for (;;) {
            auto key = terminal_.nextKey(kForever);
            if (!key || key->kind == KeyEvent::Kind::character || key->kind == KeyEvent::Kind::special ||
                key->kind == KeyEvent::Kind::closed)
                return;
        }
    }

private:
    void handle(const KeyEvent& key, Nanos& left) {
        if (key.kind == KeyEvent::Kind::closed) throw ReplayQuit{};
        if (key.kind != KeyEvent::Kind::character) return;
        switch (key.ch) {
            // 3 is Ctrl+C and 27 is Escape. The exception unwinds the game being replayed and is
            // caught in Runs::replay.
            case 'q': case 'Q': case 3: case 27: throw ReplayQuit{};
            case ' ': paused_ = !paused_; break;
            case '+':
                // The speed stays a power of two from 1/8 to 64. The rest of the current wait is
                // rescaled with it, so 600 ms left at speed 1 becomes 300 ms at speed 2.
                if (speed_ < 64) {
                    speed_ *= 2;
                    left /= 2;
                }
                break;
            case '-':
                if (speed_ > 0.125) {
                    speed_ /= 2;
                    left *= 2;
                }
                break;
            default: break;
        }
    }

    Terminal& terminal_;
    const Clock& clock_;
    // Speed and pause carry over from one advance to the next.
    double speed_ = 1;
    bool paused_ = false;
};

// Keeps no sound: a replay in the terminal is silent.
class NoSpeaker : public Speaker {
public:
    void play(const Note&, Nanos) override {}
    void stop(Nanos) override {}
};

}  // namespace

// Compacts argv in place: what is not a run option moves down behind argv[0]. From "--record a
// --help" main is left with argc 2 and "--help" as argv[1].
bool takeRunOptions(int& argc, char** argv, RunOptions& options, std::string& error) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--continue") {
            options.continueRun = true;
        } else if (arg == "--record" || arg == "--replay") {
            // An empty name is refused because an empty string in RunOptions means the option was
            // not given. Whatever follows is taken as the file name, even if it looks like an
            // option.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = Messages::fill(messages().needsFile, {argv[i]});
                return false;
            }
            (arg == "--record" ? options.record : options.replay) = argv[++i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Tested after the loop, so the order of the two options does not matter.
    if (options.continueRun && !options.replay.empty()) {
        error = std::string(messages().continueWithReplay);
        return false;
    }
    return true;
}

Runs::Runs(RunOptions options, std::string version) : options_(std::move(options)), version_(std::move(version)) {}

Runs::~Runs() = default;

std::string Runs::prepare() {
    const Messages& text = messages();
    std::string error;
    if (!options_.record.empty()) {
        cast_ = FileSink::open(options_.record, FileSink::Mode::recording, error);
        if (!cast_) return Messages::fill(text.cannotRecord, {error});
    }
    if (!options_.replay.empty()) {
        auto bytes = readJournalFile(options_.replay, false, error);
        if (!error.empty()) return Messages::fill(text.cannotReplay, {error});
        if (!bytes) return Messages::fill(text.noReplayFile, {options_.replay});
        try {
            // Parsed only to have a bad journal refused while the terminal is still untouched; the
            // raw bytes are what play loads later.
            readJournal(*bytes, version_);
        } catch (const JournalError& e) {
            return Messages::fill(text.cannotReplayFile, {options_.replay, journalReason(text, e)});
        }
        loaded_ = std::move(*bytes);
        return {};
    }

    folder_ = stateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    std::string unusable = prepareStateFolder(folder_);
    const std::string path = folder_ + kJournalName;
    std::optional<std::string> bytes;
    bool inUse = false;
    if (unusable.empty()) bytes = readJournalFile(path, true, error, &inUse);
    if (inUse) {
        // Its game is being played: it is no interrupted run, and this game
        // must not replace it.
        if (options_.continueRun) return std::string(text.playedElsewhere);
        std::fprintf(stderr, "vorskala: %s\n", std::string(text.otherGameKept).c_str());
        return {};
    }
    std::string why = !unusable.empty() ? unusable : error;
    if (bytes && why.empty()) {
        try {
            // A finished run counts as none: --continue then finds nothing to continue, and a new
            // game starts without a note.
            if (readJournal(*bytes, version_).finished()) bytes.reset();
        } catch (const JournalError& e) {
            why = journalReason(text, e);
        }
    }
    if (options_.continueRun) {
        if (!why.empty()) return Messages::fill(text.cannotContinue, {why});
        if (!bytes) return std::string(text.nothingToContinue);
        journal_ = FileSink::open(path, FileSink::Mode::journal, error);
        if (!journal_) return Messages::fill(text.cannotContinue, {error});
        loaded_ = std::move(*bytes);
        return {};
    }
    if (!unusable.empty()) return {};  // the game plays on without a journal
    if (!why.empty())
        std::fprintf(stderr, "vorskala: %s\n", Messages::fill(text.replacedRun, {why}).c_str());
    else if (bytes)
        std::fprintf(stderr, "vorskala: %s\n", std::string(text.canContinue).c_str());
    // Writing under a second name leaves the interrupted run intact if the player leaves before
    // the first Enter. If the file cannot be opened, the game is still played, just without a
    // journal.
    journal_ = FileSink::open(folder_ + kNewJournalName, FileSink::Mode::newJournal, error);
    replacing_ = journal_ != nullptr;
    if (!journal_) std::fprintf(stderr, "vorskala: %s\n", Messages::fill(text.notKept, {error}).c_str());
    return {};
}

void Runs::promote() {
    const std::string path = folder_ + kJournalName;
    // On POSIX the rename replaces the old journal in one step. The sink learns its new path
    // because finish deletes or renames by it; after a failed rename it keeps the old one, and no
    // second try is made.
    if (std::rename(journal_->path().c_str(), path.c_str()) == 0) journal_->movedTo(path);
    replacing_ = false;
}

void Runs::play(TtyTerminal& terminal, ShiftedClock& clock, Speaker& speaker) {
    Terminal* real = &terminal;
    if (cast_) {
        castTerminal_ = std::make_unique<CastTerminal>(real, clock, *cast_);
        real = castTerminal_.get();
    }
    if (!options_.replay.empty()) {
        replay(terminal, clock, speaker);
        return;
    }
    // The layers from the outside in are the terminal, the recorder if there is one, this watcher
    // and the session. For a continued run replacing_ is false, so Enter promotes nothing.
    FirstLine firstLine(*real, [this] {
        if (replacing_) promote();
    });
    JournalSession session(firstLine, clock, journal_.get(), version_);
    // The recorder has to exist before the session built on it, so it gets the session's clock
    // only now.
    if (castTerminal_) castTerminal_->timeBy(session.clock());
    JournalSpeaker sound(session, speaker);
    Console console(session.terminal(), session.clock(), sound);
    try {
        // Here loaded_ is non-empty only for a continued run, and it must be loaded before the
        // game starts asking for keys.
        if (!loaded_.empty()) session.load(loaded_);
        playGame(console);
    } catch (const ProgramEnd& end) {
        // The game's own ending is status 0; a terminal that went away (a
        // hang-up, a signal) ends it otherwise, and the run can go on.
        ended_ = end.status == 0 && session.finishedByGame() && terminal.endingSignal() == 0;
        if (ended_) session.finish();
        throw;
    } catch (const ConsoleFault&) {
        // A fault would come back in the replay: the run cannot go on.
        ended_ = true;
        throw;
    } catch (const JournalError& e) {
        refused_ = true;
        throw std::runtime_error(Messages::fill(messages().cannotContinue, {journalReason(messages(), e)}));
    }
}

void Runs::replay(TtyTerminal& terminal, ShiftedClock& clock, Speaker&) {
    TerminalPace pace(terminal, clock);
    JournalSession::Options options;
    // With a null sink and this option the replay writes no journal, and journal_ stays null, so
    // finish leaves the replayed file alone.
    options.replayOnly = true;
    options.showReplay = true;
    options.pace = &pace;
    Terminal* shown = castTerminal_ ? static_cast<Terminal*>(castTerminal_.get()) : &terminal;
    JournalSession session(*shown, clock, nullptr, version_, options);
    if (castTerminal_) castTerminal_->timeBy(session.clock());
    NoSpeaker silence;
    JournalSpeaker sound(session, silence);
    Console console(session.terminal(), session.clock(), sound);
    try {
        session.load(loaded_);
        playGame(console);
    } catch (const ReplayEnded&) {
        pace.awaitKey();
    } catch (const ProgramEnd&) {
        pace.awaitKey();  // the game ended in the journal: its last screen stays until a key
    } catch (const ReplayQuit&) {
    } catch (const JournalError& e) {
        throw std::runtime_error(Messages::fill(messages().cannotReplayFile, {options_.replay, journalReason(messages(), e)}));
    }
    // A replay that ran out, reached its ending or was stopped by the player leaves as a normal
    // end with status 0.
    throw ProgramEnd{0};
}

void Runs::finish() {
    if (castTerminal_) castTerminal_->finish();
    if (!journal_) return;
    // The path is copied before the sink is destroyed, and the file is closed before it is deleted
    // or renamed. With neither flag set it simply stays.
    const std::string path = journal_->path();
    journal_.reset();
    if (ended_) {
        ::unlink(path.c_str());
    } else if (refused_) {
        std::rename(path.c_str(), (folder_ + kRefusedJournalName).c_str());
    }
}

}  // namespace vorskala
