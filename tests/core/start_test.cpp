/*
 * Follows a new game from the name prompt through the banner, the welcome line and two story pages
 * to the yard hub. The scenes chain by themselves once the name is sent, so the tests reach a
 * given screen by adding up the pauses before it, then look just before and just after a change.
 * They also pin down which pause a key may cut and how the name affects the starting state.
 */
#include <gtest/gtest.h>

#include "harness/session.h"

namespace vorskala::test {
namespace {

// One tick of the PC timer, at 18.2 per second. Pauses are counted in whole ticks: 5 s is exactly
// 91 and 20 s exactly 364, but 2 s is 36.4 and becomes 36, about 1.978 s. Plain seconds would miss
// the edges tested below.
constexpr double kTick = 10.0 / 182.0;

TEST(StartSequence, NamePromptThenBannerBandsInTheirColours) {
    Session s;
    s.start();
    EXPECT_EQ(s.rowTrimmed(1), "Anna nimesi:");
    // The prompt has 12 characters and a blank follows it, so typing starts at column 14.
    EXPECT_EQ(s.cursorCol(), 14);
    s.send("Matti");
    // The first band, then a 2-second pause before the others.
    EXPECT_EQ(s.rowTrimmed(1), "█     █   █████   ██████");
    EXPECT_EQ(s.cell(1, 1).attr, (Attr{5, 0, false}));
    EXPECT_EQ(s.rowTrimmed(8), "");
    s.run(36 * kTick);
    EXPECT_EQ(s.rowTrimmed(8), " ██████  █    █     ███");
    EXPECT_EQ(s.cell(8, 2).attr, (Attr{2, 0, false}));
    EXPECT_EQ(s.rowTrimmed(15), "");  // no letter of the last band has two dots
    EXPECT_EQ(s.rowTrimmed(17), "█          ███");
    EXPECT_EQ(s.rowTrimmed(21), "███████  █     █");
    EXPECT_EQ(s.cell(21, 1).attr, (Attr{4, 0, true}));
    // This counts bytes, not columns. A block character takes three bytes in UTF-8, so 79 columns
    // come to 237 bytes at most.
    for (int r = 1; r <= 21; ++r) EXPECT_LE(s.rowTrimmed(r).size(), 79u * 3) << r;
    EXPECT_EQ(s.state().playerName, "Matti");
}

TEST(StartSequence, EveryBandRowFitsIn79Columns) {
    Session s;
    s.start();
    s.send("x");
    s.run(3);
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(s.text(r, 80, 1), " ") << r;
}

TEST(StartSequence, OneKeyCutsOnlyTheFirstOfTheTwoFiveSecondPauses) {
    Session s;
    s.start();
    s.send("Matti");
    // The band pause takes 1.978 s of this, which leaves the clock about one second into the first
    // of the two pauses.
    s.run(3);  // into the banner's 5-second pause
    s.press(Session::charKey(' '));
    s.run(0);
    EXPECT_EQ(s.rowTrimmed(17), "█          ███");  // still the banner: the second pause runs
    // The second pause must last its full 91 ticks from the key press. The two runs stop 0.01 s
    // before its end and 0.01 s after it.
    s.run(91 * kTick - 0.01);
    EXPECT_EQ(s.rowTrimmed(17), "█          ███");
    s.run(0.02);
    EXPECT_EQ(s.rowTrimmed(1), "Tervetuloa pelaamaan VORSKALA:                  Matti");
}

TEST(StartSequence, WelcomeLineWithTheName) {
    struct Case {
        const char* name;
        int row;
        int col;
    } cases[] = {{"Matti", 1, 49}, {"", 1, 49}, {"abcdefghijklmnopqrstuvwxyzABCDEF", 1, 49},
                 {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", 2, 1}};
    // The name starts at column 49, which leaves 32 columns up to 80. The 32-character name just
    // fits; the 40-character one moves whole to row 2 and leaves the rest of row 1 blank.
    for (const Case& c : cases) {
        Session s;
        s.start();
        s.send(c.name);
        // Adds the band pause and both banner pauses, with a millisecond to step over the edge
        // onto the welcome line.
        s.run(36 * kTick + 2 * 91 * kTick + 0.001);
        EXPECT_EQ(s.text(1, 1, 32), "Tervetuloa pelaamaan VORSKALA:  ") << c.name;
        std::string name = c.name;
        EXPECT_EQ(s.text(c.row, c.col, static_cast<int>(name.size()) + 1), name + " ") << c.name;
        EXPECT_EQ(s.cell(1, 1).attr.fg, 2);
        if (c.row == 2) {
            EXPECT_EQ(s.text(1, 33, 48), std::string(48, ' '));
        }
    }
}

TEST(StartSequence, PhoneIntroPagesStayTwentySecondsEach) {
    Session s;
    s.start();
    s.send("Matti");
    // The welcome line stays for another 73 ticks, about four seconds, before page one.
    s.run(36 * kTick + 2 * 91 * kTick + 73 * kTick + 0.001);
    EXPECT_EQ(s.rowTrimmed(2), std::string(14, ' ') + [] {
        std::string top;
        for (int i = 0; i < 47; ++i) top += "█";
        return top;
    }());
    // The frame's top edge is 47 cells wide from column 15, so column 62 is the first blank after
    // it.
    EXPECT_EQ(s.text(2, 15 + 47, 1), " ");
    EXPECT_EQ(s.rowTrimmed(3), "              █ Heräsit puhelimen soittoon");
    EXPECT_EQ(s.text(3, 15, 29), "█ Heräsit puhelimen soittoon ");
    EXPECT_EQ(s.rowTrimmed(10), "              █ taas sinua syytetään niiden tekemisistä).");
    EXPECT_EQ(s.cell(3, 15).attr.fg, 2);
    s.run(364 * kTick - 0.01);
    EXPECT_EQ(s.rowTrimmed(3), "              █ Heräsit puhelimen soittoon");
    s.run(0.02);
    EXPECT_EQ(s.rowTrimmed(3), "              TUNTIA MYÖHEMMIN");
    EXPECT_EQ(s.rowTrimmed(8), "               -asialle täytyy tehdä jotain.");
    EXPECT_EQ(s.text(16, 15, 35), "kokoontumis paikalla eli Dösärillä ");
    // The key that ends page two's pause does not carry over; the hub follows.
    s.press(Session::charKey('q'));
    s.run(0);
    EXPECT_EQ(s.text(20, 1, 22), "     █████ sinulla on ");
}

TEST(StartSequence, TheKeyEndingPageOneDoesNotEndPageTwo) {
    Session s;
    s.start();
    s.send("Matti");
    s.settle(0);
    // One second into page one, so the key has a running pause to cut.
    s.run(36 * kTick + 2 * 91 * kTick + 73 * kTick + 1);
    s.press(Session::charKey('a'));
    s.run(0);
    EXPECT_EQ(s.rowTrimmed(3), "              TUNTIA MYÖHEMMIN");
    // Page two still gets its full 364 ticks although the key is waiting in the buffer. A pause
    // that accepted buffered keys would end at once.
    s.run(364 * kTick - 0.01);
    EXPECT_EQ(s.rowTrimmed(3), "              TUNTIA MYÖHEMMIN");
    s.run(0.02);
    EXPECT_TRUE(s.waitingForInput());
    // The key is still buffered and is echoed in the hub's input field.
    EXPECT_EQ(s.text(1, 35, 3), ": a");
}

TEST(StartSequence, BonusNameOnlyForTheExactName) {
    struct Case {
        const char* name;
        int lives;
        int money;
    } cases[] = {{"DUDUVORIV", 20, 605}, {"duduvoriv", 5, 50}, {"DUDUVORIV ", 5, 50}, {" DUDUVORIV", 5, 50}};
    // The bonus is added to the normal start: 5 + 15 = 20 lives and 50 + 555 = 605 marks. Another
    // case or a blank at either end gives the plain start.
    for (const Case& c : cases) {
        Session s;
        s.start();
        s.send(c.name);
        if (c.lives == 20) {
            EXPECT_EQ(s.rowTrimmed(1), "YOU ARE DUDUVORIV AND THAT GIVES YOU 15 LIVES AND 555 MK");
        }
        s.settle();
        EXPECT_EQ(s.state().lives, c.lives) << c.name;
        EXPECT_EQ(s.state().money, c.money) << c.name;
        EXPECT_EQ(s.text(20, 23, 4), c.lives == 20 ? " 20 " : " 5  ") << c.name;
    }
}

TEST(StartSequence, InitialStateIsSetBeforeTheNamePrompt) {
    Session s;
    // Values that differ from the starting ones go in first, so the checks fail if start leaves
    // them alone. No name has been entered by then.
    s.state().lives = 1;
    s.state().banditLives = 0;
    s.state().schoolPcBroken = 3;
    s.start();
    EXPECT_EQ(s.state().lives, 5);
    EXPECT_EQ(s.state().money, 50);
    EXPECT_EQ(s.state().banditLives, 2);
    EXPECT_EQ(s.state().schoolPcBroken, 0);
}

}  // namespace
}  // namespace vorskala::test
