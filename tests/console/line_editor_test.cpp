// The line editor at the bottom of the screen: row 24 scrolls under a line
// that grows past it, row 25 never moves, and the editor must keep finding
// every piece of its line whether or not the screen scrolled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/scripted/scripted.h"

namespace vorskala {
namespace {

KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c); }

// `n` characters of the digit cycle, starting at index `from` of the line, so
// every piece of a line tells where in the line it comes from.
std::string digits(int n, int from = 0) {
    std::string s;
    for (int i = from; i < from + n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

std::vector<KeyEvent> typed(const std::string& text) {
    std::vector<KeyEvent> keys;
    for (char c : text) keys.push_back(ch(static_cast<std::uint8_t>(c)));
    return keys;
}

std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<KeyEvent> repeated(KeyEvent key, int n) { return std::vector<KeyEvent>(static_cast<std::size_t>(n), key); }

std::string trimmed(const Screen& s, int row) {
    std::string t = s.rowText(row);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Rows 1-24 labelled "r1".."r24" and row 25 "status", so a scroll, a stray
// copy or a lost row shows in the rows around the line.
void label(Screen& s) {
    for (int r = 1; r <= kViewportRows; ++r) {
        s.moveCursor(r, 1);
        s.printText("r" + std::to_string(r));
    }
    s.moveCursor(kRows, 1);
    s.printText("status");
}

struct BottomCase {
    const char* name;
    int row, col;  // where the line starts
    std::vector<KeyEvent> keys;
    std::vector<std::string> rows20to25;
    int cursorRow, cursorCol;  // logical: 81 is just past the end of a full row
    std::size_t length;
};

TEST(LineEditorAtTheBottom, EchoWrapAndBackspaceOnRows24And25) {
    const KeyEvent bs = ch(ctl::backspace);
    const std::string full = digits(80);
    const BottomCase cases[] = {
        {"row 25: 80 characters fill it without a scroll", 25, 1, typed(digits(80)),
         {"r20", "r21", "r22", "r23", "r24", full}, 25, 81, 80},
        {"row 25: the 81st wraps to row 24 and scrolls rows 1-24 once", 25, 1, typed(digits(85)),
         {"r21", "r22", "r23", "r24", "01234", full}, 24, 6, 85},
        {"row 25: backspace on row 24", 25, 1, typed(digits(85)) + std::vector{bs},
         {"r21", "r22", "r23", "r24", "0123", full}, 24, 5, 84},
        {"row 25: backspace back onto row 25 erases row 24, the scroll stays", 25, 1,
         typed(digits(85)) + repeated(bs, 6), {"r21", "r22", "r23", "r24", "", digits(79)}, 25, 80, 79},
        {"row 25: typing again reuses row 24", 25, 1, typed(digits(85)) + repeated(bs, 6) + typed(digits(6, 79)),
         {"r21", "r22", "r23", "r24", "01234", full}, 24, 6, 85},
        {"row 25: inserting at the start moves the tail on row 24", 25, 1,
         typed(digits(85)) + std::vector{KeyEvent::special(scan::home), KeyEvent::special(scan::ins), ch('X')},
         {"r21", "r22", "r23", "r24", "901234", "X" + digits(79)}, 25, 2, 86},
        {"row 25: a third row scrolls the second up", 25, 1, typed(digits(161)),
         {"r22", "r23", "r24", full, "0", full}, 24, 2, 161},
        {"row 25 from column 75", 25, 75, typed(digits(170)),
         {"r23", "r24", digits(80, 6), digits(80, 6), "6789", "status" + blanks(68) + "012345"}, 24, 5, 170},
        {"row 25 from column 80: the longest line", 25, 80, typed(digits(256)),
         {"r24", digits(80, 1), digits(80, 1), digits(80, 1), digits(14, 1), "status" + blanks(73) + "0"}, 24, 15,
         255},
        {"row 24: 85 characters scroll once", 24, 1, typed(digits(85)),
         {"r21", "r22", "r23", full, "01234", "status"}, 24, 6, 85},
        {"row 24: backspace to 80 leaves the cursor past row 23's end", 24, 1, typed(digits(85)) + repeated(bs, 5),
         {"r21", "r22", "r23", full, "", "status"}, 23, 81, 80},
        {"row 24: typing again reuses row 24", 24, 1, typed(digits(85)) + repeated(bs, 5) + typed("0"),
         {"r21", "r22", "r23", full, "0", "status"}, 24, 2, 81},
        {"row 24: Esc erases both rows", 24, 1, typed(digits(85)) + std::vector{ch(ctl::esc)},
         {"r21", "r22", "r23", "", "", "status"}, 23, 1, 0},
        {"row 24 from column 80: the longest line", 24, 80, typed(digits(256)),
         {"r24" + blanks(76) + "0", digits(80, 1), digits(80, 1), digits(80, 1), digits(14, 1), "status"}, 24, 15,
         255},
        {"row 23: down to row 24, then a scroll", 23, 1, typed(digits(170)),
         {"r21", "r22", full, full, digits(10), "status"}, 24, 11, 170},
    };
    for (const BottomCase& c : cases) {
        Screen s;
        label(s);
        s.moveCursor(c.row, c.col);
        LineEditor editor(s);
        for (const KeyEvent& k : c.keys) editor.key(k);
        for (int r = 20; r <= kRows; ++r) EXPECT_EQ(trimmed(s, r), c.rows20to25[r - 20]) << c.name << ", row " << r;
        EXPECT_EQ(s.row(), c.cursorRow) << c.name;
        EXPECT_EQ(s.col(), c.cursorCol) << c.name;
        EXPECT_EQ(editor.text().size(), c.length) << c.name;
    }
}

// A line that wraps under a two-character prompt: the cursor stands on the
// cell of the character it is at, so on the first character of a wrapped row
// it is at column 1 of that row. Only just past the last character of a full
// row is it at the logical column 81 of that row.
TEST(LineEditorOnAWrappedLine, TheCursorStandsOnTheCellOfItsCharacter) {
    const KeyEvent left = KeyEvent::special(scan::left), right = KeyEvent::special(scan::right),
                   home = KeyEvent::special(scan::home);
    const struct {
        const char* name;
        std::vector<KeyEvent> keys;
        int row, col;
    } cases[] = {
        {"78 characters fill the row: past its end", typed(digits(78)), 5, 81},
        {"78 characters, one back: the last cell", typed(digits(78)) + std::vector{left}, 5, 80},
        {"the 79th wraps", typed(digits(79)), 6, 2},
        {"back onto the first character of the lower row", typed(digits(79)) + std::vector{left}, 6, 1},
        {"back onto the last character of the upper row", typed(digits(79)) + repeated(left, 2), 5, 80},
        {"from Home forward onto the lower row", typed(digits(79)) + std::vector{home} + repeated(right, 78), 6, 1},
        {"back onto the first character of the third row", typed(digits(159)) + std::vector{left}, 7, 1},
    };
    for (const auto& c : cases) {
        Screen s;
        s.moveCursor(5, 1);
        s.printText(": ");
        LineEditor editor(s);
        for (const KeyEvent& k : c.keys) editor.key(k);
        EXPECT_EQ(s.row(), c.row) << c.name;
        EXPECT_EQ(s.col(), c.col) << c.name;
        EXPECT_EQ(trimmed(s, 5), ": " + digits(std::min<int>(78, static_cast<int>(editor.text().size())))) << c.name;
    }
}

// The whole readLine on row 25: the prompt, the echo, and Enter's line end,
// which from row 24 or 25 scrolls rows 1-24 once more.
TEST(LineEditorAtTheBottom, ReadLineOnRow25) {
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    RecordedSpeaker speaker;
    Console console{terminal, clock, speaker};
    auto enter = [&](const std::string& text) {
        for (const KeyEvent& k : typed(text) + std::vector{ch(ctl::enter)}) terminal.push(k, clock.now());
    };
    const Screen& s = console.screen();

    console.moveCursor(24, 1);
    console.printText("above");
    console.moveCursor(25, 1);
    enter("abc");
    EXPECT_EQ(console.readLine("> "), "abc");
    EXPECT_EQ(trimmed(s, 25), "> abc");
    EXPECT_EQ(trimmed(s, 24), "");
    EXPECT_EQ(trimmed(s, 23), "above");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 1);

    console.moveCursor(25, 1);
    enter(digits(85));
    EXPECT_EQ(console.readLine("> "), digits(85));
    EXPECT_EQ(trimmed(s, 25), "> " + digits(78));
    EXPECT_EQ(trimmed(s, 23), digits(7, 78));
    EXPECT_EQ(trimmed(s, 24), "");
    EXPECT_EQ(trimmed(s, 22), "");  // the first line's row 24, moved up twice
    EXPECT_EQ(trimmed(s, 21), "above");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(s.col(), 1);

    // A prompt that fills row 25 leaves the line nothing there: the first
    // character wraps to row 24 like a printed one.
    console.moveCursor(25, 1);
    enter("ab" + std::string{static_cast<char>(ctl::backspace)} + "c");
    EXPECT_EQ(console.readLine(std::string(80, '>')), "ac");
    EXPECT_EQ(trimmed(s, 25), std::string(80, '>'));
    EXPECT_EQ(trimmed(s, 23), "ac");
    EXPECT_EQ(trimmed(s, 24), "");
    EXPECT_EQ(trimmed(s, 22), "");
    EXPECT_EQ(trimmed(s, 21), digits(7, 78));
    EXPECT_EQ(s.row(), 24);
}

}  // namespace
}  // namespace vorskala
