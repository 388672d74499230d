// The real terminal on a pseudo-terminal the test opens: raw mode and its
// restoration, keys and deadlines, one write per flush, the keyboard
// protocol's negotiation, signals, and a terminal that goes away.
#include "console/tty/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/posix/system_clock.h"
#include "console/tty/messages.h"
#include "ansi/mini_vt.h"

namespace vorskala {
namespace {

using test::MiniVt;

constexpr Nanos kSecond = 1'000'000'000;

class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        resize(80, 25);
    }
    ~Pty() {
        closeMaster();
        if (slave_ >= 0) close(slave_);
    }
    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    int slave() const { return slave_; }
    int master() const { return master_; }

    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Wait until the terminal side can read it, so "collect what has
        // arrived" finds it.
        pollfd fd{slave_, POLLIN, 0};
        poll(&fd, 1, 2000);
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // What the program wrote, read until `expected` shows up (or 2 s pass).
    std::string readUntil(std::string_view expected) {
        for (int tries = 0; tries < 200 && received_.find(expected) == std::string::npos; ++tries) {
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 10) <= 0) continue;
            char buf[8192];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) received_.append(buf, static_cast<std::size_t>(n));
        }
        return received_;
    }
    void forget() { received_.clear(); }
    void closeMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string received_;
};

class FrozenClock : public Clock {
public:
    Nanos now() const override { return t; }
    TimeOfDay timeOfDay() const override { return {}; }
    Nanos t = 5 * kSecond;
};

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

const TtyTerminal::Options kPlain{false, false};

class TtyTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    }
    std::optional<KeyEvent> key(TtyTerminal& t, Nanos within = 2 * kSecond) {
        return t.nextKey(clock.now() + within);
    }
    Pty pty;
    SystemClock clock;
};

TEST_F(TtyTerminalTest, TakesRawModeAndGivesTheSettingsBack) {
    termios before{};
    tcgetattr(pty.slave(), &before);
    {
        TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
        t.start();
        termios raw{};
        tcgetattr(pty.slave(), &raw);
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG)) << "keys one by one, unechoed, Ctrl+C as a key";
        EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
        EXPECT_FALSE(raw.c_oflag & OPOST);
        t.restore();
        termios after{};
        tcgetattr(pty.slave(), &after);
        EXPECT_TRUE(sameSettings(before, after));
        t.restore();  // a second time changes nothing
    }
    termios end{};
    tcgetattr(pty.slave(), &end);
    EXPECT_TRUE(sameSettings(before, end));
}

TEST_F(TtyTerminalTest, RefusesKeysAndDrawingOnTwoTerminals) {
    // The terminal answers the game's queries, and takes its modes, on the
    // keyboard's side: drawing on another terminal cannot work.
    Pty other;
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(terminalRefusal(pty.slave(), pty.slave()), "");
    int again = open(ttyname(pty.slave()), O_RDWR | O_NOCTTY);
    ASSERT_GE(again, 0);
    EXPECT_EQ(terminalRefusal(pty.slave(), again), "") << "the same terminal opened twice";
    close(again);
    EXPECT_EQ(terminalRefusal(pty.slave(), other.slave()), messages().twoTerminals);
    termios before{};
    tcgetattr(pty.slave(), &before);
    TtyTerminal t(pty.slave(), other.slave(), clock, kPlain);
    EXPECT_THROW(t.start(), TerminalError);
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(sameSettings(before, after));
}

TEST_F(TtyTerminalTest, RefusesWhatIsNotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TtyTerminal t(fds[0], fds[1], clock, kPlain);
    EXPECT_THROW(t.start(), TerminalError);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(TtyTerminalTest, TypedKeysArriveAsPcKeys) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    pty.type("dö\x1b[A\x03\r");
    EXPECT_EQ(key(t), KeyEvent::character('d', 32));
    EXPECT_EQ(key(t), KeyEvent::character(0x94, 0));
    EXPECT_EQ(key(t), KeyEvent::special(scan::up));
    EXPECT_EQ(key(t), KeyEvent::character(3, 46, mods::ctrl)) << "Ctrl+C is a key, not a signal";
    EXPECT_EQ(key(t), KeyEvent::character(13, 28));
}

TEST_F(TtyTerminalTest, WaitsUntilTheDeadlineAndNoLonger) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    Nanos deadline = clock.now() + 30'000'000;
    EXPECT_EQ(t.nextKey(deadline), std::nullopt);
    EXPECT_GE(clock.now(), deadline) << "returned before its deadline";
    // A deadline that has passed only collects.
    EXPECT_EQ(t.nextKey(clock.now()), std::nullopt);
    pty.type("k");
    EXPECT_EQ(t.nextKey(clock.now()), KeyEvent::character('k', 37));
}

TEST_F(TtyTerminalTest, LoneEscWaitsForTheRestOfASequenceButNotPastTheDeadline) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    pty.type("\x1b");
    // The caller's deadline comes first: no key yet, the Esc still waits.
    EXPECT_EQ(t.nextKey(clock.now()), std::nullopt);
    // Given time, the Esc is the Esc key.
    EXPECT_EQ(key(t), KeyEvent::character(27, 1));
    pty.type("\x1b[B");
    EXPECT_EQ(key(t), KeyEvent::special(scan::down));
}

TEST_F(TtyTerminalTest, TheRestOfASequenceWaitingUnreadIsNotTakenForSilence) {
    FrozenClock frozen;
    TtyTerminal t(pty.slave(), pty.slave(), frozen, kPlain);
    t.start();
    pty.type("\x1b[");
    EXPECT_EQ(t.nextKey(frozen.now()), std::nullopt);
    pty.type("A");
    frozen.t += 10 * TtyTerminal::kEscTimeout;  // the game was busy; the "A" has arrived meanwhile
    EXPECT_EQ(t.nextKey(frozen.now()), KeyEvent::special(scan::up));
}

TEST_F(TtyTerminalTest, EndOfInputIsAClosedKeyboard) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    pty.closeMaster();
    EXPECT_EQ(key(t), KeyEvent::closedInput());
    EXPECT_EQ(key(t), KeyEvent::closedInput());
    t.restore();  // on a terminal that is gone: no hang, no crash
}

TEST_F(TtyTerminalTest, EachFlushIsOneWriteAndAnUnchangedFrameNone) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    Screen s;
    s.setColor(2);
    s.printLine("     █ Olet pihalla minne menet   █"_cp);
    s.moveCursor(1, 35);
    s.printText(": ");
    s.setCursorVisible(true);
    auto writes = t.writes();
    t.present(s);
    EXPECT_EQ(t.writes(), writes + 1);
    MiniVt vt;
    vt.feed(pty.readUntil("\x1b[?25h"));
    EXPECT_EQ(vt.differenceFrom(s), "");
    EXPECT_EQ(vt.cursorRow(), 1);
    EXPECT_EQ(vt.cursorCol(), 37);

    t.present(s);
    EXPECT_EQ(t.writes(), writes + 1) << "nothing changed, nothing written";
    s.printText("x");
    t.present(s);
    EXPECT_EQ(t.writes(), writes + 2);
}

TEST_F(TtyTerminalTest, TellsOnceWhenItFirstWaitsForAKey) {
    // The sound device is opened then, so that the first screens do not wait
    // for it: called once, with the frame already on the terminal, when a
    // wait begins (collecting what has arrived is no wait).
    int calls = 0;
    std::string seen;
    TtyTerminal::Options options = kPlain;
    options.onFirstWait = [&] {
        ++calls;
        seen = pty.readUntil("Anna nimesi:");
    };
    TtyTerminal t(pty.slave(), pty.slave(), clock, options);
    t.start();
    Screen s;
    s.printText("Anna nimesi: ");
    t.present(s);
    EXPECT_EQ(t.nextKey(clock.now()), std::nullopt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.nextKey(clock.now() + 20'000'000), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen.find("Anna nimesi:"), std::string::npos);
    EXPECT_EQ(t.nextKey(clock.now() + 20'000'000), std::nullopt);
    EXPECT_EQ(calls, 1);
}

TEST_F(TtyTerminalTest, CharactersCp437LacksArriveAsPressesAndAFloodBeepsOnce) {
    FrozenClock frozen;
    TtyTerminal t(pty.slave(), pty.slave(), frozen, kPlain);
    t.start();
    pty.readUntil("\x1b[?1036h");
    pty.forget();
    // Each one is a press for the console: it cuts a pause, and an input refuses it.
    pty.type("€€€€€€€€€€a");
    for (int i = 0; i < 10; ++i) ASSERT_EQ(t.nextKey(frozen.now()), KeyEvent::uncoded()) << i;
    EXPECT_EQ(t.nextKey(frozen.now()), KeyEvent::character('a', 30));
    // The line editor refusing each of them is one beep...
    for (int i = 0; i < 10; ++i) t.beep();
    std::string out = pty.readUntil("\a");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 1);
    // ...and one more once the interval has passed.
    frozen.t += TtyTerminal::kBeepInterval;
    t.beep();
    out = pty.readUntil("\a\a");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2);
}

TEST_F(TtyTerminalTest, KeyboardProtocolIsPushedWhereTheTerminalAnswers) {
    {
        TtyTerminal t(pty.slave(), pty.slave(), clock, TtyTerminal::Options{false, true});
        t.start();
        pty.readUntil("\x1b[?u\x1b[c");
        pty.type("\x1b[?0u\x1b[?62;22c");
        EXPECT_EQ(t.nextKey(clock.now() + 100'000'000), std::nullopt);
        EXPECT_NE(pty.readUntil("\x1b[>25u").find("\x1b[>25u"), std::string::npos);
        EXPECT_TRUE(t.keyboardProtocolActive());
        pty.type("\x1b[100;67u\x1b[57441;2u\x1b[100;3u");
        EXPECT_EQ(key(t), KeyEvent::special(scan::letterD, mods::alt | mods::capsLock));
        EXPECT_EQ(key(t), KeyEvent::modifier(mods::shift));
        EXPECT_EQ(key(t), KeyEvent::special(scan::letterD, mods::alt));
        pty.forget();
        t.restore();
        EXPECT_NE(pty.readUntil("\x1b[<u").find("\x1b[<u"), std::string::npos) << "popped on the way out";
    }
    pty.forget();
    {
        // A terminal without the protocol answers only the attributes.
        TtyTerminal t(pty.slave(), pty.slave(), clock, TtyTerminal::Options{false, true});
        t.start();
        pty.readUntil("\x1b[c");
        pty.type("\x1b[?62;22c\x1b" "d");
        EXPECT_EQ(key(t), KeyEvent::special(scan::letterD, mods::alt));
        EXPECT_FALSE(t.keyboardProtocolActive());
        pty.forget();
        t.restore();
        EXPECT_EQ(pty.readUntil("\x1b[?25h").find("\x1b[<u"), std::string::npos);
    }
}

TEST_F(TtyTerminalTest, TheCursorColourAndAltAsEscAreGivenBackAndReachTheTerminalBehindScreen) {
    TtyTerminal::Options options{false, false};
    options.modes.cursorColour = true;
    options.modes.throughScreen = true;
    TtyTerminal t(pty.slave(), pty.slave(), clock, options);
    t.start();
    const std::string taken = "\x1b[?1036s\x1b[?1036h\x1b]12;#aaaaaa\x07";
    EXPECT_NE(pty.readUntil(taken + "\x1bP" + taken + "\x1b\\").find(taken + "\x1bP" + taken + "\x1b\\"),
              std::string::npos);
    pty.forget();
    t.restore();
    const std::string given = "\x1b[?1036r\x1b]112\x07";
    EXPECT_NE(pty.readUntil(given + "\x1bP" + given + "\x1b\\").find(given + "\x1bP" + given + "\x1b\\"),
              std::string::npos);
    pty.forget();
    // Without them, Alt as Esc alone, and nothing is asked.
    TtyTerminal plain(pty.slave(), pty.slave(), clock, kPlain);
    plain.start();
    plain.restore();
    const std::string out = pty.readUntil("\x1b[?25h");
    EXPECT_NE(out.find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[>c"), std::string::npos);
}

TEST_F(TtyTerminalTest, TheTerminalsAnswerToWhatItIsChangesTheColours) {
    const struct {
        const char* answer;
        const char* brown;  // the brown of the repaint, or none
    } cases[] = {
        {"\x1b[>41;379;0c", "38;2;170;85;0"},  // xterm
        {"\x1b[>41;330;0c", "38;5;130"},       // an xterm before direct colour
        {"\x1b[>84;0;0c", "38;5;130"},         // tmux
        {"\x1b[>83;40900;0c", nullptr},        // GNU screen: what its terminal has is unknown
        {"\x1b[>1;4000;0c", nullptr},
        {"", nullptr},                           // no answer but the attributes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        pty.forget();
        TtyTerminal::Options options{false, false};
        options.modes.askIdentity = true;
        TtyTerminal t(pty.slave(), pty.slave(), clock, options);
        t.start();
        EXPECT_NE(pty.readUntil("\x1b[>c\x1b[c").find("\x1b[>c\x1b[c"), std::string::npos);
        Screen s;
        s.setColor(6);
        s.printText("ruskea");
        t.present(s);
        pty.readUntil("ruskea");
        pty.forget();
        pty.type(std::string(c.answer) + "\x1b[?62;22c");
        EXPECT_EQ(t.nextKey(clock.now() + 50'000'000), std::nullopt);
        s.printText("!");
        t.present(s);
        const std::string out = pty.readUntil("!");
        if (c.brown) EXPECT_NE(out.find(std::string("\x1b[") + c.brown + ";48"), std::string::npos) << out;
        else EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
        t.restore();
    }
}

TEST_F(TtyTerminalTest, AnAnswerThatComesAtOnceColoursTheFirstFrameAndKeysWithItAreKept) {
    pty.type("\x1b[>41;379;0c" "a" "\x1b[?62;22c" "b");  // in the input before the game asks
    TtyTerminal::Options options{false, false};
    options.modes.askIdentity = true;
    TtyTerminal t(pty.slave(), pty.slave(), clock, options);
    t.start();
    Screen s;
    s.setColor(6);
    s.printText("ruskea");
    t.present(s);
    const std::string out = pty.readUntil("ruskea");
    EXPECT_NE(out.find("\x1b[38;2;170;85;0;48"), std::string::npos) << out;
    EXPECT_EQ(key(t), KeyEvent::character('a', 30));
    EXPECT_EQ(key(t), KeyEvent::character('b', 48));
    pty.forget();
    s.printText("!");
    t.present(s);
    EXPECT_EQ(pty.readUntil("!").find("\x1b[2J"), std::string::npos) << "no repaint";
    t.restore();
}

// The signal tests install the handlers in this process: one terminal at a
// time, and restore() puts the old dispositions back.
class TtyTerminalSignals : public TtyTerminalTest {};

TEST_F(TtyTerminalSignals, ResizeRepaintsOrAsksForALargerWindow) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, TtyTerminal::Options{true, false});
    t.start();
    Screen s;
    s.printLine("Anna nimesi: ");
    s.setCursorVisible(true);  // at a prompt
    t.present(s);
    pty.readUntil("Anna");

    pty.resize(60, 20);
    raise(SIGWINCH);
    pty.forget();
    EXPECT_EQ(t.nextKey(clock.now()), std::nullopt);
    EXPECT_TRUE(t.tooSmall());
    EXPECT_NE(pty.readUntil("60 x 20").find("60 x 20"), std::string::npos);
    auto writes = t.writes();
    s.printLine("more");
    t.present(s);
    EXPECT_EQ(t.writes(), writes) << "nothing is drawn into a window too small";

    pty.resize(100, 30);
    raise(SIGWINCH);
    pty.forget();
    EXPECT_EQ(t.nextKey(clock.now()), std::nullopt);
    EXPECT_FALSE(t.tooSmall());
    MiniVt vt;
    // The whole frame: it ends by showing the cursor at the prompt.
    vt.feed(pty.readUntil("\x1b[?25h"));
    EXPECT_EQ(vt.differenceFrom(s), "") << "the game as it is now, drawn in full";
}

// A window too small at the start is asked once to grow to fit, each side
// only as far as the game needs; one that fits is never asked.
TEST_F(TtyTerminalTest, AWindowTooSmallAtTheStartIsAskedToGrow) {
    const struct {
        int cols, rows;
        const char* request;
    } cases[] = {
        {80, 24, "\x1b[8;25;80t"},
        {60, 20, "\x1b[8;25;80t"},
        {120, 10, "\x1b[8;25;120t"},
        {40, 50, "\x1b[8;50;80t"},
        {80, 25, nullptr},
        {132, 43, nullptr},
    };
    for (const auto& c : cases) {
        Pty p;
        ASSERT_TRUE(p.ok());
        p.resize(c.cols, c.rows);
        TtyTerminal t(p.slave(), p.slave(), clock, kPlain);
        t.start();
        Screen s;
        t.present(s);
        t.restore();
        // Everything up to the last thing restore() writes.
        const std::string out = p.readUntil("\x1b[?1036r");
        ASSERT_NE(out.find("\x1b[?1036r"), std::string::npos);
        if (c.request) {
            EXPECT_NE(out.find(c.request), std::string::npos) << c.cols << " x " << c.rows;
            EXPECT_EQ(out.find("\x1b[8;"), out.rfind("\x1b[8;")) << "asked once";
        } else {
            EXPECT_EQ(out.find("\x1b[8;"), std::string::npos) << c.cols << " x " << c.rows;
        }
    }
}

TEST_F(TtyTerminalSignals, TerminationEndsTheWaitAndRestoresEverything) {
    termios before{};
    tcgetattr(pty.slave(), &before);
    struct sigaction old {};
    sigaction(SIGTERM, nullptr, &old);
    TtyTerminal t(pty.slave(), pty.slave(), clock, TtyTerminal::Options{true, false});
    t.start();
    raise(SIGTERM);
    try {
        t.nextKey(clock.now() + 5 * kSecond);
        ADD_FAILURE() << "the wait went on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 128 + SIGTERM);
    }
    EXPECT_EQ(t.endingSignal(), SIGTERM);
    t.restore();
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(sameSettings(before, after));
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, old.sa_handler);
    EXPECT_NE(pty.readUntil("\x1b[?25h").find("\x1b[25H\r\n\x1b[?25h"), std::string::npos);
}

// Frames that change every cell, so that each one is a whole screen of bytes.
void presentFullFrames(TtyTerminal& t, int frames) {
    Screen s;
    for (int i = 0; i < frames; ++i) {
        s.moveCursor(1, 1);
        s.setColor(static_cast<std::uint8_t>(1 + i % 7));
        for (int c = 0; c < kCols * (kRows - 1); ++c) s.printText(i % 2 ? "x" : "o");
        t.present(s);
    }
}

TEST_F(TtyTerminalSignals, TerminationEndsAWriteTheTerminalDoesNotRead) {
    // Nobody reads the far side (a frozen window, a stalled link): frames
    // fill the terminal until a write has to wait. SIGTERM must end that
    // wait, whether it comes during it or just before it, and the way out
    // must not wait for the terminal again. Also where the game writes on
    // the description the shell shares (the master side cannot be opened
    // again by its name): that one is left blocking as it was.
    enum class When { whileWaiting, justBefore };
    const struct {
        const char* name;
        bool masterSide;
        When when;
    } cases[] = {
        {"signal while the write waits", false, When::whileWaiting},
        {"signal just before the write", false, When::justBefore},
        {"shared description, signal while the write waits", true, When::whileWaiting},
    };
    for (const auto& c : cases) {
        Pty p;
        ASSERT_TRUE(p.ok());
        const int game = c.masterSide ? p.master() : p.slave();
        const int reader = c.masterSide ? p.slave() : p.master();
        termios before{};
        tcgetattr(game, &before);
        const int flagsBefore = fcntl(game, F_GETFL);
        std::atomic<bool> ended{false}, rescued{false};
        // Should the wait go on, the far side starts reading after a while,
        // so that the test fails instead of hanging.
        std::thread other([&] {
            if (c.when == When::whileWaiting) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                kill(getpid(), SIGTERM);
            }
            for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (ended) return;
            rescued = true;
            char buf[65536];
            while (!ended) {
                pollfd fd{reader, POLLIN, 0};
                if (poll(&fd, 1, 10) > 0) [[maybe_unused]] ssize_t n = read(reader, buf, sizeof buf);
            }
        });
        {
            TtyTerminal t(game, game, clock, TtyTerminal::Options{true, false});
            t.start();
            if (c.when == When::justBefore) raise(SIGTERM);
            try {
                presentFullFrames(t, 400);
                ADD_FAILURE() << c.name << ": every frame was written";
            } catch (const ProgramEnd& end) {
                EXPECT_EQ(end.status, 128 + SIGTERM) << c.name;
            }
            EXPECT_EQ(t.endingSignal(), SIGTERM) << c.name;
            t.restore();
            EXPECT_FALSE(rescued) << c.name << ": the write waited until the terminal read again";
            ended = true;
        }
        other.join();
        termios after{};
        tcgetattr(game, &after);
        EXPECT_TRUE(sameSettings(before, after)) << c.name;
        EXPECT_EQ(fcntl(game, F_GETFL), flagsBefore) << c.name;
    }
}

TEST_F(TtyTerminalSignals, CtrlZIsAKeyWhereThereIsNoJobControl) {
    struct sigaction ignore {}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTSTP, &ignore, &old);
    {
        TtyTerminal t(pty.slave(), pty.slave(), clock, TtyTerminal::Options{true, false});
        t.start();
        pty.type("\x1a");
        EXPECT_EQ(key(t), KeyEvent::character(26, 44, mods::ctrl));
    }
    sigaction(SIGTSTP, &old, nullptr);
}

TEST_F(TtyTerminalTest, ATerminalThatIsGoneEndsTheProgramCleanly) {
    TtyTerminal t(pty.slave(), pty.slave(), clock, kPlain);
    t.start();
    pty.closeMaster();
    Screen s;
    s.printLine("x");
    try {
        t.present(s);
        ADD_FAILURE() << "the write to a hung-up terminal succeeded";
    } catch (const ProgramEnd& end) {
        EXPECT_NE(end.status, 0);
    }
    t.restore();
}

}  // namespace
}  // namespace vorskala
