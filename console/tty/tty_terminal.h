// The real terminal: raw mode through termios, the renderer's bytes out in
// one write per flush, keys in through the decoder, waits in poll() on the
// terminal and the signal pipe, and the terminal given back on every way out.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/backend.h"
#include "console/ansi/key_decoder.h"
#include "console/ansi/renderer.h"
#include "console/tty/terminfo.h"

namespace vorskala {

// The terminal cannot be taken over (not a terminal, termios refused).
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why keys from `in` and drawing to `out` cannot be played on, or "" where
// they can: both must be one and the same terminal (the terminal's answers
// to the game's queries, and the modes it sets, belong to the keyboard's).
std::string terminalRefusal(int in, int out);

class TtyTerminal : public Terminal {
public:
    struct Options {
        // Catch INT, TERM, HUP, QUIT, TSTP, CONT, WINCH and the crash signals.
        // Only one terminal of a process may do so at a time.
        bool signals = true;
        // Ask for the progressive keyboard protocol and use it where offered.
        bool keyboardProtocol = true;
        // What the renderer may rely on: erasing in the background colour,
        // the colour mode, tabs, the wrap (see terminalTraits).
        TerminalTraits traits{};
        // What is set on the terminal besides the drawing (see terminalSetup).
        TerminalModes modes{};
        // Called once, when the game first waits for a key: its screen is
        // out and the player has yet to read it. Work that must not slow the
        // first screens down (opening the sound device) goes there.
        std::function<void()> onFirstWait = nullptr;
        // A hosted game's idle limit: with no input for this long (real
        // time, whatever the game's clock does) the game ends as if its
        // terminal had hung up, with `idleWarning` on the terminal's bottom
        // row for the last minute (the last half of a shorter limit), until
        // a key has the screen drawn anew. 0: no limit.
        Nanos idleLimit = 0;
        std::string idleWarning{};
    };

    // Keys come from `in`, drawing goes to `out`; nothing happens before start().
    TtyTerminal(int in, int out, const Clock& clock, Options options);
    TtyTerminal(int in, int out, const Clock& clock) : TtyTerminal(in, out, clock, Options{}) {}
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    // Raw mode, signal handlers, the keyboard queries. Throws TerminalError.
    void start();
    // Gives the terminal back as it was, leaving the last frame visible with
    // the cursor on a fresh line below it. Safe to call more than once and on
    // a terminal that is gone. Never blocks on a terminal that has stopped
    // reading once an ending signal has come.
    void restore();

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Nanos deadline) override;
    void beep() override;

    // The signal that ended the game (INT, TERM, HUP, QUIT), or 0. The
    // program re-raises it once the terminal is restored.
    int endingSignal() const { return endingSignal_; }
    bool keyboardProtocolActive() const { return protocolPushed_; }
    bool tooSmall() const { return tooSmall_; }
    const RenderStats& renderStats() const { return renderer_.stats(); }
    std::uint64_t writes() const { return writes_; }

    // How long an Esc waits for the rest of a sequence.
    static constexpr Nanos kEscTimeout = 50'000'000;
    // The longest wait for the answers to the queries, at the start where
    // the colours depend on them and on the way out.
    static constexpr Nanos kReplyWait = 100'000'000;
    // At most one beep in this time: a flood of refused keys stays one beep.
    static constexpr Nanos kBeepInterval = 100'000'000;
    // The flags pushed: disambiguate, report all keys as escape codes (so
    // lone modifiers and the lock states arrive), report the text of a key.
    static constexpr int kProtocolFlags = 1 | 8 | 16;

private:
    enum class Sent { all, gone, cut };

    // The settings taken with the terminal (`take`) or given back with it.
    std::string modeEscapes(bool take) const;
    void openOutput();
    void takeTerminal();
    void leaveTerminal();
    // Reads the signal pipe: an ending signal is kept in endingSignal_, the
    // others wait in pending_ until handleSignals() acts on them.
    void takeSignals();
    void handleSignals();
    void suspend();
    void querySize();
    void redraw();
    void readInput();
    // The poll's timeout in ms (-1: none) shortened to the idle limit's next
    // step; shows the warning, or ends the game, when it is due.
    int idleTimeout(int timeout);
    // Writes everything; a terminal that is gone, or an ending signal while
    // the terminal reads no more, ends the program.
    void writeAll(const std::string& bytes);
    // Writes what it can, never throws (used while giving the terminal back).
    void writeQuietly(const std::string& bytes);
    // Writes on the non-blocking output, waiting for room in poll() with
    // the signal pipe; gives up at `giveUp` (steady clock) or on an ending
    // signal.
    Sent send(const std::string& bytes, Nanos giveUp);
    void awaitReplies(Nanos until, bool starting);
    // Acts on a reply to the game's queries.
    void reply(const DecodedInput& d);

    int in_, out_;
    // Where the drawing goes: a non-blocking open file description of out_'s
    // terminal of our own where the terminal can be opened again, else out_
    // itself, made non-blocking for each write only (the shell shares it).
    int wfd_ = -1;
    bool ownWfd_ = false;
    const Clock& clock_;
    Options options_;
    KeyDecoder decoder_;
    Renderer renderer_;
    std::string frame_;
    termios saved_{};
    bool taken_ = false;
    bool handlers_ = false;
    bool jobControl_ = false;
    bool closed_ = false;
    bool protocolPushed_ = false;
    bool modesSet_ = false;  // Alt as Esc and the protocol's flags are in force
    bool repliesPending_ = false;
    bool identified_ = false;  // the answer to "what are you" has come
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    bool waited_ = false;
    bool stalled_ = false;  // output was given up with bytes unsent: write nothing more that waits
    struct {
        bool repaint = false, retake = false, stop = false;
    } pending_;
    int cols_ = 0, rows_ = 0;
    int endingSignal_ = 0;
    Nanos lastByte_ = 0;
    Nanos lastInput_ = 0;  // steady clock, for the idle limit
    bool idleWarned_ = false;
    Nanos lastBeep_ = -kBeepInterval;
    const Screen* lastScreen_ = nullptr;
    std::deque<KeyEvent> early_;  // keys that came with the answers at the start
    std::uint64_t writes_ = 0;
};

}  // namespace vorskala
