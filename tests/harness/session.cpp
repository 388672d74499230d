/*
 * Runs the game on a thread of its own and passes one turn between it and the test. The test
 * queues keys, sets the terminal's time limit and gives the turn away; the game gives it back from
 * the terminal's idle callback or when it ends. gameTurn_, guarded by mutex_, says whose turn it
 * is, and because the other side is parked meanwhile, the test reads the screen and the game's
 * state without the lock. start() has to come before any call that hands over the turn.
 */
#include "harness/session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorskala::test {

namespace {
// Thrown into the game thread when the test ends before the game does.
struct Abandoned {};
}  // namespace

Session::Session() {
    console_ = std::make_unique<Console>(terminal_, clock_, speaker_);
    game_ = std::make_unique<Game>(*console_);
    watchIdle();
}

Session::Session(Journalled) : Session(Journalled{}, {}) {}

Session::Session(Journalled, std::string_view earlier) {
    log_ = std::make_unique<FrameLog>(&terminal_);
    JournalSession::Options options;
    // Live play goes on at the replay's time: the scripted keys' clock is there too.
    options.onLive = [this](Nanos t) { clock_.advanceTo(t); };
    journal_ = std::make_unique<JournalSession>(*log_, shifted_, &sink_, "test", options);
    if (!earlier.empty()) {
        // The sink begins with the earlier bytes, so journal() returns the old run with the new
        // records behind it.
        sink_.append(earlier);
        journal_->load(earlier);
    }
    // The console reads keys and time through the journal session, not from the bare terminal and
    // clock, so that what the game receives passes through the journal.
    console_ = std::make_unique<Console>(journal_->terminal(), journal_->clock(), speaker_);
    game_ = std::make_unique<Game>(*console_);
    log_->watch(game_.get());
    watchIdle();
}

void Session::watchIdle() {
    // This callback runs on the game's thread and blocks inside the game's own wait. The deadline
    // is stored before the turn is given up, so waitingForInput() tells of the wait the game
    // stands in now.
    terminal_.onIdle([this](Nanos deadline) {
        std::unique_lock lock(mutex_);
        idleDeadline_ = deadline;
        gameTurn_ = false;
        turn_.notify_all();
        turn_.wait(lock, [this] { return gameTurn_ || abort_; });
        // Throwing unwinds the scenes out to gameThread(), which lets the thread finish and be
        // joined.
        if (abort_) throw Abandoned{};
    });
}

Session::~Session() {
    // A session that was never started has no thread to stop.
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, so the game's thread cannot test its condition, miss the
            // notification and then sleep for good.
            abort_ = true;
        }
        turn_.notify_all();
        thread_.join();
    }
}

void Session::gameThread(Scene first) {
    try {
        runScenes(*game_, first);
        exitStatus_ = 0;
    } catch (const ProgramEnd& end) {
        exitStatus_ = end.status;
    } catch (const Abandoned&) {
    } catch (...) {
        // An exception that left the thread's function would end the whole test process, so it is
        // kept for the test's thread.
        failure_ = std::current_exception();
    }
    // Abandoned, failed and finished games all come through here, and giving up the turn wakes a
    // test that waits for it.
    std::lock_guard lock(mutex_);
    ended_ = true;
    gameTurn_ = false;
    turn_.notify_all();
}

void Session::handOver(Nanos limit) {
    if (!started_) throw std::logic_error("Session::start() first");
    // Once the game is over nobody would clear gameTurn_, and the wait below would never return.
    if (ended_) return;
    terminal_.setLimit(limit);
    {
        std::unique_lock lock(mutex_);
        gameTurn_ = true;
        turn_.notify_all();
        turn_.wait(lock, [this] { return !gameTurn_; });
    }
    if (failure_) {
        auto f = failure_;
        // Cleared before rethrowing, so one failure is reported once.
        failure_ = nullptr;
        try {
            std::rethrow_exception(f);
        } catch (const ConsoleFault& fault) {
            ADD_FAILURE() << "console fault in the game: " << fault.message << "\n" << screenDump();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in the game: " << e.what() << "\n" << screenDump();
        } catch (...) {
            ADD_FAILURE() << "unknown exception in the game\n" << screenDump();
        }
    }
}

void Session::start(Scene first) {
    started_ = true;
    first_ = first;
    {
        std::lock_guard lock(mutex_);
        gameTurn_ = true;
    }
    // The limit is the present moment: starting grants the game no time of its own.
    terminal_.setLimit(clock_.now());
    thread_ = std::thread([this, first] {
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [this] { return gameTurn_ || abort_; });
            if (abort_) return;
        }
        gameThread(first);
    });
    {
        std::unique_lock lock(mutex_);
        turn_.wait(lock, [this] { return !gameTurn_; });
    }
}

KeyEvent Session::charKey(char c) {
    // A plain char may be signed, and a code such as 0x84 (ä) would then turn negative.
    auto b = static_cast<std::uint8_t>(c);
    return KeyEvent::character(b, scanCodeOfChar(b));
}

void Session::type(std::string_view utf8) {
    // One press per CP437 byte: ä is two bytes in UTF-8 but the single code 0x84 here, so one key.
    // Text that cannot be converted throws before any key is queued.
    auto cp = utf8ToCp437(utf8);
    if (!cp) throw std::invalid_argument("text without a CP437 code");
    for (char c : *cp) press(charKey(c));
}

void Session::press(const KeyEvent& key) { terminal_.push(key, clock_.now()); }

// The time counts from the clock's zero, not from now.
void Session::pressAt(double at, const KeyEvent& key) { terminal_.push(key, seconds(at)); }

void Session::send(std::string_view utf8) {
    type(utf8);
    typeEnter();
    run(0);
}

void Session::enter(std::string_view utf8) {
    type(utf8);
    typeEnter();
    settle();
}

void Session::run(double s) {
    Nanos limit = clock_.now() + seconds(s);
    handOver(limit);
    // The game may stop short of the limit, at a prompt for instance; the clock is moved on so
    // that the full time has passed. After the game's end it stays where it was.
    if (!ended_) clock_.advanceTo(limit);
}

void Session::settle(double maxSeconds) {
    Nanos cap = clock_.now() + seconds(maxSeconds);
    handOver(cap);  // the game stops only at a wait with no deadline, or past the cap
}

std::string Session::row(int r) const { return console_->screen().rowText(r); }

std::string Session::rowTrimmed(int r) const {
    std::string s = row(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Session::text(int r, int c, int length) const {
    std::string bytes;
    // The length counts cells, not UTF-8 bytes, so the codes are gathered first and converted
    // together.
    for (int i = 0; i < length; ++i) bytes += static_cast<char>(console_->screen().cell(r, c + i).ch);
    return cp437ToUtf8(bytes);
}

const Cell& Session::cell(int r, int c) const { return console_->screen().cell(r, c); }

int Session::cursorRow() const { return console_->screen().row(); }
int Session::cursorCol() const { return console_->screen().col(); }

std::string Session::screenDump() const {
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        char num[8];
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num;
        out += rowTrimmed(r);
        out += '\n';
    }
    return out;
}

bool Session::visited(Scene s) const {
    for (Scene r : game_->recent)
        if (r == s) return true;
    return false;
}

double Session::now() const { return static_cast<double>(clock_.now()) / 1e9; }

}  // namespace vorskala::test
