// Bytes sent to the terminal over a whole winning game, against the bytes of
// the cells that look different (and of every changed cell), for our renderer
// (in each colour mode) and for ncurses drawing the same frames, with a lower
// bound for output that writes blanks as spaces. The frames are every one the
// game presents, from the name prompt to the end, the keys typed a little
// apart as a player types them (each echo a frame of its own). ncurses gets
// them on a pseudo-terminal of 80 x 25 in raw mode: each frame's cells in the
// colours the terminal type has (see Ncurses) and blink, the cursor where the
// game shows it, one wrefresh. Every frame each of them sends is replayed
// through the tests' terminal emulator and must show the model, or the
// program fails: a set-up the terminal type cannot take (more colours or
// pairs than it has) does not pass as a figure. Last, the time the renderer
// takes a frame, the slowest frames named.
//
//   bench_ncurses_bytes [--term NAME] [--frames]
//     --term     the terminal type ncurses draws for (xterm-256color)
//     --frames   one line per frame; DUMP=N shows frame N as both send it
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/ansi/renderer.h"
#include "console/tty/terminfo.h"
#include "../tests/ansi/mini_vt.h"
#include "perf_frames.h"
#include "perf_route.h"

using namespace vorskala;
using namespace vorskala::bench;
using vorskala::test::MiniVt;

namespace {

// The PC's colour order (blue before red) in ANSI's.
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Everything the far side of a pseudo-terminal reads, and a way to take one
// frame of it: the writer ends each frame with a NUL, which neither ncurses
// nor the renderer sends (raw mode passes it through unchanged).
class PtyReader {
public:
    explicit PtyReader(int master) : master_(master), thread_([this] { loop(); }) {}
    ~PtyReader() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }
    // The bytes up to the next NUL, which is dropped.
    std::string takeFrame() {
        std::unique_lock lock(mutex_);
        std::size_t end;
        changed_.wait(lock, [&] { return (end = seen_.find('\0')) != std::string::npos; });
        std::string frame = seen_.substr(0, end);
        seen_.erase(0, end + 1);
        return frame;
    }

private:
    void loop() {
        char buf[65536];
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
            }
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard lock(mutex_);
            seen_.append(buf, static_cast<std::size_t>(n));
            changed_.notify_all();
        }
    }
    int master_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string seen_;
    bool stop_ = false;
    std::thread thread_;
};

// ncurses drawing frames on a pseudo-terminal of its own, set up as the
// terminal type allows: 16 foregrounds where terminfo has 16 colours or more,
// else the 8 with bold for the bright ones; a pair for every foreground and
// background where terminfo has pairs enough. With `pairZero` the game's usual
// grey on black is pair 0, the one ncurses returns to after every refresh, as
// a program tuned for ncurses would do (and as it must where the pairs are
// too few for one each).
class Ncurses {
public:
    Ncurses(const char* term, bool pairZero) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("no pseudo-terminal");
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) fail("cannot open the pseudo-terminal");
        winsize ws{};
        ws.ws_row = kRows;
        ws.ws_col = kCols;
        ioctl(master_, TIOCSWINSZ, &ws);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        reader_ = std::make_unique<PtyReader>(master_);
        out_ = fdopen(slave_, "w");
        in_ = fdopen(dup(slave_), "r");
        screen_ = newterm(term, out_, in_);
        if (!screen_) fail("newterm refused the terminal type");
        set_term(screen_);
        raw();
        noecho();
        nonl();
        start_color();
        sixteen_ = COLORS >= 16;
        const int foregrounds = sixteen_ ? 16 : 8;
        pairZero_ = pairZero || COLOR_PAIRS < 1 + foregrounds * 8;
        for (short fg = 0; fg < foregrounds; ++fg)
            for (short bg = 0; bg < 8; ++bg)
                if (const short pair = pairOf(fg, bg); pair != 0)  // pair 0 is grey on black already
                    if (init_pair(pair, static_cast<short>(fg < 8 ? kAnsi[fg] : 8 + kAnsi[fg - 8]), kAnsi[bg]) == ERR)
                        fail("init_pair failed: the set-up asks for more than the terminal type has");
        setup = endFrame().size();  // what newterm and the colour set-up sent
    }
    bool pairZero() const { return pairZero_; }
    const char* colours() const { return sixteen_ ? "16 colours" : "8 colours, bright as bold"; }
    ~Ncurses() {
        set_term(screen_);
        endwin();
        delscreen(screen_);
        reader_.reset();
        std::fclose(out_);
        std::fclose(in_);
        close(master_);
    }

    // Draws `s` and returns what ncurses sent for it.
    std::string draw(const Screen& s) {
        set_term(screen_);
        for (int r = 1; r <= kRows; ++r) {
            cchar_t row[kCols];
            for (int c = 1; c <= kCols; ++c) {
                const Cell& cell = s.cell(r, c);
                // A blank (0x00, 0xFF too) is a space.
                // A blank (0x00, 0xFF too) is a space, and never blinks (a
                // terminal that shows blink as a bright background would
                // paint it); it keeps its foreground, the pair of the text
                // around it.
                const bool blank = appearance(cell).ch == ' ';
                wchar_t wc[2] = {static_cast<wchar_t>(kCp437ToUnicode[appearance(cell).ch]), 0};
                const int fg = sixteen_ ? cell.attr.fg : cell.attr.fg & 7;
                attr_t attrs = cell.attr.blink && !blank ? A_BLINK : A_NORMAL;
                if (!sixteen_ && cell.attr.fg >= 8) attrs |= A_BOLD;
                setcchar(&row[c - 1], wc, attrs, pairOf(fg, cell.attr.bg), nullptr);
            }
            mvwadd_wchnstr(stdscr, r - 1, 0, row, kCols);
        }
        // The cursor goes where the game shows it; a hidden one is left where
        // drawing ends, as the renderer does.
        int visible = s.cursorVisible() ? 1 : 0;
        if (!visible && cursor_ != 0) curs_set(cursor_ = 0);
        leaveok(stdscr, visible ? FALSE : TRUE);
        if (visible) wmove(stdscr, s.cursorRow() - 1, s.cursorCol() - 1);
        wrefresh(stdscr);
        if (visible && cursor_ != 1) curs_set(cursor_ = 1);
        return endFrame();
    }

    std::size_t setup = 0;

private:
    short pairOf(int fg, int bg) const {
        const int index = fg * 8 + bg;
        if (!pairZero_) return static_cast<short>(1 + index);
        // Grey on black is pair 0; those before it move up one, those after
        // keep their number: 8 x 8 colours fit 64 pairs.
        return static_cast<short>(index == 7 * 8 ? 0 : index < 7 * 8 ? index + 1 : index);
    }
    std::string endFrame() {
        std::fflush(out_);
        [[maybe_unused]] ssize_t n = write(slave_, "", 1);
        return reader_->takeFrame();
    }
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "ncurses_bytes: %s\n", what);
        std::exit(1);
    }

    bool pairZero_ = false;
    bool sixteen_ = true;
    int master_ = -1, slave_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::unique_ptr<PtyReader> reader_;
    int cursor_ = -1;
};

// The first `n` characters of a row, for the frame list.
std::string head(const Screen& s, int row, int n) {
    std::string out;
    for (int c = 1; c <= n; ++c) appendUtf8(out, kCp437ToUnicode[s.cell(row, c).ch]);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void dump(const char* who, const std::string& bytes) {
    std::printf("%s (%zu bytes):\n", who, bytes.size());
    for (char ch : bytes) {
        if (ch == 27) std::fputs("\\e", stdout);
        else if (ch == '\r') std::fputs("\\r", stdout);
        else if (ch == '\n') std::fputs("\\n", stdout);
        else if (ch == '\b') std::fputs("\\b", stdout);
        else std::putchar(ch);
    }
    std::puts("");
}

}  // namespace

int main(int argc, char** argv) {
    const char* term = "xterm-256color";
    bool perFrame = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--term") == 0 && i + 1 < argc) term = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0) perFrame = true;
    }
    const int dumpFrame = std::getenv("DUMP") ? std::atoi(std::getenv("DUMP")) : -1;
    std::setlocale(LC_ALL, "C.UTF-8");

    const std::vector<Screen> frames = replayFrames(winningKeys(true));
    if (frames.empty()) {
        std::fputs("ncurses_bytes: the replayed game did not end in the win\n", stderr);
        return 2;
    }

    TerminalTraits traits = terminalTraits(term, nullptr, nullptr);
    traits.colours = ColourMode::terminal;
    Renderer ours(traits);
    ours.setWindowWidth(kCols);
    // The same in the other colour modes, for their cost.
    struct Mode {
        const char* name;
        ColourMode mode;
        MiniVt::Palette palette;
        Renderer renderer;
        MiniVt vt;
        std::uint64_t bytes = 0;
        int wrong = 0;
    };
    std::vector<Mode> modes;
    for (auto [name, mode] : {std::pair{"the terminal's 16 (SGR 30-37, 90-97, 40-47)", ColourMode::terminal},
                              std::pair{"the 256-colour palette (38;5 / 48;5)", ColourMode::palette256},
                              std::pair{"direct colour (38;2 / 48;2)", ColourMode::direct}}) {
        TerminalTraits t = traits;
        t.colours = mode;
        MiniVt::Palette palette = MiniVt::terminalColours();
        for (int c = 0; c < 16; ++c)
            if (mode == ColourMode::direct) palette[static_cast<std::size_t>(c)] = MiniVt::exactColours()[static_cast<std::size_t>(c)];
            else if (mode == ColourMode::palette256) palette[static_cast<std::size_t>(c)] = MiniVt::paletteEntry(nearestPaletteEntry(c));
        modes.push_back({name, mode, palette, Renderer(t), MiniVt(traits.backgroundErase), 0, 0});
        modes.back().renderer.setWindowWidth(kCols);
    }
    Ncurses plain(term, false), tuned(term, true);
    // The terminal's own erasing: in the background colour only where the entry says so.
    MiniVt plainVt(traits.backgroundErase, true), tunedVt(traits.backgroundErase, true);
    struct Wrong {
        int frames = 0, cells = 0;
        std::string first;
    } plainWrong, tunedWrong;
    const auto check = [](MiniVt& vt, const std::string& bytes, const Screen& s, std::size_t i, Wrong& wrong) {
        vt.feed(bytes);
        std::string first;
        if (const int n = vt.differences(s, MiniVt::terminalColours(), &first); n > 0) {
            if (wrong.frames++ == 0) wrong.first = "frame " + std::to_string(i) + ", " + first;
            wrong.cells += n;
        }
    };
    struct Sum {
        std::uint64_t bytes = 0, fewer = 0, more = 0;  // frames where ncurses sent fewer / more than the renderer
    } sumPlain, sumTuned;
    Change total;
    Breakdown where;
    std::uint64_t sumOurs = 0, framesChanged = 0, blankRuns = 0, blankRunBytes = 0;
    std::string out;
    const auto tally = [](Sum& sum, const std::string& theirs, const std::string& mine) {
        sum.bytes += theirs.size();
        sum.fewer += theirs.size() < mine.size();
        sum.more += theirs.size() > mine.size();
    };
    if (perFrame)
        std::printf("%5s %7s %8s %8s %8s %8s %8s  %s\n", "frame", "looks", "bytes", "changed", "ours", "ncurses",
                    "tuned", "row 1");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Screen& s = frames[i];
        const Change change = changeOf(i == 0 ? nullptr : &frames[i - 1], s);
        out.clear();
        ours.render(s, out);
        where.add(out);
        // Runs of 8 or more blanks the renderer writes out, which an erase
        // (CSI n X, CSI K) could have cleared in about 5 bytes each.
        for (std::size_t k = 0; k < out.size();) {
            std::size_t run = out.find_first_not_of(' ', k) - k;
            if (k + run > out.size()) run = out.size() - k;
            if (run >= 8) {
                ++blankRuns;
                blankRunBytes += run;
            }
            k += run ? run : 1;
        }
        const std::string a = plain.draw(s), b = tuned.draw(s);
        check(plainVt, a, s, i, plainWrong);
        check(tunedVt, b, s, i, tunedWrong);
        for (Mode& m : modes) {
            std::string bytes;
            m.renderer.render(s, bytes);
            m.bytes += bytes.size();
            m.vt.feed(bytes);
            m.wrong += m.vt.differences(s, m.palette) > 0 || !m.vt.unexpected().empty();
        }
        total += change;
        framesChanged += change.valueCells > 0;
        sumOurs += out.size();
        tally(sumPlain, a, out);
        tally(sumTuned, b, out);
        if (perFrame)
            std::printf("%5zu %7llu %8llu %8llu %8zu %8zu %8zu  %s\n", i, static_cast<unsigned long long>(change.cells),
                        static_cast<unsigned long long>(change.bytes), static_cast<unsigned long long>(change.valueBytes),
                        out.size(), a.size(), b.size(), head(s, 1, 40).c_str());
        if (static_cast<int>(i) == dumpFrame) {
            dump("ours", out);
            dump("ncurses", a);
            dump("ncurses, grey on black as pair 0", b);
        }
    }
    const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf("frames presented over the winning game: %zu (%llu with a change)\n", frames.size(), u(framesChanged));
    std::printf("UTF-8 bytes of the cells that look different: %llu (%llu cells)\n", u(total.bytes), u(total.cells));
    std::printf("... of every cell whose value changed:       %llu (%llu cells; a blank's foreground too)\n",
                u(total.valueBytes), u(total.valueCells));
    std::printf("sent by the renderer: %llu = %.3f x the cells that look different (%.3f x every changed cell)\n",
                u(sumOurs), ratio(sumOurs, total.bytes), ratio(sumOurs, total.valueBytes));
    const Bound bound = boundOf(frames);
    std::printf("lower bound where blanks are written as spaces (bench/perf_frames.h): %llu = %.3f x the cells that "
                "look different (glyphs %llu, moves %llu, showing and hiding the cursor %llu); renderer / bound %.3f\n",
                u(bound.total()), ratio(bound.total(), total.bytes), u(bound.glyphs), u(bound.moves), u(bound.cursor),
                ratio(sumOurs, bound.total()));
    const auto report = [&](const char* what, const Sum& sum) {
        std::printf("sent by ncurses, %s: %llu = %.3f x the cells that look different (%.3f x every changed "
                    "cell); renderer / ncurses %.3f (ncurses fewer in %llu frames, more in %llu)\n",
                    what, u(sum.bytes), ratio(sum.bytes, total.bytes), ratio(sum.bytes, total.valueBytes),
                    ratio(sumOurs, sum.bytes), u(sum.fewer), u(sum.more));
    };
    for (const Mode& m : modes)
        std::printf("... in %s: %llu = %.3f x the cells that look different\n", m.name, u(m.bytes),
                    ratio(m.bytes, total.bytes));
    std::printf("ncurses draws for TERM=%s (%s, %d pairs; nothing is sent before the first frame)\n", term,
                plain.colours(), COLOR_PAIRS);
    if (plain.pairZero())
        std::printf("sent by ncurses, a pair for every colour: not possible with %d pairs (grey on black must be "
                    "pair 0), the same as below\n", COLOR_PAIRS);
    else
        report("a pair for every colour", sumPlain);
    report("grey on black as pair 0", sumTuned);
    bool failed = false;
    for (const Mode& m : modes)
        if (m.wrong) {
            std::fprintf(stderr, "ncurses_bytes: the renderer in %s drew %d frames wrong\n", m.name, m.wrong);
            failed = true;
        }
    for (const auto& [what, wrong] : {std::pair{"a pair for every colour", &plainWrong},
                                      std::pair{"grey on black as pair 0", &tunedWrong}})
        if (wrong->frames) {
            std::fprintf(stderr, "ncurses_bytes: ncurses (%s) drew %d frames wrong, %d cells (first: %s)\n", what,
                         wrong->frames, wrong->cells, wrong->first.c_str());
            failed = true;
        }
    std::printf("every frame checked through a terminal emulator: %s\n", failed ? "WRONG FRAMES (see above)" : "all right");
    where.print("the renderer");
    std::printf("stretches that look different (gaps of up to 3 bytes joined): %llu; cursor moves %.2f bytes each\n",
                u(total.runs), ratio(where.moves, total.runs));
    std::printf("runs of 8+ blanks written by the renderer: %llu runs, %llu bytes\n", u(blankRuns), u(blankRunBytes));
    // The time the renderer takes a frame: the frames replayed 5 times into a
    // fresh renderer each, each frame's fastest time kept (the others are the
    // machine's load, not the work).
    std::vector<double> fastest(frames.size(), 1e9);
    for (int replay = 0; replay < 5; ++replay) {
        Renderer timed(traits);
        timed.setWindowWidth(kCols);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::string bytes;
            const auto start = std::chrono::steady_clock::now();
            timed.render(frames[i], bytes);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            fastest[i] = std::min(fastest[i], took.count());
        }
    }
    std::vector<std::size_t> slowest(frames.size());
    for (std::size_t i = 0; i < slowest.size(); ++i) slowest[i] = i;
    std::sort(slowest.begin(), slowest.end(), [&fastest](std::size_t a, std::size_t b) { return fastest[a] > fastest[b]; });
    double all = 0;
    for (double ms : fastest) all += ms;
    std::printf("time to render a frame (fastest of 5 replays): all %zu frames %.1f ms; the slowest:", frames.size(), all);
    for (std::size_t k = 0; k < 3 && k < slowest.size(); ++k)
        std::printf(" frame %zu (\"%s\") %.2f ms%s", slowest[k], head(frames[slowest[k]], 2, 24).c_str(), fastest[slowest[k]],
                    k + 1 < 3 ? "," : "\n");
    return failed ? 1 : 0;
}
