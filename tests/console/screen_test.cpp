#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/screen.h"

namespace vorskala {
namespace {

// Trailing blanks are dropped, so an empty result means a row of spaces only, and spaces printed
// at the end of a text cannot be seen this way.
std::string trimmed(const Screen& s, int row) {
    std::string t = s.rowText(row);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// After exactly 80 characters the cursor waits past the last column instead of wrapping, so the
// line end uses up that row and no empty one follows. The 81st character is what opens a second
// row.
TEST(ScreenLines, LineEndAfterShortFullAndOverlongLines) {
    struct Case {
        int length;
        int rowsUsed;
    } cases[] = {{79, 1}, {80, 1}, {81, 2}, {160, 2}, {161, 3}};
    for (const Case& c : cases) {
        Screen s;
        s.printLine(std::string(static_cast<std::size_t>(c.length), 'x'));
        EXPECT_EQ(s.row(), 1 + c.rowsUsed) << c.length;
        EXPECT_EQ(s.col(), 1);
    }
    Screen s;
    s.printText(std::string(81, 'y'));
    EXPECT_EQ(s.cell(2, 1).ch, 'y');  // the 81st character starts the next row
    EXPECT_EQ(s.col(), 2);
}

TEST(ScreenLines, ScrollingAndClearingLeaveRow25Alone) {
    Screen s;
    s.moveCursor(25, 1);
    s.printText("status");
    s.moveCursor(1, 1);
    s.printLine("first");
    // The line end on row 24 moves "last" up to row 23 and pushes "first" off the top, while the
    // cursor stays on row 24.
    s.moveCursor(24, 1);
    s.printLine("last");  // a line end on row 24 scrolls rows 1-24
    EXPECT_EQ(trimmed(s, 23), "last");
    EXPECT_EQ(trimmed(s, 24), "");
    EXPECT_EQ(trimmed(s, 1), "");
    EXPECT_EQ(trimmed(s, 25), "status");
    EXPECT_EQ(s.row(), 24);
    s.clear();
    EXPECT_EQ(trimmed(s, 25), "status");
    EXPECT_EQ(trimmed(s, 23), "");
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.col(), 1);
}

// Row 25 is outside the scrolling area, yet a line end there still scrolls the rows above it and
// leaves the cursor on row 24.
TEST(ScreenLines, LineEndOnRow25ScrollsAndLandsOnRow24) {
    Screen s;
    s.moveCursor(1, 1);
    s.printText("top");
    s.moveCursor(25, 1);
    s.printLine("bottom");
    EXPECT_EQ(s.row(), 24);
    EXPECT_EQ(trimmed(s, 25), "bottom");  // row 25 does not move
    EXPECT_EQ(trimmed(s, 1), "");         // row 1 scrolled away
}

TEST(ScreenLines, ItemFitRule) {
    Screen s;
    s.moveCursor(3, 75);
    s.printText("0123456789");  // 10 characters do not fit in the 6 columns left
    EXPECT_EQ(trimmed(s, 3), "");
    EXPECT_EQ(trimmed(s, 4), "0123456789");

    Screen n;
    // Columns 49 to 80 leave 32 places, too few for 40 characters, so the whole text moves to the
    // next row instead of being split.
    n.moveCursor(1, 49);
    n.printText(std::string(40, 'n'));
    EXPECT_EQ(trimmed(n, 1), "");
    EXPECT_EQ(trimmed(n, 2), std::string(40, 'n'));

    Screen exact;
    exact.moveCursor(1, 71);
    exact.printText("0123456789");  // exactly fits the last 10 columns
    EXPECT_EQ(exact.rowText(1).substr(70), "0123456789");
    EXPECT_EQ(exact.col(), 81);
    EXPECT_EQ(exact.cursorCol(), 80);  // column 81 is shown on column 80

    Screen number;
    number.moveCursor(1, 78);
    number.printInt(555);  // " 555 " is five characters: does not fit in three
    EXPECT_EQ(number.rowText(2).substr(0, 5), " 555 ");
}

// Foreground values from 16 up add blinking to the colour 16 below: 28 is colour 12 with blink.
// Setting 7 afterwards turns the blink off again.
TEST(ScreenColours, ForegroundBackgroundAndBlink) {
    Screen s;
    s.setColor(28);
    s.printText("a");
    s.setColor(7);
    s.printText("b");
    s.setColor(14, 1);
    s.printText("c");
    s.setColor(2);  // one argument keeps the background
    s.printText("d");
    EXPECT_EQ(s.cell(1, 1).attr, (Attr{12, 0, true}));
    EXPECT_EQ(s.cell(1, 2).attr, (Attr{7, 0, false}));
    EXPECT_EQ(s.cell(1, 3).attr, (Attr{14, 1, false}));
    EXPECT_EQ(s.cell(1, 4).attr, (Attr{2, 1, false}));
    s.clear();
    EXPECT_EQ(s.cell(5, 5).attr.bg, 1);  // cleared in the current background
}

// Rows start at 1, colours end at 31 and backgrounds at 7. The corner at row 25, column 80 is
// still valid.
TEST(ScreenFaults, OutOfRangeCallsAreIllegalFunctionCalls) {
    Screen s;
    EXPECT_THROW(s.moveCursor(0, 1), ConsoleFault);
    EXPECT_THROW(s.moveCursor(26, 1), ConsoleFault);
    EXPECT_THROW(s.moveCursor(1, 81), ConsoleFault);
    EXPECT_THROW(s.setColor(32), ConsoleFault);
    EXPECT_THROW(s.setColor(7, 8), ConsoleFault);
    EXPECT_NO_THROW(s.moveCursor(25, 80));
    EXPECT_STREQ(ConsoleFault{}.message, "Illegal function call");
}

TEST(ScreenMode, GraphicsSwitchClearsOnceOnly) {
    Screen s;
    s.printText("text");
    // Six characters from column 75 end exactly in column 80, so the cell checked later held text
    // in the old background before the switch.
    s.moveCursor(25, 75);
    s.printText("status");
    s.setColor(7, 1);
    // This clears row 25 as well, which clear() leaves alone. A second call must not erase what
    // has been printed since.
    s.switchToGraphics();
    EXPECT_TRUE(s.graphicsMode());
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(trimmed(s, r), "") << "row " << r;  // row 25 too
    EXPECT_EQ(s.cell(25, 80).attr.bg, 1);  // in the current background
    EXPECT_EQ(s.row(), 1);
    EXPECT_EQ(s.col(), 1);
    s.printText("more");
    s.switchToGraphics();  // already there: no clearing, the cursor stays
    EXPECT_EQ(trimmed(s, 1), "more");
    EXPECT_EQ(s.col(), 5);
}

// A reader says a cleared screen whole even where it looks as before: the
// count moves with every clearing and with nothing else.
TEST(ScreenMode, ClearsAreCounted) {
    Screen s;
    EXPECT_EQ(s.clearCount(), 0u);
    s.printLine("menu");
    for (int i = 0; i < 30; ++i) s.printLine("scrolls");  // scrolling is no clearing
    EXPECT_EQ(s.clearCount(), 0u);
    s.clear();
    s.printLine("menu");
    s.clear();
    EXPECT_EQ(s.clearCount(), 2u);
    s.switchToGraphics();
    EXPECT_EQ(s.clearCount(), 3u);
    s.switchToGraphics();  // already there: no clearing
    EXPECT_EQ(s.clearCount(), 3u);
}

TEST(Cp437, TableRoundTripsAndLiteralsConvertAtCompileTime) {
    static_assert("dös"_cp == std::string_view("d\x94s"));
    static_assert("█▓▒░"_cp == std::string_view("\xDB\xB2\xB1\xB0"));
    static_assert("ÄÖäöå"_cp == std::string_view("\x8E\x99\x84\x94\x86"));
    EXPECT_EQ(cp437ToUtf8("d\x94s"), "dös");
    // Every code from 32 to 255 must survive the trip to UTF-8 and back, so no two of them can
    // share a character. The assertion on the result comes before it is dereferenced, as a failed
    // conversion returns an empty result.
    for (int b = 32; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        auto back = utf8ToCp437(cp437ToUtf8(one));
        ASSERT_TRUE(back) << b;
        EXPECT_EQ(*back, one) << b;
    }
    EXPECT_FALSE(utf8ToCp437("€"));        // no CP437 code
    EXPECT_FALSE(utf8ToCp437("\xC3"));     // truncated
    EXPECT_FALSE(utf8ToCp437("\xFF\xFE"));  // not UTF-8
}

}  // namespace
}  // namespace vorskala
