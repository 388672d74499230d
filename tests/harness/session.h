// A game played by a test: the real scene chain on the scripted terminal, in
// virtual time. The game runs on a thread of its own, but only one side runs
// at a time: the test types and lets time pass, the game plays until it has
// to wait for something the test has not given yet, then the test looks.
//
//   Session s;                 // a new game, not started
//   s.start();                 // runs to the name prompt
//   s.enter("Matti");          // types a line and plays through the pauses
//   EXPECT_EQ(s.row(1), "...");
#pragma once

#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/journal/journal.h"
#include "console/scripted/scripted.h"
#include "harness/frames.h"
#include "core/scene.h"
#include "core/scenes.h"

namespace vorskala::test {

class Session {
public:
    Session();
    // A game kept in a journal as it plays, every frame logged with the
    // state (see journal() and frames()).
    struct Journalled {};
    explicit Session(Journalled);
    // A journalled game that first replays `earlier` (start() does), then
    // goes on live from where it ends; its journal goes on from it.
    Session(Journalled, std::string_view earlier);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the game at `first` (the start sequence unless a test prepares a
    // state and starts elsewhere) and plays until it waits.
    void start(Scene first = nameEntry);

    // Typing. Text is UTF-8 as a player types it; keys arrive now.
    void type(std::string_view utf8);
    void press(const KeyEvent& key);
    void pressAt(double seconds, const KeyEvent& key);  // at virtual time `seconds` from the start
    void typeEnter() { press(enterKey()); }

    // Types the line and Enter, then lets the game react up to its next wait
    // that needs time or input: what the player sees just after Enter.
    void send(std::string_view utf8);
    // Types the line and Enter, then plays through every pause up to the next
    // prompt (or the end of the game).
    void enter(std::string_view utf8);

    // Lets `seconds` of virtual time pass (the clock is there afterwards).
    void run(double seconds);
    // Plays until the game waits for input with no deadline, at most
    // `maxSeconds` of virtual time. A once-a-second key question never waits
    // without a deadline, so there settle() runs the whole cap: use press()
    // and run() instead.
    void settle(double maxSeconds = 3600);

    // Looking at the screen.
    std::string row(int r) const;       // all 80 cells as UTF-8
    std::string rowTrimmed(int r) const;  // without the trailing blanks
    std::string text(int r, int c, int length) const;
    const Cell& cell(int r, int c) const;
    int cursorRow() const;
    int cursorCol() const;  // the logical column (81 past the end of a row)
    std::string screenDump() const;  // every row, for failure messages

    // Looking at the game.
    PlayerState& state() { return game_->state; }
    Game& game() { return *game_; }
    Console& console() { return *console_; }
    VirtualClock& clock() { return clock_; }
    ScriptedTerminal& terminal() { return terminal_; }
    const std::vector<PlayedNote>& notes() const { return speaker_.notes(); }
    RecordedSpeaker& speaker() { return speaker_; }
    double now() const;  // virtual seconds since the start
    Scene scene() const { return game_->current; }
    // Whether `s` is among the latest scenes entered (it may have passed the
    // player straight on).
    bool visited(Scene s) const;
    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }
    // Whether the game is waiting with no deadline (a prompt or waitKey).
    bool waitingForInput() const { return idleDeadline_ == kForever; }

    // A journalled game's journal so far, and the frames it presented.
    const std::string& journal() const { return sink_.bytes(); }
    const std::vector<Frame>& frames() const { return log_->frames(); }
    Scene first() const { return first_; }

    static KeyEvent enterKey() { return KeyEvent::character(13, 28); }
    static KeyEvent charKey(char c);
    static Nanos seconds(double s) { return static_cast<Nanos>(std::llround(s * 1e9)); }

private:
    void watchIdle();
    void handOver(Nanos limit);
    void gameThread(Scene first);

    VirtualClock clock_;
    ScriptedTerminal terminal_{clock_};
    RecordedSpeaker speaker_;
    ShiftedClock shifted_{clock_};
    StringSink sink_;
    std::unique_ptr<FrameLog> log_;
    std::unique_ptr<JournalSession> journal_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Game> game_;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable turn_;
    bool gameTurn_ = false;
    bool abort_ = false;
    bool started_ = false;
    bool ended_ = false;
    int exitStatus_ = -1;
    Nanos idleDeadline_ = 0;
    Scene first_{};
    std::exception_ptr failure_;
};

}  // namespace vorskala::test
