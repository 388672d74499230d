/*
 * Drives the red-light street scene through a scripted session and checks the screen text, money,
 * condoms, timer state and following scene. The fixture sets up the player before starting the
 * scene, then answers its question with single key presses. A refusal returns to the hub, while
 * acceptance ends in a paid visit with or without a condom, or in a rejection for lack of money.
 * The last two tests follow the timer set by the unprotected visit until it brings death, first at
 * a prompt and then during a pause.
 */
#include <gtest/gtest.h>

#include "places/vantaa/vantaa.h"
#include "vantaa_support.h"

namespace vorskala::test {
namespace {

class RedLightStreet : public ::testing::Test {
protected:
    Session s;
    // The state must be filled in before start, because starting already runs the scene as far as
    // its question.
    void begin(int money, int condoms) {
        s.state().money = static_cast<i16>(money);
        s.state().condoms = static_cast<i16>(condoms);
        s.state().playerName = "Matti";
        s.start(redLightStreet);
    }
    void expectQuestion() {
        EXPECT_EQ(s.text(1, 1, 48), "uhkea mustaan nahkahameeseen pukeutunut blondi  ") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), " tarjoaa itseään sinulle. huolitko?");
        EXPECT_EQ(s.text(3, 1, 19), "k = kyllä, e = en  ");
        EXPECT_EQ(s.rowTrimmed(4), ":");
        EXPECT_EQ(s.rowTrimmed(5), "");  // cleared each pass: nothing scrolls
    }
    void answer(char key) {
        // Running for zero seconds lets the scene handle the key without moving the clock, so
        // later timings count from the key press.
        s.press(Session::charKey(key));
        s.run(0);
    }
};

TEST_F(RedLightStreet, AsksOnceASecondUntilKOrE) {
    begin(50, 0);
    expectQuestion();
    EXPECT_EQ(s.scene(), Scene(redLightStreet));
    s.run(10);  // no key: only redrawn
    expectQuestion();
    // Capitals are among the ignored keys, so the match is case-sensitive; 1.5 seconds is long
    // enough to include a one-second redraw.
    for (char other : {'K', 'x', 'E', ' '}) {
        answer(other);
        s.run(1.5);
        expectQuestion();
        EXPECT_EQ(s.scene(), Scene(redLightStreet)) << other;
    }
    EXPECT_EQ(s.state().money, 50);
    answer('e');
    EXPECT_EQ(s.scene(), Scene(vantaaHub));
    EXPECT_EQ(s.state().money, 50);
}

TEST_F(RedLightStreet, WithACondomFifteenMarksAndTheCondomKept) {
    begin(15, 1);
    answer('k');
    EXPECT_EQ(s.rowTrimmed(1), "aaaaaaahhh se teki hyvää");
    EXPECT_EQ(s.rowTrimmed(2), "");
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.state().condoms, 1);
    EXPECT_EQ(s.console().traps().timerState(), Traps::State::off);
    expectPauseThen(s, 5, vantaaHub);
}

TEST_F(RedLightStreet, ShortOfMoneyChangesNothingAndArmsNoTimer) {
    struct Case {
        int money, condoms;
    } cases[] = {{14, 1}, {19, 0}, {0, 0}};
    // Each price is missed by one mark: 14 against 15 with a condom, 19 against 20 without. Every
    // case needs its own session, since the previous one has moved on to the hub.
    for (const Case& c : cases) {
        Session t;
        t.state().money = static_cast<i16>(c.money);
        t.state().condoms = static_cast<i16>(c.condoms);
        t.start(redLightStreet);
        t.press(Session::charKey('k'));
        t.run(0);
        EXPECT_EQ(t.row(1).substr(0, 25), "sul ei oo tarpeeks rahaa ") << c.money;
        EXPECT_EQ(t.state().money, c.money);
        EXPECT_EQ(t.state().condoms, c.condoms);
        EXPECT_EQ(t.console().traps().timerState(), Traps::State::off);
        expectPauseThen(t, 5, vantaaHub);
    }
}

TEST_F(RedLightStreet, WithoutACondomTwentyMarksAndSentHomeInfected) {
    begin(20, 0);
    answer('k');
    EXPECT_EQ(s.rowTrimmed(1), "aaaaaaahhh se teki hyvää");
    EXPECT_EQ(s.rowTrimmed(2), "Mutta sinusta tuntuu jotenki kipeltä...");
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.console().traps().timerState(), Traps::State::on);
    // The timer holds an absolute time, so subtracting the current time leaves the full 35-second
    // interval.
    EXPECT_EQ(s.console().traps().nextTimerFire() - Session::seconds(s.now()), Traps::intervalOf(35));
    expectPauseThen(s, 5, yardHub);  // home, not the Vantaa hub
    EXPECT_TRUE(s.waitingForInput());
}

TEST_F(RedLightStreet, TheDeathWaitsAtAPromptElsewhereUntilEnter) {
    begin(20, 0);
    answer('k');
    // Taken before settling, which uses up the five-second pause. The run below therefore ends 60
    // seconds after infection, 25 past the timer's due time, with the death still pending.
    const double infected = s.now();
    s.settle();  // home at the yard prompt
    s.run(infected + 60 - s.now());
    EXPECT_EQ(s.scene(), Scene(yardHub));
    EXPECT_EQ(s.text(20, 1, 22), "     █████ sinulla on ");
    s.send("bar");
    EXPECT_EQ(s.scene(), Scene(timedDeath));
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!");
}

TEST_F(RedLightStreet, TheDeathCutsAPauseElsewhereShortOnTime) {
    begin(20, 0);
    answer('k');
    const double due = s.now() + static_cast<double>(Traps::intervalOf(35)) / 1e9;
    s.settle();
    s.send("i");  // the yard's inventory: a 20-second pause
    s.run(pauseSeconds(20));
    // The first pause lasts from about 5 to 25 seconds and this one would last until 45, so the
    // timer falls due inside it.
    s.send("i");  // the second one is running when the 35 seconds are up
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    s.run(due - s.now() - 0.01);
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    s.run(0.02);
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!");
}

}  // namespace
}  // namespace vorskala::test
