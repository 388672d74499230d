/*
 * Covers the cinema's two films and the way back out. The menu reads a line, but the question
 * after eraser polls for single keys and prints itself again while it waits, so those tests press
 * keys and move the clock in place of entering text. The free film takes money and lives without
 * checking that there are enough, which can bring both below zero. The paid film compares the
 * purse with 60 first.
 */
#include "home_test_support.h"

namespace vorskala::test {
namespace {

using CinemaTest = HomeTest;

const std::vector<std::string> kCinemaMenu = {
    "Astut ja näet elokuva valikon",
    "mihin elokuvaan menet?",
    "eraser = eraser elokuva",
    "notre = notre damen kellon soittaja",
    "pois = alku",
};
const std::vector<std::string> kEraserQuestion = {
    "eraser maksaa 60mk onko sinulla sen verran?",
    "k = kyllä",
    "e = ei",
};

TEST_F(CinemaTest, MenuAndItsPrompt) {
    startAtYard();
    s.enter("bio");
    EXPECT_EQ(rows(1, 5), kCinemaMenu) << s.screenDump();
    // The two spaces after the colon are part of the prompt. They put the cursor in column 4, and
    // a trimmed row would not show them.
    EXPECT_EQ(s.text(6, 1, 3), ":  ");
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorCol(), 4);
    for (const char* answer : {"Eraser", "notre ", ""}) {
        s.enter(answer);
        EXPECT_EQ(rows(1, 5), kCinemaMenu) << "answer '" << answer << "'";
    }
    s.enter("pois");
    EXPECT_TRUE(atYard());
}

TEST_F(CinemaTest, FreeFilmPrintsBelowTheMenuAndRobsWithoutATest) {
    state().money = 5;
    state().lives = 2;
    startAtYard();
    s.enter("bio");
    s.send("notre");
    EXPECT_EQ(rows(1, 5), kCinemaMenu);
    EXPECT_EQ(s.rowTrimmed(6), ":  notre");
    EXPECT_EQ(rows(7, 3),
              (std::vector<std::string>{"se on ilmainen elokuva",
                                        "Kun astut sisään joku tulee ja lyö sinua ja herätessäsi huomaat että",
                                        "sinulta on hävinnyt 10mk ja menetit myös 2 elämää"}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());  // with 0 lives the yard still plays
    // 5 - 10 = -5 and 2 - 2 = 0. The money isn't stopped at zero, and zero lives don't end the
    // game.
    EXPECT_EQ(state().money, -5);
    EXPECT_EQ(state().lives, 0);
    EXPECT_EQ(state().tuneString, "CDEFGAB");
}

TEST_F(CinemaTest, FreeFilmWithOneLifeEndsTheGameAtTheYard) {
    state().lives = 1;
    startAtYard();
    s.enter("bio");
    s.enter("notre");
    // 1 - 2 = -1. Lives have to fall below zero before the game ends.
    EXPECT_EQ(state().lives, -1);
    EXPECT_TRUE(endedInGameOver());
}

TEST_F(CinemaTest, EraserQuestionScrollsOnceASecondUntilLowerCaseKOrE) {
    startAtYard();
    s.enter("bio");
    s.send("eraser");
    EXPECT_EQ(rows(1, 5), kCinemaMenu);
    EXPECT_EQ(s.rowTrimmed(6), ":  eraser");
    EXPECT_EQ(rows(7, 3), kEraserQuestion);
    EXPECT_EQ(s.rowTrimmed(10), "");
    // Capital K, Enter and other keys are read and dropped, one per pass.
    s.press(Session::charKey('K'));
    // No time passes here, so the new question comes from the key press and not from the end of
    // the second. A pass adds three rows: 7 to 9 at first, then 10 to 12, 13 to 15 and 16 to 18.
    s.run(0);
    EXPECT_EQ(rows(10, 3), kEraserQuestion) << s.screenDump();
    s.typeEnter();
    s.run(0);
    EXPECT_EQ(rows(13, 3), kEraserQuestion);
    // One and a half seconds leave room for exactly one timed pass, and the empty row 19 below
    // confirms that there was no second.
    s.run(1.5);  // no key: one more pass a second later
    EXPECT_EQ(rows(16, 3), kEraserQuestion);
    EXPECT_EQ(s.rowTrimmed(19), "");
    s.run(30);  // the screen scrolls; the question stays at the bottom
    EXPECT_EQ(rows(21, 4), (std::vector<std::string>{kEraserQuestion[0], kEraserQuestion[1], kEraserQuestion[2], ""}))
        << s.screenDump();
    // The game is polling keys, not reading a line, so the answer must be a key press without
    // Enter.
    EXPECT_FALSE(s.waitingForInput());
    s.press(Session::charKey('e'));
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().money, 50);
    EXPECT_EQ(state().lives, 5);
}

TEST_F(CinemaTest, EraserWithExactlySixtyLeavesForty) {
    state().money = 60;
    startAtYard();
    s.enter("bio");
    s.send("eraser");
    s.press(Session::charKey('k'));
    s.run(0);
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"löydät 40mk", "ja lähdet pois", ""})) << s.screenDump();
    // Plays the pause out as well, so no settle is needed before the yard is checked.
    expectPause(5);
    EXPECT_TRUE(atYard());
    // The purse ends at the amount named on the screen, 20 less than before.
    EXPECT_EQ(state().money, 40);
}

TEST_F(CinemaTest, EraserOneMarkShortPrintsBelowTheRepeatedQuestion) {
    state().money = 59;
    startAtYard();
    s.enter("bio");
    s.send("eraser");
    // The key ends the pause; the question prints once more before it acts.
    s.press(Session::charKey('k'));
    s.run(0);
    EXPECT_EQ(rows(7, 3), kEraserQuestion);
    // The first question stays in rows 7 to 9 and the repeat fills 10 to 12, so the refusal lands
    // in row 13.
    EXPECT_EQ(rows(10, 3), kEraserQuestion) << s.screenDump();
    EXPECT_EQ(s.row(13).substr(0, 24), "sul ei oo tarpeex rahaa ");
    s.settle();
    EXPECT_TRUE(atYard());
    // 59 is one below the price, and a refusal leaves the money as it was.
    EXPECT_EQ(state().money, 59);
}

}  // namespace
}  // namespace vorskala::test
