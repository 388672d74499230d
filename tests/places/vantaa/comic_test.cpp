/*
 * Follows the comic bought at the kiosk, an animation that runs on the clock alone. The fixture
 * buys it and notes the time, and the tests then move to moments counted from that purchase and
 * compare rows of the screen. A title pause comes first, then a walk of 29 frames, then a talk in
 * timed stages that ends at the kiosk again. Key presses and a timer trap during the walk are
 * checked too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "places/vantaa/vantaa.h"
#include "vantaa_support.h"

namespace vorskala::test {
namespace {

const std::string kViljo = "<o> <=-viljo";

// The walker at column c and Viljo at 35, as rows 12-14 show them.
std::vector<std::string> walkFrame(int c) {
    // The gaps shrink as c grows, so Viljo stays put: c - 1 blanks, three cells of walker and 32 -
    // c blanks always make 34, which puts him at column 35. The column must not exceed 32, or a
    // gap would go negative.
    return {blanks(c - 1) + " o" + blanks(33 - c) + " 0", blanks(c - 1) + "<O>" + blanks(32 - c) + kViljo,
            blanks(c - 1) + "/ \\" + blanks(32 - c) + "/ \\"};
}

// Holds exactly the ten marks the comic costs. Sending "s" takes no game time, so t0 is the moment
// the title appears and the times below can be added up from the pauses.
class Comic : public ::testing::Test {
protected:
    Session s;
    Nanos t0 = 0;  // when the comic was bought
    void SetUp() override {
        s.state().money = 10;
        s.start(kioskMenu);
        s.send("s");
        t0 = s.clock().now();
    }
    // Lets time run to `at` after the purchase.
    void runTo(Nanos at) { s.run(static_cast<double>(t0 + at - s.clock().now()) / 1e9); }
    void expectFigures(const std::vector<std::string>& rows12to14) {
        for (int r = 12; r <= 14; ++r) EXPECT_EQ(s.rowTrimmed(r), rows12to14[static_cast<std::size_t>(r - 12)]) << r;
    }
    // Looks at all 25 rows, so leftovers of an earlier frame or caption are caught wherever they
    // stand.
    void expectBlankExcept(std::initializer_list<int> used) {
        for (int r = 1; r <= 25; ++r) {
            if (std::find(used.begin(), used.end(), r) == used.end()) {
                EXPECT_EQ(s.rowTrimmed(r), "") << "row " << r;
            }
        }
    }
    // Stages of the talk are read half a second after they begin, well away from both ends of even
    // the one-second pauses.
    static constexpr Nanos kHalf = 500'000'000;
    static Nanos pause(int n) { return Traps::intervalOf(n); }
    static Nanos step() { return ticksToNanos(3); }
    // Frame c appears c steps after the title's pause, so frame 1 comes one step after it and not
    // at once.
    static Nanos frameAt(int c) { return pause(6) + c * step(); }
};

TEST_F(Comic, TitleThenTwentyNineClearedFrames) {
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.text(1, 1, 46), "veijari Viljo Vilistäjän uudet seikkailut on  ");
    EXPECT_EQ(s.text(2, 1, 12), "AIKA tylsä  ");
    // Half a step after the pause the title is still up, because the first frame waits for its own
    // step.
    runTo(pause(6) + step() / 2);
    EXPECT_EQ(s.rowTrimmed(1), "veijari Viljo Vilistäjän uudet seikkailut on");
    for (int c : {1, 2, 14, 28}) {
        SCOPED_TRACE(testing::Message() << "frame " << c);
        // The middle of a frame is read, so rounding the time to seconds cannot slip into a
        // neighbouring one.
        runTo(frameAt(c) + step() / 2);
        expectFigures(walkFrame(c));
        expectBlankExcept({12, 13, 14});
    }
}

TEST_F(Comic, TheMeetingTheDebtAndTheShot) {
    // From here t is the start of the current stage, moved on by the pause of the one before.
    // Counted in pause seconds from frame 29, the stages start at 0, 1, 6, 11, 12, 17 and 23, and
    // the kiosk returns at 32.
    Nanos t = frameAt(29);
    runTo(t + kHalf);
    expectFigures(walkFrame(29));
    EXPECT_EQ(s.rowTrimmed(11), blanks(21) + "Hei veijo");
    expectBlankExcept({11, 12, 13, 14});

    t += pause(1);
    runTo(t + kHalf);
    // The answer is added to the same row after four blanks. The first greeting stays, as nothing
    // is cleared between the two.
    EXPECT_EQ(s.rowTrimmed(11), blanks(21) + "Hei veijo" + blanks(4) + "Heipä hei BÖRJE");

    t += pause(5);
    runTo(t + kHalf);
    EXPECT_EQ(s.text(10, 35, 38), "Muistinkin juuri että unohdit maksaa  ");
    EXPECT_EQ(s.rowTrimmed(11), blanks(34) + "Velkasi eilen!!");
    expectFigures(walkFrame(29));
    expectBlankExcept({10, 11, 12, 13, 14});

    t += pause(5);
    runTo(t + kHalf);
    EXPECT_EQ(s.rowTrimmed(10), blanks(9) + "Mitä minähän maksoin sen");
    expectFigures(walkFrame(29));
    // Row 11 must be blank again here: the denial comes on a fresh drawing, with the figures still
    // at frame 29.
    expectBlankExcept({10, 12, 13, 14});

    t += pause(1);
    runTo(t + kHalf);
    EXPECT_EQ(s.rowTrimmed(10), blanks(9) + "Mitä minähän maksoin sen" + blanks(2) + "Etkä maksanut joten YOU MUST ...");

    t += pause(5);
    // The walker is gone from all three rows, so walkFrame no longer fits and each row is spelled
    // out.
    runTo(t + kHalf);
    EXPECT_EQ(s.rowTrimmed(12), blanks(34) + " 0");
    EXPECT_EQ(s.rowTrimmed(13), blanks(28) + "Rip  ═╗o> <=-viljo");
    EXPECT_EQ(s.rowTrimmed(14), blanks(24) + "████████" + blanks(2) + "/ \\");
    expectBlankExcept({12, 13, 14});

    t += pause(6);
    runTo(t + kHalf);
    EXPECT_EQ(s.rowTrimmed(1), "The end of viljo vilistäjä");
    expectBlankExcept({1});

    t += pause(9);
    runTo(t - kHalf);
    EXPECT_EQ(s.rowTrimmed(1), "The end of viljo vilistäjä");
    // One nanosecond past the last pause is enough for the kiosk to be drawn and waiting.
    runTo(t + 1);
    EXPECT_EQ(s.scene(), Scene(kioskMenu));
    EXPECT_EQ(s.rowTrimmed(1), " mitä haluut ostaa");
    EXPECT_TRUE(s.waitingForInput());
}

// A key pressed during the walk neither shortens a step nor gets lost. It stays in the buffer
// until the kiosk reads its next line.
TEST_F(Comic, KeysDoNotHurryTheWalkAndWaitForTheKioskPrompt) {
    runTo(frameAt(5) + step() / 2);
    s.press(Session::charKey('x'));
    s.run(0);
    expectFigures(walkFrame(5));  // the walk keeps its pace
    runTo(frameAt(6) + step() / 2);
    expectFigures(walkFrame(6));
    s.settle();
    EXPECT_EQ(s.scene(), Scene(kioskMenu));
    // The prompt is on row 7 because the tool kit line is hidden in this game.
    EXPECT_EQ(s.rowTrimmed(7), ": x");  // the key was kept for the next prompt
}

TEST(ComicTraps, ATimerDueDuringTheWalkRunsAtOnce) {
    Session s;
    s.state().money = 10;
    s.state().playerName = "Matti";
    // Armed before the purchase, but no time passes in between, so the timer's eight seconds and
    // the comic's clock start together.
    s.console().armTimerTrap(8, transferTo(timedDeath));
    s.console().enableTimerTrap();
    s.start(kioskMenu);
    s.send("s");
    const Nanos dueAt = Traps::intervalOf(8);
    // Two of the eight seconds fall after the six-second title. Dividing them by the step and
    // dropping the remainder gives the last frame drawn before the timer is due.
    const int walked = static_cast<int>((dueAt - Traps::intervalOf(6)) / ticksToNanos(3));
    const double due = static_cast<double>(dueAt) / 1e9;
    s.run(due - 0.01);
    EXPECT_EQ(s.rowTrimmed(13), walkFrame(walked)[1]);  // in the middle of the walk
    // The jump happens within these 0.02 s, so the trap does not wait for the walk to end.
    s.run(0.02);
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!");
}

}  // namespace
}  // namespace vorskala::test
