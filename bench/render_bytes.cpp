// How many bytes the renderer sends for the frames a real game presents: the
// name prompt and its typing, the title banner, the intro pages, the yard hub,
// the inventory, the hub again, and the hub redrawn unchanged after an empty
// line. Compared with a full repaint of every frame and with the UTF-8 bytes
// of the cells that look different (and of every changed cell).
//
//   bench_render_bytes [--frames]     (--frames: one line per frame as well;
//                                      DUMP=N: the bytes sent for frame N)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/scripted/scripted.h"
#include "console/ansi/renderer.h"
#include "console/tty/terminfo.h"
#include "perf_frames.h"
#include "core/scene.h"
#include "core/scenes.h"

namespace {

using namespace vorskala;

// The scripted terminal, keeping a copy of every frame it is shown.
class RecordingTerminal : public ScriptedTerminal {
public:
    using ScriptedTerminal::ScriptedTerminal;
    void present(const Screen& screen) override {
        frames.push_back(screen);
        ScriptedTerminal::present(screen);
    }
    std::vector<Screen> frames;
};

// The first `n` characters of a row, for the frame list.
std::string head(const Screen& s, int row, std::size_t n) {
    std::string out;
    for (int c = 1; c <= kCols && c <= static_cast<int>(n); ++c) appendUtf8(out, kCp437ToUnicode[s.cell(row, c).ch]);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool perFrame = argc > 1 && std::strcmp(argv[1], "--frames") == 0;
    VirtualClock clock;
    RecordingTerminal terminal(clock);
    RecordedSpeaker speaker;
    Console console(terminal, clock, speaker);
    Game game(console);

    // The player's keys, a second apart: every key ends the pause running then.
    constexpr Nanos kS = 1'000'000'000;
    auto key = [](char c) { return KeyEvent::character(static_cast<std::uint8_t>(c), scanCodeOfChar(static_cast<std::uint8_t>(c))); };
    const KeyEvent enter = KeyEvent::character(13, 28);
    const KeyEvent down = KeyEvent::special(scan::down);
    Nanos t = 0;
    for (char c : std::string("Matti")) terminal.push(key(c), t += kS / 5);  // typed, each one echoed
    terminal.push(enter, t += kS / 5);
    for (int pause = 0; pause < 6; ++pause) terminal.push(down, t += kS);  // banner, welcome, two intro pages
    terminal.push(key('i'), t += kS);
    terminal.push(enter, t);
    terminal.push(down, t += kS);   // ends the inventory's pause
    terminal.push(enter, t += kS);  // an empty line: the hub again, unchanged
    terminal.setLimit(t += kS);

    try {
        runScenes(game, nameEntry);
    } catch (const ScriptExhausted&) {
    }

    const std::vector<Screen>& frames = terminal.frames;
    // As the game sets itself up for screen (spaces) and for xterm-256color
    // (erasing), with the terminal's own colours, in a window 80 wide.
    TerminalTraits spaces = terminalTraits("screen", nullptr, nullptr), erases = terminalTraits("xterm-256color", nullptr, nullptr);
    spaces.colours = erases.colours = ColourMode::terminal;
    Renderer ours(spaces);
    Renderer erasing(erases);  // on a terminal with background-colour erase
    ours.setWindowWidth(kCols);
    erasing.setWindowWidth(kCols);
    std::string out, erased;
    std::uint64_t sumErasing = 0, sumOurs = 0, sumFull = 0, sumChanged = 0, sumCells = 0, sumVisible = 0, sumVisibleCells = 0;
    if (perFrame)
        std::printf("%5s %7s %8s %8s %8s %8s %8s  %s\n", "frame", "looks", "bytes", "changed", "ours", "erasing", "full",
                    "row 1");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Screen& s = frames[i];
        const bench::Change change = bench::changeOf(i == 0 ? nullptr : &frames[i - 1], s);
        const std::uint64_t cells = change.valueCells, changed = change.valueBytes, visibleCells = change.cells,
                            visible = change.bytes;
        out.clear();
        ours.render(s, out);
        erased.clear();
        erasing.render(s, erased);
        sumErasing += erased.size();
        if (std::getenv("DUMP") && std::atoi(std::getenv("DUMP")) == static_cast<int>(i)) {
            for (char ch : out) {
                if (ch == 27) std::fputs("\\e", stdout);
                else if (ch == '\r') std::fputs("\\r", stdout);
                else if (ch == '\n') std::fputs("\\n\n", stdout);
                else std::putchar(ch);
            }
            std::puts("");
        }
        Renderer fresh(spaces);
        std::string full;
        fresh.render(s, full);
        sumOurs += out.size();
        sumFull += full.size();
        sumChanged += changed;
        sumCells += cells;
        sumVisible += visible;
        sumVisibleCells += visibleCells;
        if (perFrame)
            std::printf("%5zu %7llu %8llu %8llu %8zu %8zu %8zu  %s\n", i, static_cast<unsigned long long>(visibleCells),
                        static_cast<unsigned long long>(visible), static_cast<unsigned long long>(changed),
                        out.size(), erased.size(), full.size(), head(s, 1, 40).c_str());
    }
    // The hub redrawn after the empty line: the two frames after the last Enter
    // (the line taken, then the hub at its prompt again).
    std::uint64_t redraw = 0;
    if (frames.size() >= 2) {
        Renderer r(spaces);
        r.setWindowWidth(kCols);
        std::string tmp;
        for (std::size_t i = 0; i + 2 < frames.size(); ++i) {
            tmp.clear();
            r.render(frames[i], tmp);
        }
        for (std::size_t i = frames.size() - 2; i < frames.size(); ++i) {
            tmp.clear();
            r.render(frames[i], tmp);
            redraw += tmp.size();
        }
    }

    const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    std::printf("frames presented:              %zu\n", frames.size());
    std::printf("UTF-8 bytes of the cells that look different: %llu (%llu cells)\n", u(sumVisible), u(sumVisibleCells));
    std::printf("... of every cell whose value changed:       %llu (%llu cells; a blank's foreground too)\n",
                u(sumChanged), u(sumCells));
    std::printf("bytes sent by the renderer, blanks as spaces: %llu = %.3f x the cells that look different "
                "(%.3f x every changed cell)\n",
                u(sumOurs), bench::ratio(sumOurs, sumVisible), bench::ratio(sumOurs, sumChanged));
    std::printf("... where erasing paints the background:      %llu = %.3f x the cells that look different "
                "(%.3f x every changed cell)\n",
                u(sumErasing), bench::ratio(sumErasing, sumVisible), bench::ratio(sumErasing, sumChanged));
    std::printf("bytes of full repaints:        %llu = %.3f x the cells that look different\n", u(sumFull),
                bench::ratio(sumFull, sumVisible));
    std::printf("hub redrawn unchanged:         %llu bytes\n", static_cast<unsigned long long>(redraw));
    std::printf("cells elided:                  %llu of %llu\n",
                static_cast<unsigned long long>(ours.stats().cellsElided),
                static_cast<unsigned long long>(ours.stats().renders) * kRows * kCols);
    return 0;
}
