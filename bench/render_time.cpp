// The time the renderer takes a frame, on frames made to be hard and over the
// whole winning game: scattered single cells, a change in every row, the
// whole screen new, colours churned cell by cell, and every frame the game
// presents. Each frame is rendered by a copy of a renderer that has drawn the
// frame before, the fastest of several tries kept (the others are the
// machine's load, not the work); its bytes are printed beside it, and every
// frame's bytes are fed to the tests' terminal emulator, which must show the
// model, or the program fails.
//
//   bench_render_time [--tries N] [--case NAME]
//     --tries  tries a frame, the fastest kept (5)
//     --case   only the case of that name ("the winning game" too), once: for callgrind
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../tests/ansi/mini_vt.h"
#include "console/ansi/renderer.h"
#include "console/tty/terminfo.h"
#include "perf_route.h"

using namespace vorskala;
using vorskala::test::MiniVt;

namespace {

// A screen of text as the game shows it: words of grey on black, the cursor
// on the last row.
Screen textScreen(std::mt19937& rng) {
    Screen s;
    std::uniform_int_distribution<int> letter('a', 'z'), length(1, 9);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols;) {
            for (int n = length(rng); n > 0 && c <= kCols; --n) s.cell(r, c++).ch = static_cast<std::uint8_t>(letter(rng));
            ++c;  // the blank between words
        }
    s.placeCursor(kRows, 1);
    s.setCursorVisible(true);
    return s;
}

// The cell given another letter (a blank becomes one).
void changeGlyph(Cell& cell) { cell.ch = cell.ch == 'x' ? 'y' : 'x'; }

struct Case {
    const char* name;
    std::function<void(Screen&, std::mt19937&)> change;  // from the text screen to the frame timed
};

std::vector<Case> cases() {
    const auto scattered = [](int n, bool colours) {
        return [n, colours](Screen& s, std::mt19937& rng) {
            std::vector<int> cells(kRows * kCols);
            for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
            std::shuffle(cells.begin(), cells.end(), rng);
            std::uniform_int_distribution<int> fg(0, 15), bg(0, 7);
            for (int i = 0; i < n; ++i) {
                Cell& cell = s.cell(cells[static_cast<std::size_t>(i)] / kCols + 1, cells[static_cast<std::size_t>(i)] % kCols + 1);
                changeGlyph(cell);
                if (colours) cell.attr = Attr{static_cast<std::uint8_t>(fg(rng)), static_cast<std::uint8_t>(bg(rng)), false};
            }
        };
    };
    return {
        {"scattered 30 cells", scattered(30, false)},
        {"scattered 120 cells", scattered(120, false)},
        {"scattered 300 cells", scattered(300, false)},
        {"scattered 1000 cells", scattered(1000, false)},
        {"scattered 1000 cells, colours", scattered(1000, true)},
        {"every other cell", [](Screen& s, std::mt19937&) {
             for (int r = 1; r <= kRows; ++r)
                 for (int c = 1; c <= kCols; c += 2) changeGlyph(s.cell(r, c));
         }},
        {"a word in every row", [](Screen& s, std::mt19937& rng) {
             std::uniform_int_distribution<int> at(1, kCols - 5);
             for (int r = 1; r <= kRows; ++r)
                 for (int c = at(rng), n = 0; n < 5; ++n) changeGlyph(s.cell(r, c + n));
         }},
        {"five words in every row", [](Screen& s, std::mt19937& rng) {
             std::uniform_int_distribution<int> at(1, kCols - 3);
             for (int r = 1; r <= kRows; ++r)
                 for (int w = 0; w < 5; ++w)
                     for (int c = at(rng), n = 0; n < 3; ++n) changeGlyph(s.cell(r, c + n));
         }},
        {"a box's edges", [](Screen& s, std::mt19937&) {
             for (int r = 3; r <= 22; ++r) {
                 s.cell(r, 6).ch = 0xBA;
                 s.cell(r, 75).ch = 0xBA;
             }
         }},
        {"the whole screen new", [](Screen& s, std::mt19937& rng) {
             s = textScreen(rng);
         }},
        {"the whole screen cleared", [](Screen& s, std::mt19937&) {
             for (int r = 1; r <= kRows; ++r)
                 for (int c = 1; c <= kCols; ++c) s.cell(r, c) = Cell{};
         }},
        {"colours churned, every cell", [](Screen& s, std::mt19937& rng) {
             std::uniform_int_distribution<int> fg(0, 15), bg(0, 7), blink(0, 3);
             for (int r = 1; r <= kRows; ++r)
                 for (int c = 1; c <= kCols; ++c)
                     s.cell(r, c).attr = Attr{static_cast<std::uint8_t>(fg(rng)), static_cast<std::uint8_t>(bg(rng)), blink(rng) == 0};
         }},
        {"backgrounds churned, every other cell", [](Screen& s, std::mt19937& rng) {
             std::uniform_int_distribution<int> bg(1, 7);
             for (int r = 1; r <= kRows; ++r)
                 for (int c = 1; c <= kCols; c += 2) s.cell(r, c).attr.bg = static_cast<std::uint8_t>(bg(rng));
         }},
    };
}

using Clock = std::chrono::steady_clock;

struct Timed {
    double ms;
    std::size_t bytes;
};

// `after` rendered by copies of `r` (which shows the frame before), the
// fastest of `tries`; `r` is left showing `after`.
Timed timeFrame(Renderer& r, const Screen& after, int tries) {
    Timed t{1e9, 0};
    for (int k = 0; k < tries; ++k) {
        Renderer copy = r;
        std::string bytes;
        const auto start = Clock::now();
        copy.render(after, bytes);
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        t.ms = std::min(t.ms, took.count());
        t.bytes = bytes.size();
    }
    std::string bytes;
    r.render(after, bytes);
    return t;
}

struct SetUp {
    const char* name;
    TerminalTraits traits;
};

}  // namespace

int main(int argc, char** argv) {
    int tries = 5;
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tries") == 0 && i + 1 < argc) tries = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) only = argv[++i];
    }
    std::vector<SetUp> setUps = {{"screen", terminalTraits("screen", nullptr, nullptr)},
                                 {"xterm-256color", terminalTraits("xterm-256color", nullptr, nullptr)}};
    for (SetUp& u : setUps) u.traits.colours = ColourMode::terminal;

    bool wrong = false;
    double slowest = 0;
    std::printf("%-40s %9s %9s %9s %9s %9s\n", "frame", "stretches", "screen B", "ms", "xterm B", "ms");
    for (const Case& c : cases()) {
        if (only && std::strcmp(only, c.name) != 0) continue;
        std::mt19937 rng(29);
        const Screen before = textScreen(rng);
        Screen after = before;
        c.change(after, rng);
        int stretches = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int col = 1; col <= kCols; ++col)
                if (looksDifferent(before.cell(r, col), after.cell(r, col)) &&
                    (col == 1 || !looksDifferent(before.cell(r, col - 1), after.cell(r, col - 1))))
                    ++stretches;
        std::printf("%-40s %9d", c.name, stretches);
        for (const SetUp& u : setUps) {
            Renderer r(u.traits);
            r.setWindowWidth(kCols);
            MiniVt vt(u.traits.backgroundErase);
            std::string first;
            r.render(before, first);
            vt.feed(first);
            Renderer check = r;
            const Timed t = timeFrame(r, after, only ? 1 : tries);
            std::string bytes;
            check.render(after, bytes);
            vt.feed(bytes);
            if (vt.differences(after, MiniVt::terminalColours()) > 0 || !vt.unexpected().empty()) wrong = true;
            slowest = std::max(slowest, t.ms);
            std::printf(" %9zu %9.3f", t.bytes, t.ms);
        }
        std::printf("\n");
    }
    if (only && std::strcmp(only, "the winning game") != 0) return wrong ? 1 : 0;
    if (only) tries = 1;

    const std::vector<Screen> frames = bench::replayFrames(bench::winningKeys(true));
    if (frames.empty()) {
        std::fputs("render_time: the replayed game did not end in the win\n", stderr);
        return 2;
    }
    for (const SetUp& u : setUps) {
        Renderer r(u.traits);
        r.setWindowWidth(kCols);
        double all = 0, most = 0;
        std::size_t at = 0, bytes = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Timed t = timeFrame(r, frames[i], tries);
            all += t.ms;
            bytes += t.bytes;
            if (t.ms > most) {
                most = t.ms;
                at = i;
            }
        }
        slowest = std::max(slowest, most);
        std::printf("the winning game, %s: %zu frames, %zu bytes, all %.2f ms, the slowest frame %zu %.3f ms\n", u.name,
                    frames.size(), bytes, all, at, most);
    }
    std::printf("the slowest frame of all: %.3f ms\n", slowest);
    if (wrong) std::fputs("render_time: a frame was drawn wrong\n", stderr);
    return wrong ? 1 : 0;
}
