/*
 * Tests the yard hub, the scene the other places return to, by comparing its whole frame and
 * following its commands. The fixture brings a fresh session to the hub's prompt before each test;
 * a command then leads to another scene or draws the hub again. The later tests cover the shared
 * exits that print a line and go home, and the loop that runs scenes one after another.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness/play_helpers.h"

namespace vorskala::test {
namespace {

const std::string B = "█";
const std::string pad5(5, ' ');

std::string hubItem(const std::string& inner) { return pad5 + inner + " "; }

// The hub's frame exactly, every cell of rows 1-21 (as printed, before the prompt).
std::vector<std::string> expectedHub(const std::string& lives, const std::string& money) {
    // The box is 30 cells wide, walls included. Lives and money arrive as already printed numbers
    // with their blanks, such as " 5 " or "-10 ", because a minus sign takes the place of the
    // leading blank.
    std::string side = B + std::string(28, ' ') + B;
    return {
        pad5 + rep(B, 30) + std::string(29, ' ') + B,
        pad5 + rep(B, 60) + " ",
        pad5 + "█ Olet pihalla minne menet   █" + std::string(31, ' '),
        pad5 + "█ dös = dösärille            █" + std::string(31, ' '),
        hubItem("█ arska = arskalle           █"),
        hubItem("█ ka = kartsi koululle       █"),
        hubItem("█ ma = masan ostos paratiisi █"),
        hubItem("█ bar = baari                █"),
        hubItem("█ bio = bio rex              █"),
        hubItem("█ mummo = naapurin mummo     █"),
        hubItem("█ pankki = pankkiautomaatti  █"),
        hubItem("█ setup = setup              █"),
        hubItem(side),
        hubItem(side),
        hubItem(side),
        hubItem("█ i  = roinat                █"),
        hubItem("█ pois= exit                 █"),
        hubItem(rep(B, 30)),
        hubItem(rep(B, 30)),
        "     █████ sinulla on " + lives + " elämää██",
        "     ██sinulla on " + money + "MK  █████",
    };
}

// Counts cells by skipping UTF-8 continuation bytes, those of the form 10xxxxxx, so the three
// bytes of █ count as one. The text must fit in 80 cells: the subtraction is unsigned and would
// wrap round to a huge length.
std::string padTo80(const std::string& utf8) {
    std::size_t cells = 0;
    for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
    return utf8 + std::string(80 - cells, ' ');
}

class YardHub : public ::testing::Test {
protected:
    Session s;
    void SetUp() override { s.start(yardHub); }
    // Compares full 80-column rows, so anything left over from an earlier screen to the right of
    // the hub fails too. Row 1 is rebuilt because the colon replaces the box's last block at
    // column 35: 5 + 29 + 2 + 28 blanks put the far block at column 65.
    void expectHub(const std::string& lives, const std::string& money) {
        auto rows = expectedHub(lives, money);
        for (int r = 1; r <= 21; ++r) {
            std::string want = rows[static_cast<std::size_t>(r - 1)];
            if (r == 1) want = pad5 + rep(B, 29) + ": " + std::string(28, ' ') + B;  // the prompt over the box top
            EXPECT_EQ(s.row(r), padTo80(want)) << "row " << r << "\n" << s.screenDump();
        }
    }
};

TEST_F(YardHub, DrawsItsRowsAndWaitsInTheInputField) {
    expectHub(" 5 ", " 50 ");
    EXPECT_EQ(s.rowTrimmed(22), "");
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 37);
    EXPECT_EQ(s.cell(2, 6).attr.fg, 2);     // the frame in green
    EXPECT_EQ(s.cell(1, 35).attr.fg, 7);    // the prompt in light grey
    EXPECT_EQ(s.console().screen().foreground(), 7);
    s.type("bar");
    s.run(0);
    EXPECT_EQ(s.text(1, 35, 5), ": bar");
    EXPECT_EQ(s.cell(1, 37).attr.fg, 7);  // the command echoed in light grey
}

TEST_F(YardHub, NegativeMoneyAndZeroLivesPlayOn) {
    s.state().money = -10;
    s.state().lives = 0;
    // The hub was drawn before the state changed, so an empty command is needed to have it drawn
    // again. Zero lives still play on; the game ends below zero.
    s.enter("");
    expectHub(" 0 ", "-10 ");
    EXPECT_FALSE(s.ended());
}

TEST_F(YardHub, CommandsMustMatchExactly) {
    for (const char* line : {"Bar", "bar ", " bar", "", "BAR", "xyzzy", "I", "Pois"}) {
        // The line is kept in hubCommand exactly as typed, blanks and capitals included, even when
        // it matches nothing. The hub then returns with the prompt ready for the next try.
        s.enter(line);
        EXPECT_EQ(s.scene(), Scene(yardHub)) << '"' << line << '"';
        EXPECT_EQ(s.state().hubCommand, line);
        EXPECT_EQ(s.text(3, 6, 30), "█ Olet pihalla minne menet   █") << line;
    }
}

TEST_F(YardHub, InventoryForTwentySecondsThenTheHubAgain) {
    // Unlike enter, send leaves the clock at the start of the pause, so the 20 seconds can be
    // measured from here.
    s.send("i");
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    s.run(20 - 0.01);
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    s.run(0.02);
    expectHub(" 5 ", " 50 ");
}

TEST_F(YardHub, NegativeLivesEndTheGameWithoutDrawingTheHub) {
    s.state().lives = -1;
    s.state().playerName = "Matti";
    // The empty command leads back to the hub, which finds lives below zero and passes to the
    // gravestone. Row 20 is then part of the stone, which tells that the hub's status line was not
    // printed over it.
    s.send("");
    EXPECT_EQ(s.text(11, 28, 18), "Tässä lepää: Matti");
    EXPECT_NE(s.text(20, 1, 22), "     █████ sinulla on ");
}

TEST_F(YardHub, PoisShowsTheCreditsAndEnds) {
    s.enter("pois");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(1), "Nähdään jatko osassa!");
}

TEST_F(YardHub, StateSurvivesTheQuitMenusAlkuun) {
    // A beer bottle is not part of a new game's list, so it shows whether going back through the
    // menu resets the state. It appears on row 10, right after the nine fixed rows.
    s.state().beerBottles = 1;
    s.enter("setup");
    EXPECT_EQ(s.rowTrimmed(1), "Valitse mitä teet?");
    s.enter("2");
    EXPECT_EQ(s.scene(), Scene(yardHub));
    EXPECT_EQ(s.state().beerBottles, 1);
    s.send("i");
    EXPECT_EQ(s.rowTrimmed(10), " 1 kalja pullo(a)");
}

TEST(SharedExits, PrintBelowWhatIsThereThenPauseAndGoHome) {
    struct Case {
        Scene exit;
        const char* line;
        double pause;
    } cases[] = {{notEnoughMoney, "sul ei oo tarpeex rahaa ", 5}, {noFirecrackers, "Sul ei oo papatteja!", 6}};
    for (const Case& c : cases) {
        Session s;
        // A line already on the screen shows that the exits do not clear it. It must still be
        // there just before the pause runs out.
        s.console().printLine("above");
        s.start(c.exit);
        EXPECT_EQ(s.rowTrimmed(1), "above");
        // The length is in bytes, which equals cells because both messages are ASCII. The added
        // blank checks that nothing follows the message.
        EXPECT_EQ(s.text(2, 1, static_cast<int>(std::string(c.line).size()) + 1), std::string(c.line) + " ");
        s.run(c.pause - 0.1);
        EXPECT_EQ(s.rowTrimmed(1), "above");
        s.run(0.2);
        EXPECT_EQ(s.scene(), Scene(yardHub));
    }
}

TEST(SceneRunner, AMillionTransfersUseTheStackOfOne) {
    // A scene that names itself: the runner must loop, not recurse.
    struct Loop {
        // A static member can name itself as the next scene, which a lambda could not. The runner
        // counts the transfers, and the visit that finds a million ends the program before the
        // return is reached.
        static Scene step(Game& g) {
            if (g.transfers >= 1'000'000) g.console.endProgram();
            return step;
        }
    };
    Session s;
    // A runner that called the next scene from inside the last one would need a million nested
    // frames here and overflow the stack. The exact count shows that no transfer was skipped or
    // added.
    s.start(Loop::step);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.game().transfers, 1'000'000u);
}

}  // namespace
}  // namespace vorskala::test
