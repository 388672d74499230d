/*
 * Drives the game's ending scenes through a scripted session and compares the text screen, the
 * cell colours and the exit status with fixed expectations. Game over and the timed death share
 * the gravestone; the gravestone and the yard exit both run into the credits, while the win screen
 * and the quit menu end the program themselves. State goes in before start, and time then moves
 * through run, settle or input, so the checks between those calls see one exact moment. The
 * closing test starts four of the endings with traps armed.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness/play_helpers.h"

namespace vorskala::test {
namespace {

// A 65-column row of blanks with marks at 1-based columns.
std::string marked(std::initializer_list<std::pair<int, std::string>> marks) {
    // Columns serve as byte offsets here, so the marks must be ASCII: a █ takes three bytes in
    // UTF-8 and would shift all that follows. A mark overwrites as many blanks as it has
    // characters, which keeps the row at 65. The 21-character text at column 15 fills columns 15
    // to 35.
    std::string row(65, ' ');
    for (const auto& [col, text] : marks) row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return row;
}

TEST(GameOver, TheGravestoneRowByRow) {
    Session s;
    s.state().playerName = "Matti";
    s.console().setColor(14);  // rows 1-7 keep the colour the previous scene left
    s.start(gameOver);
    const std::string B = "█";
    // Sets the stone's walls at columns 27 and 49. The slices are cut from the ASCII row before
    // the multi-byte blocks go in, and they skip one byte for each wall: 26 + 1 + 21 + 1 + 16 = 65
    // cells.
    auto stoneRow = [&](std::initializer_list<std::pair<int, std::string>> sky) {
        std::string r = marked(sky);
        std::string out = r.substr(0, 26) + B + r.substr(27, 21) + B + r.substr(49);
        return out;
    };
    // Index 0 is screen row 1. An empty entry makes the loop skip that row, whose parts are
    // checked separately further down. The three ground rows slide one column to the right each
    // and keep the width: 26 + 24 + 15, 27 + 24 + 14 and 28 + 24 + 13 are all 65.
    std::vector<std::string> want = {
        marked({{15, "YOU WERE SO CLOSE...*"}, {50, "."}}),
        marked({{4, "."}, {15, "."}, {21, "-Naapurin mummo-"}}),
        marked({{22, "."}, {28, "."}}),
        marked({{39, "."}}),
        marked({{54, "."}}),
        marked({{10, "."}, {43, "*"}}),
        marked({{24, "."}, {46, "."}}),
        marked({{12, "."}, {51, "."}}).substr(0, 27) + rep(B, 21) + marked({{12, "."}, {51, "."}}).substr(48),
        stoneRow({{11, "."}, {58, "."}}),
        stoneRow({{15, "."}, {52, "*"}}),
        "",  // row 11: the name goes here
        "", "", "", "",  // rows 12-15: R.I.P.
        stoneRow({{6, "."}}),
        stoneRow({{14, "."}}),
        stoneRow({{54, "*"}}),
        stoneRow({}),
        std::string(26, ' ') + rep(B, 23) + std::string(16, ' '),
        rep("▓", 26) + rep("▒", 24) + rep("▓", 15),
        rep("▓", 27) + rep("▒", 24) + rep("▓", 14),
        rep("▓", 28) + rep("▒", 24) + rep("▓", 13),
    };
    for (int r = 1; r <= 23; ++r) {
        if (want[static_cast<std::size_t>(r - 1)].empty()) continue;
        EXPECT_EQ(s.text(r, 1, 65), want[static_cast<std::size_t>(r - 1)]) << "row " << r << "\n" << s.screenDump();
    }
    // The 21 cells between the walls hold 13 for the label and its blank, 5 for the name and 3
    // blanks, so the right wall stays at column 49.
    EXPECT_EQ(s.text(11, 1, 65), std::string(26, ' ') + B + "Tässä lepää: Matti   " + B + std::string(16, ' '));
    EXPECT_EQ(s.text(12, 32, 14), "███    █   ███");
    EXPECT_EQ(s.text(13, 32, 14), "█  █   █   █ █");
    EXPECT_EQ(s.text(14, 32, 14), "███    █   ███");
    EXPECT_EQ(s.text(15, 32, 14), "█  █ █ █ █ █  ");
    EXPECT_EQ(s.text(12, 1, 27), marked({{16, "."}, {22, "."}}).substr(0, 26) + B);
    EXPECT_EQ(s.text(15, 53, 1), "*");
    EXPECT_EQ(s.cell(1, 15).attr.fg, 14);
    EXPECT_EQ(s.cell(8, 28).attr.fg, 8);
    EXPECT_EQ(s.cell(21, 1).attr.fg, 2);
    EXPECT_EQ(s.cell(11, 28).attr.fg, 7);
    EXPECT_EQ(s.cell(12, 32).attr.fg, 7);
    EXPECT_FALSE(s.ended());
    expectPause(s, 5);
    EXPECT_EQ(s.rowTrimmed(1), "kiitos  että pelasit");  // the credits
    expectCreditsToTheEnd(s);
}

// The label's 12 characters are followed by blanks, and the wall at column 49 must stand where it
// stands with a name.
TEST(GameOver, AnEmptyNameLeavesTheLineBlank) {
    Session s;
    s.start(gameOver);
    EXPECT_EQ(s.text(11, 28, 15), "Tässä lepää:   ");
    EXPECT_EQ(s.text(11, 49, 1), "█");
}

TEST(GameOver, AKeyMovesOnToTheCreditsAtOnce) {
    Session s;
    s.start(gameOver);
    // The clock does not advance in run(0), so credits on row 1 can come only from the key cutting
    // the pause. The program must still be running, because the credits take time of their own.
    s.press(Session::charKey(' '));
    s.run(0);
    EXPECT_EQ(s.rowTrimmed(1), "kiitos  että pelasit");
    EXPECT_FALSE(s.ended());
}

TEST(Credits, TwoPassesOfColoursThenTheClosingLine) {
    Session s;
    s.start(yardExit);
    EXPECT_EQ(s.rowTrimmed(1), "kiitos  että pelasit");
    const struct {
        int col, offset;
    } letters[] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 4}, {6, 5}, {9, 6}, {10, 12}, {11, 11}, {12, 10},
                   {14, 9}, {15, 8}, {16, 7}, {20, 7}};
    // The colour is the pass number plus the letter's offset, kept within 0 to 15. Column 10 has
    // offset 12, so pass 1 gives 1 + 12 = 13, and the check for pass 2 below expects 14.
    for (const auto& l : letters) EXPECT_EQ(s.cell(1, l.col).attr.fg, (1 + l.offset) & 15) << l.col;
    s.run(1);
    EXPECT_EQ(s.rowTrimmed(2), "V");
    EXPECT_EQ(s.rowTrimmed(5), "S");
    EXPECT_EQ(s.cell(3, 1).attr, (Attr{12, 0, false}));
    EXPECT_EQ(s.rowTrimmed(14), "KA");
    EXPECT_EQ(s.cell(14, 1).attr, (Attr{12, 0, true}));
    EXPECT_EQ(s.cell(14, 2).attr, (Attr{11, 0, true}));
    // Three seconds have passed in all. The word on row 14 is complete, with each letter one
    // colour lower than the one before it: 12, 11, 10, 9.
    s.run(2);
    EXPECT_EQ(s.rowTrimmed(14), "KALA");
    EXPECT_EQ(s.cell(14, 3).attr, (Attr{10, 0, true}));
    EXPECT_EQ(s.cell(14, 4).attr, (Attr{9, 0, true}));
    EXPECT_EQ(s.cell(1, 1).attr.fg, 2);  // pass 2: every letter one colour on
    EXPECT_EQ(s.cell(1, 10).attr.fg, 14);
    s.settle();
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.rowTrimmed(1), "Nähdään jatko osassa!");
    EXPECT_EQ(s.cell(1, 1).attr, (Attr{7, 0, true}));
    EXPECT_EQ(s.rowTrimmed(2), "");
}

TEST(TimedDeath, NameAndTheLineThenTheGravestone) {
    Session s;
    s.state().playerName = "Matti";
    s.start(timedDeath);
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!");
    // The extra 0.02 s carries the clock just beyond the four-second wait, so the gravestone has
    // replaced the line.
    s.run(4.02);
    EXPECT_EQ(s.text(11, 28, 18), "Tässä lepää: Matti");
}

TEST(QuitMenu, OnlyTheExactAnswersAct) {
    Session s;
    s.start(quitMenu);
    EXPECT_EQ(s.rowTrimmed(1), "Valitse mitä teet?");
    EXPECT_EQ(s.rowTrimmed(2), "lisää saat toisessa versiossa(ha ha ha, tai uudessa pelissä)");
    EXPECT_EQ(s.rowTrimmed(3), "1 = lopeta");
    EXPECT_EQ(s.rowTrimmed(4), "2 = alkuun");
    EXPECT_EQ(s.text(5, 1, 2), ": ");
    // Answers are compared whole. A trailing blank, the option's own word, an empty line and an
    // unlisted number all leave the menu waiting, so the tries can follow one another in one
    // session.
    for (const char* other : {"1 ", "lopeta", "", "3"}) {
        s.enter(other);
        EXPECT_EQ(s.scene(), Scene(quitMenu)) << other;
        EXPECT_FALSE(s.ended());
    }
    s.enter("1");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(1), "Valitse mitä teet?");  // no credits
}

TEST(WinScreen, TheTextWhileTheTunePlays) {
    Session s;
    s.start(winScreen);
    EXPECT_EQ(s.rowTrimmed(1), "");
    EXPECT_EQ(s.rowTrimmed(2), "");
    EXPECT_EQ(s.rowTrimmed(3), "Onitteluni!!! pääsit juuri läpi THE  VORSKALA");
    EXPECT_EQ(s.text(4, 1, 49), "Nyt jäämme odottelemaan jatko osaa tälle pelille ");
    EXPECT_EQ(s.rowTrimmed(5), "PS:pelistä löytyy muitakin lisä juttuja kun jaksaa etsiä");
    EXPECT_EQ(s.text(6, 1, 21), "Tämä peli oli tehty: ");
    EXPECT_EQ(s.rowTrimmed(7), "");
    // The closing lines wait for about nine seconds, and the program ends about three seconds
    // after them without any key.
    s.run(9.02);
    EXPECT_EQ(s.text(7, 1, 22), "The End of this story ");
    EXPECT_EQ(s.text(8, 1, 21), "You can email me at: ");
    EXPECT_FALSE(s.ended());
    s.run(3.02);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
}

}  // namespace
}  // namespace vorskala::test

namespace vorskala::test {
namespace {

// A countdown and the hot key still armed when an ending starts, as after a
// drug den visit and a session at the school terminal.
template <SceneFn Ending>
Scene armedThen(Game& g) {
    // This runs as an ordinary scene and hands over to Ending by returning it, so the ending
    // begins with both traps live. Ending is a template argument because a scene is a plain
    // function and could not capture it. The 32 is the PC scan code of D, the key the test presses
    // together with Alt.
    g.console.armTimerTrap(1, transferTo(yardHub));
    g.console.enableTimerTrap();
    g.console.defineHotKey(15, 8, 32);
    g.console.armHotKeyTrap(15, transferTo(yardHub));
    g.console.enableHotKeyTrap(15);
    return Ending;
}

TEST(Endings, StayFinalWhileTrapsAreArmed) {
    for (SceneFn start : {armedThen<gameOver>, armedThen<winScreen>, armedThen<timedDeath>, armedThen<yardExit>}) {
        Session s;
        s.start(start);
        // Half a second lies inside the one-second countdown, so the key arrives before the timer
        // could fire, and settle then carries the clock past it. A trap that still acted would
        // transfer to yardHub, which visited would report.
        s.run(0.5);
        s.press(KeyEvent::special(scan::letterD, mods::alt));
        s.settle();
        EXPECT_TRUE(s.ended()) << s.screenDump();
        EXPECT_FALSE(s.visited(yardHub));
    }
}

}  // namespace
}  // namespace vorskala::test
