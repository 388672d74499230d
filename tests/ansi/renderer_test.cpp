// The renderer: what it sends makes a terminal show the model, and it sends
// only the damage, with the cheapest moves and colour changes.
#include "console/ansi/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>
#include <string>

#include "../../bench/perf_route.h"
#include "ansi/mini_vt.h"
#include "console/cp437.h"
#include "console/tty/terminfo.h"
#include "harness/param_names.h"

namespace vorskala {

// The tests' look at the renderer's cost estimates.
struct RendererProbe {
    static std::size_t moveBytes(const Renderer& r, int fromRow, int fromCol, int row, int col, bool glyphNext) {
        return r.moveBytes(fromRow, fromCol, row, col, glyphNext);
    }
    static std::string moveString(const Renderer& r, int fromRow, int fromCol, int row, int col, bool glyphNext) {
        return r.moveString(fromRow, fromCol, row, col, glyphNext);
    }
    // Reaching (row, col) from (fromRow, fromCol) with the pen `fg` on `bg`:
    // the bytes and the column rewriting starts from (0: none).
    static std::pair<std::size_t, int> arrival(const Renderer& r, const Screen& s, int fromRow, int fromCol, int fg,
                                               int bg, int row, int col) {
        const Renderer::Arrival a = r.arrival(s, true, fromRow, fromCol, Renderer::Pen{fg, bg, false, true}, row, col, true);
        return {a.bytes, a.from};
    }
    static void improveOrder(const std::vector<int>& hops, std::vector<std::size_t>& order,
                             std::size_t budget = SIZE_MAX) {
        Renderer::improveOrder(hops, order, 8, budget);
    }
};

namespace {

using test::MiniVt;

// A screen like the game's: a framed menu in green, a blinking line, a
// coloured background, a number, and the bottom row.
Screen sampleScreen() {
    Screen s;
    s.setColor(2);
    s.printLine("     ██████████████████████████████"_cp);
    s.printLine("     █ Olet pihalla minne menet   █"_cp);
    s.setColor(28, 1);
    s.printLine("Näet Arskan"_cp);
    s.setColor(14, 4);
    s.printText("sinulla on ");
    s.printInt(-32768);
    s.moveCursor(25, 1);
    s.setColor(7, 0);
    s.printText(std::string(80, 'x'));
    return s;
}

struct Painted {
    Painted() = default;
    // A renderer that erases, on a terminal that erases with the current
    // background (or, to show the harm, one that does not).
    Painted(bool erases, bool terminalErasesInBackground) : renderer(erases), vt(terminalErasesInBackground) {}

    Renderer renderer;
    MiniVt vt;
    std::string out;

    const std::string& render(const Screen& s) {
        out.clear();
        renderer.render(s, out);
        vt.feed(out);
        return out;
    }
};

void expectShows(const Painted& p, const Screen& s) {
    EXPECT_EQ(p.vt.differenceFrom(s), "");
    EXPECT_EQ(p.vt.unexpected(), "");
    EXPECT_EQ(p.vt.scrolls(), 0) << "the terminal must never scroll";
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
    Painted p;
    Screen s = sampleScreen();
    const std::string& out = p.render(s);
    EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << out.substr(0, 20);
    expectShows(p, s);
    EXPECT_FALSE(p.vt.cursorVisible());
    EXPECT_EQ(p.renderer.stats().fullRepaints, 1u);
    EXPECT_EQ(p.renderer.stats().cellsWritten, static_cast<std::uint64_t>(kRows * kCols));
}

TEST(Renderer, UnchangedFrameWritesNothing) {
    Painted p;
    Screen s = sampleScreen();
    p.render(s);
    EXPECT_EQ(p.render(s), "");
    // Drawn again from scratch, as a scene redraws itself: still nothing.
    Screen again = sampleScreen();
    EXPECT_EQ(p.render(again), "");
    EXPECT_EQ(p.renderer.stats().cellsElided, 2u * kRows * kCols);
}

TEST(Renderer, OneChangedCellIsOneMoveAndOneGlyph) {
    Painted p;
    Screen s = sampleScreen();
    p.render(s);
    s.moveCursor(5, 10);
    s.setColor(7, 0);  // not the pen the repaint ended with
    s.printText("ö"_cp);
    EXPECT_EQ(p.render(s), "\x1b[5;10H\x1b[37mö");
    s.moveCursor(5, 10);
    s.printText("ä"_cp);  // the pen is now right, the cursor one cell on
    EXPECT_EQ(p.render(s), "\bä");
    expectShows(p, s);
}

TEST(Renderer, ChangesInARowShareMovesAndColours) {
    Painted p;
    Screen s;
    p.render(s);
    s.moveCursor(3, 1);
    s.printText("ab");
    s.moveCursor(3, 5);  // two unchanged blanks between: cheaper to rewrite than to skip
    s.printText("cd");
    s.moveCursor(3, 60);  // a long gap: "e" is drawn first, then CR back to the start
    s.printText("e");
    EXPECT_EQ(p.render(s), "\x1b[3;60H\x1b[37me\rab  cd");
    s.moveCursor(4, 1);
    s.printText("f");  // the next row, from the end of the last: CR LF is cheapest
    s.moveCursor(4, 3);
    s.setColor(2);
    s.printText("g");  // a colour change is needed, the gap blank is rewritten with the old pen
    EXPECT_EQ(p.render(s), "\r\nf \x1b[32mg");
    expectShows(p, s);
}

struct MoveCase {
    const char* what;
    int fromRow, fromCol;  // the one cell written before the move
    int row, col;          // where to: the next changed cell, or the cursor
    bool cursor;           // the cursor is shown there (a move back along the row)
    const char* move;      // the bytes of the move
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, TakeTheFewestBytes) {
    const MoveCase& c = GetParam();
    Painted p;
    Screen s;
    p.render(s);
    s.cell(c.fromRow, c.fromCol) = Cell{'a', Attr{}};
    if (c.cursor) {
        s.placeCursor(c.row, c.col);
        s.setCursorVisible(true);
    } else {
        s.cell(c.row, c.col) = Cell{'b', Attr{}};
    }
    const std::string& out = p.render(s);
    const std::string head = "\x1b[" + std::to_string(c.fromRow) + ';' + std::to_string(c.fromCol) + "H\x1b[37ma";
    ASSERT_EQ(out.rfind(head, 0), 0u) << out;
    EXPECT_EQ(out.substr(head.size()), std::string(c.move) + (c.cursor ? "\x1b[?25h" : "b"));
    expectShows(p, s);
    if (c.cursor) {
        EXPECT_EQ(p.vt.cursorRow(), c.row);
        EXPECT_EQ(p.vt.cursorCol(), c.col);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Moves, ::testing::Values(
    MoveCase{"back along the row: the column, not CSI 46D or CR CSI 4C", 3, 50, 3, 5, true, "\x1b[5G"},
    MoveCase{"back one: BS", 3, 50, 3, 50, true, "\b"},
    MoveCase{"forward over a long gap: CSI n C", 3, 10, 3, 40, false, "\x1b[29C"},
    MoveCase{"the next row's start: CR LF", 3, 50, 4, 1, false, "\r\n"},
    MoveCase{"the next row, two on: LF and the two blanks there rewritten", 3, 10, 4, 13, false, "\n  "},
    MoveCase{"the next row, further on: LF and forward", 3, 10, 4, 20, false, "\n\x1b[9C"},
    MoveCase{"the next row, further back: LF and the column", 3, 50, 4, 5, false, "\n\x1b[5G"},
    MoveCase{"from the last column (the pending wrap) down: LF and the column", 3, 80, 4, 20, false, "\n\x1b[20G"},
    MoveCase{"from the last column back along its row: the column", 3, 80, 3, 30, true, "\x1b[30G"},
    MoveCase{"rows away: CUP", 3, 50, 9, 5, false, "\x1b[9;5H"}
), test::PrintedName{});

TEST(Renderer, TabsAndTheWrapServeOnlyWhereTheyAreSure) {
    struct Case {
        const char* what;
        bool tabs, wraps;
        int width;
        int fromCol;                  // the cell written on row 3 first
        int row, col;                 // the next one
        const char* move;
    } cases[] = {
        {"a tab to the next stop", true, false, 0, 10, 3, 17, "\t"},
        {"tabs and a step back", true, false, 0, 2, 3, 24, "\t\t\t\b"},
        {"no tab stops declared", false, false, 0, 10, 3, 17, "\x1b[6C"},
        {"no tab from column 73: a wider window's next stop is past the game", true, false, 0, 74, 3, 80, "\x1b[5C"},
        {"far down to a tab stop: the row's short CUP and a tab", true, false, 0, 50, 25, 9, "\x1b[25H\t"},
        {"the wrap in a window 80 wide", true, true, 80, 80, 4, 1, ""},
        {"no wrap in a wider window", true, true, 0, 80, 4, 1, "\r\n"},
        {"no wrap without auto margins", true, false, 80, 80, 4, 1, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painted p;
        p.renderer = Renderer(TerminalTraits{false, ColourMode::terminal, c.tabs, c.wraps});
        p.renderer.setWindowWidth(c.width);
        Screen s;
        p.render(s);
        s.cell(3, c.fromCol) = Cell{'a', Attr{}};
        s.cell(c.row, c.col) = Cell{'b', Attr{}};
        const std::string& out = p.render(s);
        // Whatever reaches the first cell; the move from it to the next.
        ASSERT_NE(out.find('a'), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.find('a') + 1), std::string(c.move) + "b");
        expectShows(p, s);
    }
}

TEST(Renderer, NoTabMovesWhereTheTerminalKeepsTabCells) {
    // Blinking text, then a cell a tab stop further on: a TAB from the end of
    // the text would pass over blanks while blink is on, and a terminal that
    // keeps them as a tab cell shows that cell blinking (urxvt: grey).
    Screen s;
    s.cell(5, 1) = Cell{'a', Attr{7, 0, true}};
    s.cell(5, 2) = Cell{'b', Attr{7, 0, true}};
    s.cell(5, 9) = Cell{'c', Attr{}};
    const struct {
        const char* term;
        bool keeps;
    } terminals[] = {
        {"rxvt-unicode", true}, {"rxvt-unicode-256color", true}, {"xterm-256color", false}, {"screen", false},
        {"tmux-256color", false}, {"linux", false}, {nullptr, false},
    };
    for (const auto& t : terminals) {
        SCOPED_TRACE(t.term ? t.term : "(unset)");
        EXPECT_EQ(keepsTabCells(t.term), t.keeps);
        if (!t.term) continue;
        EXPECT_EQ(terminalTraits(t.term, nullptr, nullptr).tabs, readTerminfo(t.term).tabs && !t.keeps);
        for (const bool tabs : {true, false}) {
            Painted p;
            p.renderer = Renderer(TerminalTraits{false, ColourMode::terminal, tabs && !keepsTabCells(t.term), false});
            if (t.keeps) p.vt.keepTabCells();
            p.render(Screen{});
            const std::string& out = p.render(s);
            // The TAB that would serve where tab stops are moves.
            EXPECT_EQ(out.find('\t') != std::string::npos, tabs && !t.keeps) << out;
            expectShows(p, s);
        }
    }
}

TEST(Renderer, MoveEstimatesCountTheMovesSent) {
    // The orders are chosen by counted moves; what is sent is built. Both
    // must pick the same move, from everywhere (the pending wrap too) to
    // everywhere, with tabs and the wrap or without.
    const struct {
        bool tabs, wraps;
        int width;
    } terminals[] = {{true, true, 80}, {false, false, 80}, {true, true, 0}};
    for (const auto& t : terminals) {
        Renderer r(TerminalTraits{false, ColourMode::terminal, t.tabs, t.wraps});
        r.setWindowWidth(t.width);
        int wrong = 0;
        std::string first;
        for (int fromRow : {1, 3, 25})
            for (int fromCol : {1, 2, 4, 9, 10, 17, 40, 72, 73, 74, 80, 81})
                for (int row = 1; row <= kRows; ++row)
                    for (int col = 1; col <= kCols; ++col)
                        for (bool glyphNext : {false, true}) {
                            const std::size_t counted = RendererProbe::moveBytes(r, fromRow, fromCol, row, col, glyphNext);
                            const std::string sent = RendererProbe::moveString(r, fromRow, fromCol, row, col, glyphNext);
                            if (counted == sent.size()) continue;
                            if (wrong++ == 0)
                                first = std::to_string(fromRow) + "," + std::to_string(fromCol) + " to " + std::to_string(row) +
                                        "," + std::to_string(col) + ": counted " + std::to_string(counted) + ", sent " +
                                        std::to_string(sent.size());
                        }
        EXPECT_EQ(wrong, 0) << "tabs " << t.tabs << ", wrap " << t.wraps << ", width " << t.width << "; first " << first;
    }
}

TEST(Renderer, RewritingOnTheWayMayChangeColours) {
    // Row 2: "abc" in red at columns 5-7; the target at column 8.
    Screen s;
    for (int c = 5; c <= 7; ++c) s.cell(2, c) = Cell{static_cast<std::uint8_t>('a' + c - 5), Attr{4, 0, false}};
    Renderer r;
    // In red: the target is reached by rewriting "abc" with the red the
    // target needs too, for fewer bytes than a move (CSI 3C) and that colour.
    s.cell(2, 8) = Cell{'X', Attr{4, 0, false}};
    EXPECT_EQ(RendererProbe::arrival(r, s, 2, 5, 2, 0, 2, 8), std::make_pair(std::size_t{5 + 3}, 5));
    EXPECT_EQ(RendererProbe::arrival(r, s, 2, 5, 4, 0, 2, 8), std::make_pair(std::size_t{3}, 5));
    // In cyan: the red on the way would have to be changed again; the move.
    s.cell(2, 8) = Cell{'X', Attr{3, 0, false}};
    EXPECT_EQ(RendererProbe::arrival(r, s, 2, 5, 2, 0, 2, 8), std::make_pair(std::size_t{4 + 5}, 0));
    // From the row above: LF and the two cells before the target rewritten.
    s.cell(3, 8) = Cell{'Y', Attr{4, 0, false}};
    EXPECT_EQ(RendererProbe::arrival(r, s, 2, 6, 4, 0, 3, 8), std::make_pair(std::size_t{1 + 2}, 6));

    // And drawn so: the frame shows the model.
    Painted p;
    Screen before;
    p.render(before);
    p.render(s);
    expectShows(p, s);
}

TEST(Renderer, OrderSearchKeepsEveryStretchAndTurnsRunsRound) {
    // Five stretches each cheapest to reach from the one after it: the
    // search turns the whole order round.
    constexpr std::size_t n = 5;
    std::vector<int> hops((n + 1) * (n + 1), 10);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) hops[i * (n + 1) + i - 1] = 1;
        hops[i * (n + 1) + n] = 0;  // to the cursor afterwards
    }
    hops[n * (n + 1) + n - 1] = 1;  // from the cursor now to the last
    std::vector<std::size_t> order = {0, 1, 2, 3, 4};
    RendererProbe::improveOrder(hops, order);
    EXPECT_EQ(order, (std::vector<std::size_t>{4, 3, 2, 1, 0}));

    // Random estimates: every stretch stays, once, and the order costs no
    // more than it did.
    std::mt19937 gen(99);
    for (int round = 0; round < 200; ++round) {
        const std::size_t m = 3 + gen() % 30;
        std::vector<int> h((m + 1) * (m + 1));
        for (int& bytes : h) bytes = static_cast<int>(gen() % 12);
        std::vector<std::size_t> o(m);
        for (std::size_t i = 0; i < m; ++i) o[i] = i;
        std::shuffle(o.begin(), o.end(), gen);
        auto cost = [&](const std::vector<std::size_t>& x) {
            int bytes = h[m * (m + 1) + x[0]] + h[x[m - 1] * (m + 1) + m];
            for (std::size_t q = 1; q < m; ++q) bytes += h[x[q - 1] * (m + 1) + x[q]];
            return bytes;
        };
        const int before = cost(o);
        // A search cut short by its budget anywhere leaves an order as good
        // or better, with every stretch once.
        for (const std::size_t budget : {std::size_t{0}, std::size_t{1} + gen() % 400, std::size_t{400} + gen() % 4000}) {
            std::vector<std::size_t> cut = o;
            RendererProbe::improveOrder(h, cut, budget);
            std::sort(cut.begin(), cut.end());
            for (std::size_t i = 0; i < m; ++i) ASSERT_EQ(cut[i], i) << "round " << round << ", budget " << budget;
            cut = o;
            RendererProbe::improveOrder(h, cut, budget);
            EXPECT_LE(cost(cut), before) << "round " << round << ", budget " << budget;
        }
        RendererProbe::improveOrder(h, o);
        std::vector<std::size_t> sorted = o;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < m; ++i) ASSERT_EQ(sorted[i], i) << "round " << round;
        EXPECT_LE(cost(o), before) << "round " << round;
        // Nor would turning any run of it round make it cheaper.
        for (std::size_t p = 0; p < m; ++p)
            for (std::size_t q = p + 1; q < m; ++q) {
                std::vector<std::size_t> turned = o;
                std::reverse(turned.begin() + static_cast<std::ptrdiff_t>(p), turned.begin() + static_cast<std::ptrdiff_t>(q + 1));
                ASSERT_GE(cost(turned), cost(o)) << "round " << round << ", " << p << " to " << q;
            }
    }
}

struct ColourCase {
    int fg, bg;
    const char* sgr;  // from the pen grey on black
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "fg " << c.fg << " bg " << c.bg; }

class Colours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colours, MapThePcOrderToAnsi) {
    const ColourCase& c = GetParam();
    Painted p;
    Screen s;
    p.render(s);
    s.setColor(7, 0);
    s.moveCursor(1, 1);
    s.printText("a");  // leaves the pen at grey on black
    p.render(s);
    s.setColor(c.fg, c.bg);
    s.moveCursor(1, 2);
    s.printText("b");
    EXPECT_EQ(p.render(s), std::string("\x1b[") + c.sgr + "mb");
    expectShows(p, s);
}

INSTANTIATE_TEST_SUITE_P(All, Colours, ::testing::Values(
    ColourCase{0, 0, "30"}, ColourCase{1, 0, "34"}, ColourCase{2, 0, "32"}, ColourCase{3, 0, "36"},
    ColourCase{4, 0, "31"}, ColourCase{5, 0, "35"}, ColourCase{6, 0, "33"}, ColourCase{8, 0, "90"},
    ColourCase{9, 0, "94"}, ColourCase{10, 0, "92"}, ColourCase{11, 0, "96"}, ColourCase{12, 0, "91"},
    ColourCase{13, 0, "95"}, ColourCase{14, 0, "93"}, ColourCase{15, 0, "97"},
    ColourCase{7, 1, "44"}, ColourCase{7, 4, "41"}, ColourCase{7, 6, "43"}, ColourCase{7, 7, "47"},
    ColourCase{28, 0, "91;5"}, ColourCase{23, 3, "5;46"}, ColourCase{16, 2, "30;5;42"}
), test::PrintedName{});

TEST(Renderer, BlinkIsTurnedOffAgain) {
    // The last cell of a repaint blinks, so the pen still does.
    Painted p;
    Screen s;
    s.cell(25, 80) = Cell{'K', Attr{12, 0, true}};
    p.render(s);
    s.cell(25, 80) = Cell{'K', Attr{12, 0, false}};
    EXPECT_EQ(p.render(s), "\x1b[80G\x1b[25mK");
    expectShows(p, s);
}

TEST(Renderer, BlanksShowOnlyTheirBackground) {
    Painted p;
    Screen s;
    p.render(s);
    s.setColor(28, 0);  // blinking red blanks look like grey ones
    s.clear();
    EXPECT_EQ(p.render(s), "");
    s.setColor(7, 4);  // a red background does not
    s.clear();
    std::string out = p.render(s);
    EXPECT_NE(out.find("\x1b[41m"), std::string::npos);
    expectShows(p, s);
}

TEST(Renderer, WhatLooksDifferentIsTheGlyphAndTheColoursThatShow) {
    // The one definition the renderer draws by and the byte figures count by.
    struct Case {
        Cell a, b;
        bool different;
    } cases[] = {
        {{' ', {7, 0, false}}, {' ', {12, 0, false}}, false},    // a blank's foreground does not show
        {{' ', {7, 1, false}}, {' ', {7, 1, true}}, false},      // nor its blink
        {{0x00, {7, 2, false}}, {0xFF, {4, 2, true}}, false},    // NUL, space and 0xFF are the same blank
        {{' ', {7, 0, false}}, {' ', {7, 4, false}}, true},      // its background does
        {{' ', {7, 0, false}}, {'a', {7, 0, false}}, true},      // a glyph for a blank
        {{'a', {7, 0, false}}, {'a', {2, 0, false}}, true},      // a glyph's foreground
        {{'a', {7, 0, false}}, {'a', {7, 0, true}}, true},       // and its blink
        {{0xDB, {1, 0, false}}, {0xDB, {1, 0, false}}, false},   // the same cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looksDifferent(c.a, c.b), c.different) << int(c.a.ch) << " / " << int(c.b.ch);
        // Where they look the same, the second frame sends nothing.
        Painted p;
        Screen s;
        s.cell(2, 2) = c.a;
        p.render(s);
        s.cell(2, 2) = c.b;
        EXPECT_EQ(p.render(s).empty(), !c.different) << int(c.a.ch) << " / " << int(c.b.ch);
        expectShows(p, s);
    }
    EXPECT_EQ(glyphBytes(Cell{0xFF, {}}), 1u);  // sent as a space
    EXPECT_EQ(glyphBytes(Cell{0x94, {}}), 2u);  // ö
    EXPECT_EQ(glyphBytes(Cell{0xDB, {}}), 3u);  // █
}

TEST(Renderer, CursorShowsAtTheModelsCursor) {
    Painted p;
    Screen s = sampleScreen();
    s.moveCursor(1, 35);
    s.printText(": ");
    s.setCursorVisible(true);
    const std::string& out = p.render(s);
    EXPECT_EQ(out.substr(out.size() - 13), "\x1b[1;37H\x1b[?25h");
    EXPECT_TRUE(p.vt.cursorVisible());
    EXPECT_EQ(p.vt.cursorRow(), 1);
    EXPECT_EQ(p.vt.cursorCol(), 37);

    // A drawing that reaches the terminal at once leaves the cursor shown:
    // the terminal paints it where the frame leaves it.
    s.moveCursor(10, 1);
    s.printText("x");
    s.placeCursor(1, 37);
    const std::string small = p.render(s);
    EXPECT_EQ(small.find("\x1b[?25"), std::string::npos) << small;
    EXPECT_EQ(small.rfind("\x1b[10H", 0), 0u) << small;
    EXPECT_EQ(small.substr(small.size() - 8), "x\x1b[1;37H") << small;
    expectShows(p, s);
    // One that may come in pieces (over 4 KiB) hides it first, then puts it back.
    Screen full = s;
    for (int r = 2; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) full.cell(r, c) = Cell{0xDB, Attr{static_cast<std::uint8_t>(1 + (c & 1)), 0, false}};
    std::string big = p.render(full);
    EXPECT_GT(big.size(), 4096u);
    EXPECT_EQ(big.rfind("\x1b[?25l", 0), 0u);
    EXPECT_EQ(big.substr(big.size() - 13), "\x1b[1;37H\x1b[?25h");
    p.render(s);

    // A key echoed where the cursor stands: no hiding, no moving.
    s.setColor(7, 0);
    s.printText("M");
    EXPECT_EQ(p.render(s), "M");

    // The logical column 81 shows on column 80.
    s.placeCursor(2, 81);
    p.render(s);
    EXPECT_EQ(p.vt.cursorRow(), 2);
    EXPECT_EQ(p.vt.cursorCol(), 80);

    s.setCursorVisible(false);
    EXPECT_EQ(p.render(s), "\x1b[?25l");
    EXPECT_FALSE(p.vt.cursorVisible());
}

TEST(Renderer, InvalidateRepaintsEverythingOnAFreshTerminal) {
    Painted p;
    Screen s = sampleScreen();
    p.render(s);
    p.renderer.invalidate();  // resized, resumed: the terminal shows something else
    MiniVt fresh;
    std::string out;
    p.renderer.render(s, out);
    fresh.feed(out);
    EXPECT_EQ(fresh.differenceFrom(s), "");
    EXPECT_EQ(fresh.unexpected(), "");
    EXPECT_EQ(p.renderer.stats().fullRepaints, 2u);
}

TEST(Renderer, LeavingPutsThePromptOnAFreshLineBelowTheGame) {
    Painted p;
    Screen s = sampleScreen();
    p.render(s);
    std::string out;
    p.renderer.leave(out);
    EXPECT_EQ(out, "\x1b[0m\x1b[25H\r\n\x1b[?25h");
    p.vt.feed(out);
    EXPECT_TRUE(p.vt.cursorVisible());
    // Coming back, the terminal is the shell's: everything is drawn again.
    std::string back;
    p.renderer.render(s, back);
    EXPECT_NE(back.find("\x1b[2J"), std::string::npos);
}

TEST(Renderer, ThePromptGoesRightBelowTheLastRowInUse) {
    Painted p;
    Screen s;
    s.printLine("Anna nimesi: Matti");
    s.moveCursor(3, 70);
    s.setColor(7, 1);
    s.printText(" ");  // a coloured blank is in use too
    p.render(s);
    std::string out;
    p.renderer.leave(out);
    EXPECT_EQ(out, "\x1b[0m\x1b[4H\x1b[?25h");
}

TEST(Renderer, NoticeWrapsToTheWindow) {
    Renderer r;
    std::string out;
    r.notice("make the window larger please", 12, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[H\x1b[2Jmake the\r\nwindow\r\nlarger\r\nplease");
    // UTF-8 words are measured and cut in characters, never inside one.
    const struct {
        const char* text;
        int width;
        const char* shown;
    } utf8[] = {
        {"tämä on ikkuna", 7, "tämä on\r\nikkuna"},
        {"vähintään", 5, "vähin"},
        {"ääää öö", 3, "äää\r\nöö"},
    };
    for (const auto& c : utf8) {
        std::string shown;
        r.notice(c.text, c.width, shown);
        EXPECT_EQ(shown, std::string("\x1b[0m\x1b[H\x1b[2J") + c.shown) << c.text << " in " << c.width;
    }
    Screen s;
    std::string next;
    r.render(s, next);
    EXPECT_NE(next.find("\x1b[2J"), std::string::npos) << "the notice is painted over in full";
}

MiniVt::Palette expectedColours(ColourMode mode);

TEST(Renderer, RandomDamageAlwaysEndsAsTheModel) {
    // Frames of random damage: runs of text in random colours, stretches of
    // blanks, single cells, the cursor here and there. After every frame the
    // terminal shows the model exactly and never scrolled, whether the
    // renderer writes blanks or erases them, with tabs and the wrap or not.
    const struct {
        const char* what;
        TerminalTraits traits;
    } terminals[] = {
        {"writing blanks", {false, ColourMode::terminal, false, false}},
        {"erasing", {true, ColourMode::terminal, false, false}},
        {"writing blanks, tabs, the wrap", {false, ColourMode::terminal, true, true}},
        {"erasing, tabs, the wrap, the palette", {true, ColourMode::palette256, true, true}},
        {"writing blanks, tabs, the wrap, direct colour", {false, ColourMode::direct, true, true}},
    };
    for (const auto& t : terminals) {
    const bool erases = t.traits.backgroundErase;
    SCOPED_TRACE(t.what);
    std::mt19937 gen(1234);
    auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    Painted p(erases, erases);
    p.renderer = Renderer(t.traits);
    p.renderer.setWindowWidth(kCols);
    Screen s;
    for (int frame = 0; frame < 300; ++frame) {
        int changes = pick(6);
        for (int i = 0; i < changes; ++i) {
            int row = 1 + pick(kRows), col = 1 + pick(kCols), len = 1 + pick(frame % 7 == 0 ? 200 : 12);
            Attr a{static_cast<std::uint8_t>(pick(16)), static_cast<std::uint8_t>(pick(8)), pick(5) == 0};
            const bool blanks = pick(3) == 0;
            for (int k = 0; k < len; ++k) {
                int cell = (row - 1) * kCols + (col - 1) + k;
                if (cell >= kRows * kCols) break;
                std::uint8_t ch = blanks || pick(3) == 0 ? ' ' : static_cast<std::uint8_t>(32 + pick(224));
                s.cell(cell / kCols + 1, cell % kCols + 1) = Cell{ch, a};
            }
        }
        s.setCursorVisible(pick(2) == 0);
        s.placeCursor(1 + pick(kRows), 1 + pick(kCols + 1));
        p.render(s);
        ASSERT_EQ(p.vt.differenceFrom(s, expectedColours(t.traits.colours)), "") << "frame " << frame;
        ASSERT_EQ(p.vt.unexpected(), "") << "frame " << frame;
        ASSERT_EQ(p.vt.scrolls(), 0) << "frame " << frame;
        ASSERT_EQ(p.vt.cursorVisible(), s.cursorVisible()) << "frame " << frame;
        if (s.cursorVisible()) {
            ASSERT_EQ(p.vt.cursorRow(), s.cursorRow()) << "frame " << frame;
            ASSERT_EQ(p.vt.cursorCol(), s.cursorCol()) << "frame " << frame;
        }
    }
    const RenderStats& st = p.renderer.stats();
    EXPECT_EQ(st.cellsWritten + st.cellsErased + st.cellsElided, 300u * kRows * kCols);
    EXPECT_EQ(st.cellsErased > 0, erases);
    }
}

TEST(Renderer, FramesOfHundredsOfStretchesEndAsTheModel) {
    // Past what the order search takes on: hundreds of single cells and
    // short runs anywhere, in random colours and blink, blanks among them,
    // the cursor after the last column now and then. Nearest first weighs
    // only the stretches after the cursor, round to the first.
    const TerminalTraits terminals[] = {
        {false, ColourMode::terminal, true, true},
        {true, ColourMode::palette256, true, true},
        {true, ColourMode::terminal, false, false},
    };
    for (const TerminalTraits& t : terminals) {
        SCOPED_TRACE(std::string(t.backgroundErase ? "erasing" : "writing blanks") + (t.tabs ? ", tabs" : ""));
        std::mt19937 gen(29);
        auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
        Painted p(t.backgroundErase, t.backgroundErase);
        p.renderer = Renderer(t);
        p.renderer.setWindowWidth(kCols);
        Screen s;
        for (const int cells : {150, 400, 1000, 2000, 700}) {
            for (int i = 0; i < cells; ++i) {
                const int row = 1 + pick(kRows), col = 1 + pick(kCols);
                const Attr a{static_cast<std::uint8_t>(pick(16)), static_cast<std::uint8_t>(pick(8)), pick(4) == 0};
                for (int k = 0, len = 1 + pick(3); k < len && col + k <= kCols; ++k)
                    s.cell(row, col + k) = Cell{pick(4) == 0 ? std::uint8_t{' '} : static_cast<std::uint8_t>(33 + pick(200)), a};
            }
            s.setCursorVisible(pick(2) == 0);
            s.placeCursor(1 + pick(kRows), pick(2) == 0 ? kCols + 1 : 1 + pick(kCols));
            p.render(s);
            ASSERT_EQ(p.vt.differenceFrom(s, expectedColours(t.colours)), "") << cells << " cells";
            ASSERT_EQ(p.vt.unexpected(), "") << cells << " cells";
            ASSERT_EQ(p.vt.scrolls(), 0) << cells << " cells";
        }
    }
}

TEST(Renderer, ClearedScreenIsErasedOnlyWhereErasingPaintsTheBackground) {
    Screen text = sampleScreen();
    Screen cleared;
    cleared.setColor(7, 1);
    cleared.clear();  // blue, as the game's coloured screens clear
    struct Case {
        bool erases;
        std::size_t atMost;  // bytes for the cleared frame
    } cases[] = {{false, 2200}, {true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.erases ? "erasing" : "writing blanks");
        Painted p(c.erases, c.erases);
        p.render(text);
        const std::string& out = p.render(cleared);
        EXPECT_LE(out.size(), c.atMost);
        EXPECT_EQ(out.find("X") != std::string::npos, c.erases) << out;
        expectShows(p, cleared);
    }
    // The same erasing on a terminal that erases in its own colour shows the
    // harm the renderer avoids there.
    Painted wrong(true, false);
    wrong.render(text);
    wrong.render(cleared);
    EXPECT_NE(wrong.vt.differenceFrom(cleared), "");
}

TEST(Renderer, ShortBlankRunsAreWrittenNotErased) {
    // "CSI 5X" and stepping over cost more than five spaces.
    Painted p(true, true);
    Screen s = sampleScreen();
    p.render(s);
    s.moveCursor(3, 1);
    s.setColor(28, 1);
    s.printText("     ");
    const std::string& out = p.render(s);
    EXPECT_EQ(out.find('X'), std::string::npos) << out;
    expectShows(p, s);
}

// The 256-colour entries nearest to the PC's 16, worked out by hand from the
// cube's levels (0, 95, 135, 175, 215, 255) and the grey ramp (8 + 10 n).
constexpr int kNearest256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

MiniVt::Palette expectedColours(ColourMode mode) {
    if (mode == ColourMode::terminal) return MiniVt::terminalColours();
    if (mode == ColourMode::direct) return MiniVt::exactColours();
    MiniVt::Palette p{};
    for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = MiniVt::paletteEntry(kNearest256[i]);
    return p;
}

struct ModeCase {
    ColourMode mode;
    const char* brownOnBlue;  // the SGR from grey on black
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << (c.mode == ColourMode::terminal ? "terminal" : c.mode == ColourMode::palette256 ? "palette256" : "direct");
}

class ColourModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ColourModes, EveryColourShowsAsTheModeNamesIt) {
    const ModeCase& c = GetParam();
    for (bool erases : {false, true}) {
        Painted p;
        p.renderer = Renderer(erases, c.mode);
        p.vt = MiniVt(erases);
        Screen s;
        p.render(s);
        // Every foreground on every background, and blinking.
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 8; ++bg) {
                s.cell(1 + fg, 1 + bg * 2) = Cell{'A', Attr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), false}};
                s.cell(1 + fg, 2 + bg * 2) = Cell{0xDB, Attr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), true}};
                s.cell(18 + bg % 4, 20 + fg + 16 * (bg / 4)) = Cell{' ', Attr{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), true}};
            }
        p.render(s);
        EXPECT_EQ(p.vt.differenceFrom(s, expectedColours(c.mode)), "");
        EXPECT_EQ(p.vt.unexpected(), "");
        // Drawn again, nothing; a repaint shows the same.
        EXPECT_EQ(p.render(s), "");
        p.renderer.invalidate();
        p.render(s);
        EXPECT_EQ(p.vt.differenceFrom(s, expectedColours(c.mode)), "");
    }
    // One brown letter on blue after grey on black: both colours in one SGR.
    Painted p;
    p.renderer = Renderer(false, c.mode);
    Screen s;
    s.cell(25, 80) = Cell{'a', Attr{7, 0, false}};
    p.render(s);
    s.cell(1, 2) = Cell{'b', Attr{6, 1, false}};
    // CUP home and the blank rewritten (5 bytes) beat CUP to the cell (6).
    EXPECT_EQ(p.render(s), std::string("\x1b[H \x1b[") + c.brownOnBlue + "mb");
}

TEST_P(ColourModes, ColoursChangeOnlyWhereTheColourChanges) {
    const ModeCase& c = GetParam();
    Painted p;
    p.renderer = Renderer(false, c.mode);
    Screen s;
    p.render(s);
    s.moveCursor(3, 1);
    s.setColor(6, 1);
    s.printText("ruskea sininen");  // blanks between take the pen as it is
    s.setColor(14, 1);
    s.printText(" keltainen");
    const std::string out = p.render(s);
    std::size_t sgrs = 0;
    for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < out.size() && out[end] >= 0x30 && out[end] <= 0x3F) ++end;
        sgrs += end < out.size() && out[end] == 'm';
    }
    EXPECT_EQ(sgrs, 2u) << out;
    EXPECT_EQ(p.vt.differenceFrom(s, expectedColours(c.mode)), "");
}

INSTANTIATE_TEST_SUITE_P(All, ColourModes, ::testing::Values(
    ModeCase{ColourMode::terminal, "33;44"},
    ModeCase{ColourMode::palette256, "38;5;130;48;5;19"},
    ModeCase{ColourMode::direct, "38;2;170;85;0;48;2;0;0;170"}
), test::PrintedName{});

TEST(Renderer, ThePaletteEntriesAreTheNearestFixedOnes) {
    for (int c = 0; c < 16; ++c) EXPECT_EQ(nearestPaletteEntry(c), kNearest256[c]) << "PC colour " << c;
}

TEST(Renderer, ABlankIsNeverWrittenOrErasedWhileBlinkIsOn) {
    // A blinking word with blanks between its letters and a blank run after
    // it: terminals that show blink as a bright background would paint those
    // blanks grey. The emulator flags any blank sent while blink is on.
    for (bool erases : {false, true}) {
        Painted p(erases, erases);
        Screen s;
        p.render(s);
        s.moveCursor(5, 1);
        s.setColor(28, 1);  // blinking light red on blue
        s.printText("V O R S K A L A");
        s.printText(std::string(30, ' '));
        s.printText("!");
        const std::string& out = p.render(s);
        expectShows(p, s);
        EXPECT_NE(out.find("5"), std::string::npos) << out;
    }
}

TEST(Renderer, WhereTheTerminalCannotBlinkBlinkingTextIsSteadyInItsBrightColour) {
    // The title's red, the closing line's grey and a light red, blinking,
    // and blanks among them: drawn exactly as the same text steady in light
    // red, white and light red, in every colour mode.
    for (ColourMode mode : {ColourMode::terminal, ColourMode::palette256, ColourMode::direct}) {
        TerminalTraits noBlink{false, mode, true, true};
        noBlink.blinks = false;
        Screen blinking, steady;
        for (auto [fg, steadyFg] : {std::pair{20, 12}, std::pair{23, 15}, std::pair{28, 12}, std::pair{7, 7}}) {
            blinking.setColor(fg, 1);
            steady.setColor(steadyFg, 1);
            blinking.printText("V O R S K A L A ");
            steady.printText("V O R S K A L A ");
        }
        std::string fromBlinking, fromSteady;
        Renderer(noBlink).render(blinking, fromBlinking);
        Renderer(noBlink).render(steady, fromSteady);
        EXPECT_EQ(fromBlinking, fromSteady);
        MiniVt vt;
        vt.feed(fromBlinking);
        EXPECT_EQ(vt.differenceFrom(steady, expectedColours(mode)), "");
        EXPECT_EQ(vt.unexpected(), "");
        // Where it can, the terminal is asked to blink.
        std::string asked;
        Renderer(TerminalTraits{false, mode, true, true}).render(blinking, asked);
        EXPECT_NE(asked, fromSteady);
    }
}

// The frames of a game replayed from its keys, from the name prompt to the
// end of the program.
std::vector<Screen> framesOf(const std::vector<bench::TimedKey>& keys) {
    VirtualClock clock;
    bench::ReplayTerminal terminal(clock, keys, true);
    bench::replay(clock, terminal);  // whichever way it ends
    return std::move(terminal.frames);
}

std::vector<Screen> quitGame() {
    test::Session s;
    bench::RoutePlayer p(s, true);
    s.start();
    p.run(0);
    p.enter("Matti");
    p.enter("pois");  // the credits, the last screen
    p.settle();
    return framesOf(p.keys());
}

TEST(Renderer, WholeGamesShowEveryFrameInEveryModeWithNoBlankBlinking) {
    const struct {
        const char* what;
        std::vector<Screen> frames;
    } games[] = {{"the winning game", framesOf(bench::winningKeys(true))}, {"the game left by pois", quitGame()}};
    const struct {
        const char* what;
        TerminalTraits traits;
        int width;
    } terminals[] = {
        {"screen: spaces, the terminal's colours", {false, ColourMode::terminal, true, true}, 80},
        {"xterm-256color: erasing, the palette", {true, ColourMode::palette256, true, true}, 80},
        {"direct colour in a wider window", {true, ColourMode::direct, true, true}, 0},
        {"no tabs, no wrap", {false, ColourMode::direct, false, false}, 80},
    };
    for (const auto& g : games) {
        ASSERT_GT(g.frames.size(), 10u) << g.what;
        bool blinked = false;
        for (const auto& t : terminals) {
            SCOPED_TRACE(std::string(g.what) + ", " + t.what);
            Renderer renderer(t.traits);
            renderer.setWindowWidth(t.width);
            MiniVt vt(t.traits.backgroundErase);
            std::string out;
            for (std::size_t i = 0; i < g.frames.size(); ++i) {
                out.clear();
                renderer.render(g.frames[i], out);
                vt.feed(out);
                blinked = blinked || vt.blinking();
                ASSERT_EQ(vt.unexpected(), "") << "frame " << i;
                ASSERT_EQ(vt.differenceFrom(g.frames[i], expectedColours(t.traits.colours)), "") << "frame " << i;
                ASSERT_EQ(vt.scrolls(), 0) << "frame " << i;
            }
            out.clear();
            renderer.leave(out);
            vt.feed(out);
            EXPECT_FALSE(vt.blinking()) << "blink left on for the shell";
            EXPECT_EQ(vt.unexpected(), "");
        }
        EXPECT_TRUE(blinked) << g.what << ": the game's blinking is drawn";
    }
}

}  // namespace
}  // namespace vorskala
