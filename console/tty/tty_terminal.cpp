#include "console/tty/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#if VORSKALA_HAVE_SYS_SYSMACROS_H
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "console/console.h"
#include "console/tty/messages.h"

namespace vorskala {

namespace {

// ---- signals ----
// Handlers only write the signal's number into a pipe that poll() watches;
// the crash handlers restore termios and re-raise. Both are async-signal-safe.

int gPipe[2] = {-1, -1};

// The signal pipe: both ends non-blocking and closed on exec. Where pipe2 is
// missing the flags are set just after; no other thread runs a program yet.
bool makeSignalPipe(int fds[2]) {
#if VORSKALA_HAVE_PIPE2
    return pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0;
#else
    if (pipe(fds) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        const int status = fcntl(fds[i], F_GETFL);
        if (status < 0 || fcntl(fds[i], F_SETFL, status | O_NONBLOCK) != 0 || fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) {
            close(fds[0]);
            close(fds[1]);
            fds[0] = fds[1] = -1;
            return false;
        }
    }
    return true;
#endif
}

// The pseudo-terminal multiplexer's device number: fixed on Linux (5, 2),
// elsewhere that of /dev/ptmx, if there is one.
bool multiplexerDevice(dev_t& device) {
#if VORSKALA_HAVE_SYS_SYSMACROS_H && defined(__linux__)
    device = makedev(5, 2);
    return true;
#else
    struct stat status {};
    if (stat("/dev/ptmx", &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    device = status.st_rdev;
    return true;
#endif
}

struct CrashRestore {
    int fd = -1;  // the output, written without waiting
    int in = -1;  // the terminal whose settings were changed
    bool shared = false;  // fd is the shell's description: non-blocking only while writing
    termios saved{};
    // The modes given back, the colours reset and the cursor shown below the game.
    char leave[192] = {};
    std::size_t leaveLength = 0;
    volatile sig_atomic_t armed = 0;
    volatile sig_atomic_t protocol = 0;
};
CrashRestore gCrash;

constexpr std::array<int, 4> kEnding = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrash = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 3> kNotices = {SIGWINCH, SIGTSTP, SIGCONT};

struct SavedActions {
    struct sigaction ending[kEnding.size()], crash[kCrash.size()], notices[kNotices.size()], pipe;
};
SavedActions gSaved;

void onSignal(int sig) {
    int saved = errno;
    auto b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = write(gPipe[1], &b, 1);
    errno = saved;
}

void onCrash(int sig) {
    if (gCrash.armed) {
        // A terminal that has stopped reading must not hold the crash up:
        // what does not fit now is left out.
        static const char kPop[] = "\x1b[<u";
        int flags = gCrash.shared ? fcntl(gCrash.fd, F_GETFL) : -1;
        if (flags >= 0) fcntl(gCrash.fd, F_SETFL, flags | O_NONBLOCK);
        if (gCrash.protocol) [[maybe_unused]] ssize_t a = write(gCrash.fd, kPop, sizeof kPop - 1);
        [[maybe_unused]] ssize_t b = write(gCrash.fd, gCrash.leave, gCrash.leaveLength);
        if (flags >= 0) fcntl(gCrash.fd, F_SETFL, flags);
        tcsetattr(gCrash.in, TCSANOW, &gCrash.saved);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll() wakes with EINTR as well as through the pipe
    sigaction(sig, &sa, old);
}

bool ignored(int sig) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    return old.sa_handler == SIG_IGN;
}

// The kernel lets a poll() timeout run late by a thousandth of its length
// (59 ms on the 59-second countdown, more than a tick), so a long wait is
// taken a second at a time: each wake-up then ends within about a
// millisecond, at one cheap wake-up a second.
constexpr Nanos kLongestPoll = 1'000'000'000;

int pollTimeout(Nanos until, Nanos now) {
    if (until == kForever) return -1;
    if (until <= now) return 0;
    Nanos wait = until - now < kLongestPoll ? until - now : kLongestPoll;
    return static_cast<int>((wait + 999'999) / 1'000'000);  // round up: never wake early and spin
}

// Writes wait for the terminal in real time, whatever clock the game keeps.
Nanos steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the way out waits for a terminal that reads slowly once an ending
// signal has come: the program must be gone within a tenth of a second.
constexpr Nanos kLeaveWait = 50'000'000;

// The output made non-blocking for the length of one write, where it is the
// file description the shell shares (so that the shell never finds it so).
class NonBlocking {
public:
    NonBlocking(int fd, bool shared) : fd_(fd), flags_(shared ? fcntl(fd, F_GETFL) : -1) {
        if (flags_ >= 0 && !(flags_ & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
        else flags_ = -1;
    }
    ~NonBlocking() {
        if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_);
    }
    NonBlocking(const NonBlocking&) = delete;
    NonBlocking& operator=(const NonBlocking&) = delete;

private:
    int fd_, flags_;
};

bool terminalDevice(int fd, dev_t& device) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    device = st.st_rdev;
    return true;
}

}  // namespace

std::string terminalRefusal(int in, int out) {
    if (!isatty(in) || !isatty(out)) return std::string(messages().notATerminal);
    dev_t a{}, b{};
    if (terminalDevice(in, a) && terminalDevice(out, b) && a != b) return std::string(messages().twoTerminals);
    return "";
}

// Alt as an Esc prefix where the terminal can be asked (xterm's setting,
// saved to be restored), so high bytes are always UTF-8 text; the cursor in
// the PC's grey; under GNU screen both again for the terminal it runs in;
// and the keyboard protocol's flags, pushed last and popped first.
std::string TtyTerminal::modeEscapes(bool take) const {
    std::string modes = take ? "\x1b[?1036s\x1b[?1036h" : "\x1b[?1036r";
    if (options_.modes.cursorColour) modes += take ? "\x1b]12;#aaaaaa\x07" : "\x1b]112\x07";
    if (options_.modes.throughScreen) modes += "\x1bP" + modes + "\x1b\\";
    if (!protocolPushed_) return modes;
    return take ? modes + "\x1b[>" + std::to_string(kProtocolFlags) + "u" : "\x1b[<u" + modes;
}

TtyTerminal::TtyTerminal(int in, int out, const Clock& clock, Options options)
    : in_(in), out_(out), clock_(clock), options_(options), renderer_(options.traits) {}

TtyTerminal::~TtyTerminal() {
    restore();
    if (ownWfd_) close(wfd_);
}

void TtyTerminal::start() {
    if (taken_) return;
    if (std::string refusal = terminalRefusal(in_, out_); !refusal.empty()) throw TerminalError(refusal);
    if (tcgetattr(in_, &saved_) != 0) throw TerminalError(std::string("cannot read the terminal's settings: ") + std::strerror(errno));
    openOutput();
    if (options_.signals) {
        if (!makeSignalPipe(gPipe)) throw TerminalError("cannot make the signal pipe");
        for (std::size_t i = 0; i < kEnding.size(); ++i) install(kEnding[i], onSignal, &gSaved.ending[i]);
        for (std::size_t i = 0; i < kCrash.size(); ++i) install(kCrash[i], onCrash, &gSaved.crash[i]);
        // Where the shell runs us without job control, Ctrl+Z is an ordinary key.
        jobControl_ = !ignored(SIGTSTP);
        for (std::size_t i = 0; i < kNotices.size(); ++i)
            if (kNotices[i] != SIGTSTP || jobControl_) install(kNotices[i], onSignal, &gSaved.notices[i]);
        install(SIGPIPE, SIG_IGN, &gSaved.pipe);
        gCrash.fd = wfd_;
        gCrash.in = in_;
        gCrash.shared = !ownWfd_;
        gCrash.saved = saved_;
        const std::string leave = modeEscapes(false) + "\x1b[0m\x1b[25H\r\n\x1b[?25h";
        gCrash.leaveLength = std::min(leave.size(), sizeof gCrash.leave);
        std::memcpy(gCrash.leave, leave.data(), gCrash.leaveLength);
        handlers_ = true;
    }
    taken_ = true;
    lastInput_ = steadyNow();
    takeTerminal();
    // The protocol's flags and what the terminal is, then the device
    // attributes every terminal answers: once those arrive, no answer to the
    // others will come.
    std::string queries;
    if (options_.keyboardProtocol) queries += "\x1b[?u";
    if (options_.modes.askIdentity) queries += "\x1b[>c";
    if (!queries.empty()) {
        queries += "\x1b[c";
        repliesPending_ = true;
    }
    querySize();
    // A window too small from the start (a desktop's terminal opens at 80 x
    // 24) is asked once to grow to fit; terminals that do not resize on
    // request ignore it, and the notice asks the player instead.
    if (tooSmall_) queries += "\x1b[8;" + std::to_string(std::max(rows_, kRows)) + ";" +
                              std::to_string(std::max(cols_, kCols)) + "t";
    writeAll(queries);
    // The first frame in the colours the answer allows: a terminal nearby
    // answers within a millisecond, a slow link's answer repaints later.
    if (options_.modes.askIdentity) awaitReplies(steadyNow() + kReplyWait, true);
}

// A write that waits for the terminal cannot be ended by a signal that
// comes just before it: every write goes to a non-blocking description, and
// the waiting is done in poll(), which the signal pipe wakes.
void TtyTerminal::openOutput() {
    if (wfd_ >= 0) return;
    char name[PATH_MAX];
    dev_t device{}, opened{};
    // A pseudo-terminal's master side is named by the multiplexer, which
    // would open a new pseudo-terminal.
    dev_t multiplexer{};
    const bool knowsMultiplexer = multiplexerDevice(multiplexer);
    if (ttyname_r(out_, name, sizeof name) == 0 && terminalDevice(out_, device) &&
        !(knowsMultiplexer && device == multiplexer)) {
        int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // The name may lead elsewhere (another namespace's /dev/pts).
        if (fd >= 0 && terminalDevice(fd, opened) && opened == device) {
            wfd_ = fd;
            ownWfd_ = true;
            return;
        }
        if (fd >= 0) close(fd);
    }
    wfd_ = out_;  // not ours to open (another user's terminal after su): made non-blocking per write
}

void TtyTerminal::takeTerminal() {
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in_, TCSANOW, &raw) != 0) throw TerminalError(std::string("cannot set raw mode: ") + std::strerror(errno));
    if (handlers_) gCrash.armed = 1;
    renderer_.invalidate();
    noticeShown_ = false;
    // The terminal's modes are set once per hold: a SIGCONT after a stop we
    // did not make (kill -STOP) re-applies the settings the shell may have
    // changed, but must not push the keyboard protocol's flags a second time.
    if (!modesSet_) writeAll(modeEscapes(true));
    modesSet_ = true;
}

void TtyTerminal::leaveTerminal() {
    std::string bytes = modesSet_ ? modeEscapes(false) : std::string();
    modesSet_ = false;
    renderer_.leave(bytes);
    writeQuietly(bytes);
    gCrash.armed = 0;
    tcsetattr(in_, TCSANOW, &saved_);
}

// Reads until the attributes have answered or `until` (steady clock). At the
// start the other replies are acted on and keys kept for nextKey; on the way
// out both are dropped.
void TtyTerminal::awaitReplies(Nanos until, bool starting) {
    while (repliesPending_ && !closed_) {
        Nanos now = steadyNow();
        if (now >= until) break;
        pollfd fd{in_, POLLIN, 0};
        if (poll(&fd, 1, pollTimeout(until, now)) <= 0) continue;
        readInput();
        while (auto d = decoder_.next()) {
            if (d->kind == DecodedInput::Kind::attributes) repliesPending_ = false;
            else if (starting && d->kind == DecodedInput::Kind::key) early_.push_back(d->key);
            else if (starting) reply(*d);
        }
    }
}

void TtyTerminal::reply(const DecodedInput& d) {
    switch (d.kind) {
        case DecodedInput::Kind::keyboardFlags:
            if (!protocolPushed_) {
                protocolPushed_ = true;
                gCrash.protocol = 1;
                writeAll("\x1b[>" + std::to_string(kProtocolFlags) + "u");
            }
            break;
        case DecodedInput::Kind::attributes: repliesPending_ = false; break;
        case DecodedInput::Kind::identity:
            // Asked only where TERM gave the terminal's own 16.
            if (options_.modes.askIdentity && !identified_) {
                identified_ = true;
                if (auto colours = coloursOfIdentity(d.flags, d.version)) {
                    renderer_.setColours(*colours);
                    redraw();
                }
            }
            break;
        case DecodedInput::Kind::key: break;
    }
}

void TtyTerminal::restore() {
    if (!taken_) return;
    taken_ = false;
    // Answers still on their way would land in the shell's input; after an
    // ending signal they get no more than the way out may take.
    if (!stalled_) awaitReplies(steadyNow() + (endingSignal_ ? kLeaveWait : kReplyWait), false);
    leaveTerminal();
    tcflush(in_, TCIFLUSH);  // keys typed for the game are not the shell's
    if (handlers_) {
        for (std::size_t i = 0; i < kEnding.size(); ++i) sigaction(kEnding[i], &gSaved.ending[i], nullptr);
        for (std::size_t i = 0; i < kCrash.size(); ++i) sigaction(kCrash[i], &gSaved.crash[i], nullptr);
        for (std::size_t i = 0; i < kNotices.size(); ++i)
            if (kNotices[i] != SIGTSTP || jobControl_) sigaction(kNotices[i], &gSaved.notices[i], nullptr);
        sigaction(SIGPIPE, &gSaved.pipe, nullptr);
        close(gPipe[0]);
        close(gPipe[1]);
        gPipe[0] = gPipe[1] = -1;
        handlers_ = false;
    }
}

void TtyTerminal::querySize() {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
        renderer_.setWindowWidth(cols_);
        tooSmall_ = cols_ < kCols || rows_ < kRows;
    } else {
        tooSmall_ = false;  // a size nobody knows: draw and hope
        renderer_.setWindowWidth(0);
    }
    noticeShown_ = false;
    renderer_.invalidate();
}

void TtyTerminal::present(const Screen& screen) {
    lastScreen_ = &screen;
    if (!taken_) return;
    frame_.clear();
    if (tooSmall_) {
        if (noticeShown_) return;
        renderer_.notice(messages().tooSmall(cols_, rows_), cols_, frame_);
        noticeShown_ = true;
    } else {
        renderer_.render(screen, frame_);
    }
    if (!frame_.empty()) writeAll(frame_);
}

void TtyTerminal::redraw() {
    renderer_.invalidate();
    if (lastScreen_) present(*lastScreen_);
}

void TtyTerminal::beep() {
    Nanos now = clock_.now();
    if (now - lastBeep_ < kBeepInterval) return;
    lastBeep_ = now;
    if (taken_) writeAll("\a");
}

// ---- input ----

void TtyTerminal::readInput() {
    char buf[4096];
    for (;;) {
        ssize_t n = read(in_, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            lastByte_ = clock_.now();
            lastInput_ = steadyNow();
            if (idleWarned_) {
                idleWarned_ = false;
                pending_.repaint = true;  // the warning's row is the game's again
            }
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        closed_ = true;  // end of input, or the terminal hung up (EIO)
        return;
    }
}

std::optional<KeyEvent> TtyTerminal::nextKey(Nanos deadline) {
    for (;;) {
        for (;;) {
            std::optional<KeyEvent> key;
            if (!early_.empty()) {
                key = early_.front();
                early_.pop_front();
            } else if (auto d = decoder_.next()) {
                if (d->kind != DecodedInput::Kind::key) {
                    reply(*d);
                    continue;
                }
                key = d->key;
            } else {
                break;
            }
            if (jobControl_ && key->kind == KeyEvent::Kind::character && key->ch == 26) {
                suspend();  // Ctrl+Z
                continue;
            }
            return key;
        }
        if (closed_) return KeyEvent::closedInput();
        if (pending_.repaint || pending_.retake || pending_.stop) {  // taken while a write waited
            handleSignals();
            continue;
        }
        Nanos now = clock_.now();
        Nanos until = deadline;
        if (decoder_.waiting()) {
            Nanos escDue = lastByte_ + kEscTimeout;
            if (now >= escDue) {
                // Only silence on the line completes it: the rest of a
                // sequence may be waiting unread while the game was busy.
                pollfd fd{in_, POLLIN, 0};
                if (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) readInput();
                else decoder_.timePassed();
                continue;
            }
            if (escDue < until) until = escDue;
        }
        const int timeout = idleTimeout(pollTimeout(until, now));
        if (timeout != 0 && !waited_) {
            waited_ = true;
            if (options_.onFirstWait) options_.onFirstWait();
        }
        pollfd fds[2] = {{in_, POLLIN, 0}, {gPipe[0], POLLIN, 0}};
        int n = poll(fds, handlers_ ? 2 : 1, timeout);
        if (n < 0) {
            if (errno == EINTR) {
                if (handlers_) handleSignals();
                continue;
            }
            closed_ = true;
            continue;
        }
        if (handlers_ && (fds[1].revents & POLLIN)) handleSignals();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            readInput();
            continue;
        }
        if (fds[0].revents & POLLNVAL) {
            closed_ = true;
            continue;
        }
        if (n == 0 && clock_.now() >= deadline) return std::nullopt;
    }
}

int TtyTerminal::idleTimeout(int timeout) {
    const Nanos limit = options_.idleLimit;
    if (limit <= 0) return timeout;
    const Nanos idle = steadyNow() - lastInput_;
    if (idle >= limit) {
        endingSignal_ = SIGHUP;  // what a dropped link would have sent
        throw ProgramEnd{128 + SIGHUP};
    }
    const Nanos lead = limit >= 120'000'000'000 ? 60'000'000'000 : limit / 2;
    if (!idleWarned_ && idle >= limit - lead) {
        // The cursor and colours as they were, so the drawing goes on as if
        // the row were untouched; a key has it drawn again.
        writeAll("\x1b" "7\x1b[999;1H\x1b[0;7m" + options_.idleWarning + "\x1b[0m\x1b" "8");
        idleWarned_ = true;
    }
    // One wake-up for the warning and one for the end, however long the
    // limit: a waiting game stays asleep (the kernel's slack on a long poll
    // is nothing beside a limit of minutes).
    const Nanos left = idleWarned_ ? limit - idle : limit - lead - idle;
    const Nanos ms = std::min<Nanos>((left + 999'999) / 1'000'000, INT_MAX);
    return timeout < 0 || ms < timeout ? static_cast<int>(ms) : timeout;
}

// ---- signals ----

void TtyTerminal::takeSignals() {
    if (!handlers_) return;
    for (;;) {
        unsigned char buf[64];
        ssize_t n = read(gPipe[0], buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            int sig = buf[i];
            if (sig == SIGWINCH) pending_.repaint = true;
            else if (sig == SIGCONT) pending_.retake = true;
            else if (sig == SIGTSTP) pending_.stop = true;
            else endingSignal_ = sig;
        }
    }
}

void TtyTerminal::handleSignals() {
    bool skipContinue = false;
    for (;;) {
        takeSignals();
        if (endingSignal_) throw ProgramEnd{128 + endingSignal_};
        auto p = pending_;
        pending_ = {};
        if (p.stop) {
            suspend();
            skipContinue = true;  // suspend() has taken the terminal again
            continue;
        }
        bool retake = p.retake && !skipContinue;
        if (!retake && !p.repaint) return;
        if (retake) takeTerminal();
        querySize();
        redraw();
    }
}

void TtyTerminal::suspend() {
    if (!jobControl_) return;
    leaveTerminal();
    // An ending signal that cut the way out short wins over the stop.
    if (endingSignal_) throw ProgramEnd{128 + endingSignal_};
    struct sigaction mine {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    raise(SIGTSTP);  // stopped here until the shell continues us
    sigaction(SIGTSTP, &mine, nullptr);
    takeTerminal();
    querySize();
    redraw();
}

// ---- output ----

TtyTerminal::Sent TtyTerminal::send(const std::string& bytes, Nanos giveUp) {
    NonBlocking nonBlocking(wfd_, !ownWfd_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(wfd_, bytes.data() + done, bytes.size() - done);
        ++writes_;
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) return Sent::gone;  // EIO, EPIPE: the terminal is gone
        // The terminal reads no more for now: wait for room, or for a signal.
        Nanos now = steadyNow();
        if (now >= giveUp) return Sent::cut;
        pollfd fds[2] = {{wfd_, POLLOUT, 0}, {gPipe[0], POLLIN, 0}};
        if (poll(fds, handlers_ ? 2 : 1, pollTimeout(giveUp, now)) > 0 && handlers_ && (fds[1].revents & POLLIN)) {
            int before = endingSignal_;
            takeSignals();
            if (endingSignal_ != before) return Sent::cut;
        }
    }
    return Sent::all;
}

void TtyTerminal::writeAll(const std::string& bytes) {
    if (bytes.empty()) return;
    Sent sent = send(bytes, kForever);
    if (sent == Sent::all) return;
    if (sent == Sent::cut) {
        stalled_ = true;
        throw ProgramEnd{128 + endingSignal_};
    }
    closed_ = true;
    takeSignals();  // a hang-up usually comes with the failed write: end by it
    throw ProgramEnd{endingSignal_ ? 128 + endingSignal_ : 1};
}

void TtyTerminal::writeQuietly(const std::string& bytes) {
    if (bytes.empty()) return;
    // A terminal that read nothing more gets what fits at once; after an
    // ending signal a slow one gets a moment; otherwise wait (a signal still
    // cuts the wait short).
    Nanos now = steadyNow();
    Nanos giveUp = stalled_ ? now : endingSignal_ ? now + kLeaveWait : kForever;
    if (send(bytes, giveUp) == Sent::cut) stalled_ = true;
}

}  // namespace vorskala
