#include <gtest/gtest.h>

#include "harness/session.h"

namespace vorskala::test {
namespace {

constexpr double kTick = 10.0 / 182.0;

// Small scenes that exercise the traps the way the game's scenes do.
int handlerRuns = 0;
double lastHandlerTime = 0;
std::string lastLine;

Scene prompt(Game& g) {
    std::string line = g.console.readLine(": ");
    lastLine = line;  // not reached when a handler transfers after the input
    return prompt;
}

Scene handler(Game& g) {
    ++handlerRuns;
    lastHandlerTime = static_cast<double>(g.console.traps().nextTimerFire()) / 1e9;
    g.console.printLine("HANDLER");
    return prompt;
}

Scene armThenPrompt(Game& g) {
    g.console.armTimerTrap(35, transferTo(handler));
    g.console.enableTimerTrap();
    return prompt;
}

Scene armThenPauses(Game& g) {
    Console& c = g.console;
    c.armTimerTrap(35, transferTo(handler));
    c.enableTimerTrap();
    for (const char* step : {"A", "B", "C"}) {
        c.sleepSeconds(20);
        c.printLine(step);
    }
    return prompt;
}

class Traps : public ::testing::Test {
protected:
    void SetUp() override {
        handlerRuns = 0;
        lastLine.clear();
    }
    Session s;
};

TEST_F(Traps, TimerDuringAPromptWaitsForEnterThenRunsBeforeTheLineIsUsed) {
    s.start(armThenPrompt);
    s.run(60);
    EXPECT_EQ(handlerRuns, 0);  // 25 seconds overdue, but the input is still open
    s.send("abc");
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(lastLine, "");  // the scene never compared the line
    EXPECT_EQ(s.rowTrimmed(2), "HANDLER");
}

TEST_F(Traps, TimerEndsTheRunningPauseEarly) {
    s.start(armThenPauses);
    s.run(34.9);
    EXPECT_EQ(s.rowTrimmed(1), "A");
    EXPECT_EQ(handlerRuns, 0);
    s.run(0.2);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(s.rowTrimmed(2), "HANDLER");  // "B" was never printed
    EXPECT_NEAR(lastHandlerTime, 2 * 637 * kTick, 1e-6);  // the next firing, one interval on
}

Scene rearmAt10(Game& g) {
    Console& c = g.console;
    c.armTimerTrap(29, transferTo(handler));
    c.enableTimerTrap();
    c.sleepSeconds(10);  // ends at 182 ticks, before the 29 s (528 ticks) are up
    c.armTimerTrap(59, transferTo(handler));
    return prompt;
}

TEST_F(Traps, ArmingAgainRestartsTheCountWithTheNewInterval) {
    s.start(rearmAt10);
    s.pressAt(182 * kTick + 1074 * kTick - 0.01, Session::enterKey());
    s.run(200);
    EXPECT_EQ(handlerRuns, 0);  // neither the 29 s nor, before its time, the 59 s
    s.pressAt(182 * kTick + 1074 * kTick + 0.01, Session::enterKey());
    s.run(1);
    EXPECT_EQ(handlerRuns, 1);
}

Scene countdown(Game& g) {
    // Like the withdrawal countdowns: re-arm and enable, then go home.
    ++handlerRuns;
    g.console.armTimerTrap(29, transferTo(countdown));
    g.console.enableTimerTrap();
    g.console.sleepSeconds(2);
    return prompt;
}

Scene startCountdown(Game& g) {
    g.console.armTimerTrap(29, transferTo(countdown));
    g.console.enableTimerTrap();
    return prompt;
}

TEST_F(Traps, TenThousandFiringsLeaveNothingBehind) {
    s.start(startCountdown);
    for (int i = 0; handlerRuns < 10000 && i < 20000; ++i) {
        s.typeEnter();
        s.run(30);
    }
    EXPECT_EQ(handlerRuns, 10000);
    EXPECT_EQ(s.console().bufferedKeys(), 0u);
    EXPECT_LT(s.game().transfers, 30000u);
}

// The dial-log pattern: the hot-key handler pauses, then enables the trap again.
Scene dialLog(Game& g) {
    ++handlerRuns;
    g.console.printLine("DIAL");
    g.console.sleepSeconds(5);
    g.console.sleepSeconds(5);
    g.console.enableHotKeyTrap(15);
    return prompt;
}

Scene hotKeyThenPrompt(Game& g) {
    g.console.defineHotKey(15, 8, 32);
    g.console.armHotKeyTrap(15, transferTo(dialLog));
    g.console.enableHotKeyTrap(15);
    return prompt;
}

const KeyEvent altD = KeyEvent::special(scan::letterD, mods::alt);

TEST_F(Traps, HotKeyDuringAPromptRunsItsHandlerInsteadOfTheCommand) {
    s.start(hotKeyThenPrompt);
    s.type("ba");
    s.press(altD);
    s.type("r");
    s.send("");
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(lastLine, "");
    EXPECT_EQ(s.text(1, 1, 5), ": bar");  // the hot key itself never reached the line
}

TEST_F(Traps, HotKeyWithLocksOnIsAnOrdinaryKey) {
    s.start(hotKeyThenPrompt);
    s.press(KeyEvent::special(scan::letterD, mods::alt | mods::capsLock));
    s.press(KeyEvent::special(scan::letterD, mods::alt | mods::numLock));
    s.send("x");
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_EQ(lastLine, "x");
    EXPECT_EQ(s.terminal().beeps(), 2);  // keys without an editing role
}

TEST_F(Traps, TwoPressesWhileTheHandlerRunsGiveOneMoreRunAtTheNextEnable) {
    s.start(hotKeyThenPrompt);
    s.press(altD);
    s.run(0);
    EXPECT_EQ(handlerRuns, 0);  // recorded, but the input is still open
    s.send("");
    EXPECT_EQ(handlerRuns, 1);
    s.run(1);
    s.press(altD);  // ends the first 5-second pause, like any key
    s.run(1);
    s.press(altD);  // ends the second
    s.run(0);
    EXPECT_EQ(handlerRuns, 2);  // exactly one extra run, right after the enable
    s.run(20);
    EXPECT_EQ(handlerRuns, 2);
    EXPECT_EQ(s.console().bufferedKeys(), 0u);  // swallowed, never buffered
}

Scene returningHandlerScene(Game& g) {
    Console& c = g.console;
    c.armTimerTrap(1, [&c] {
        ++handlerRuns;
        c.sleepSeconds(3);  // the timer fires again while the handler is running
    });
    c.enableTimerTrap();
    for (int i = 0; i < 20; ++i) c.sleepSeconds(1);
    c.printLine("done");
    return prompt;
}

TEST_F(Traps, AReturningHandlerResumesTheSceneAndItsTrapGoesOn) {
    s.start(returningHandlerScene);
    s.settle();
    EXPECT_EQ(s.rowTrimmed(1), "done");
    // Each 3-second run sees the timer fire, and the event it remembers runs
    // at the next poll: one run ends the first pause, each of the other 19
    // has two (the remembered event before it, the firing that ends it), and
    // the polls of printLine, of the next step and of the prompt one each.
    EXPECT_EQ(handlerRuns, 1 + 19 * 2 + 3);
    EXPECT_EQ(s.console().traps().timerState(), vorskala::Traps::State::on);
}

TEST(TrapModel, StoppedTrapRemembersOneEventForTheNextEnable) {
    vorskala::Traps t;
    int runs = 0;
    t.armTimer(1, [&] { ++runs; throw SceneTransfer{}; }, 0);
    t.enableTimer(0);
    Nanos second = vorskala::Traps::intervalOf(1);
    EXPECT_THROW(t.poll(second), SceneTransfer);  // the handler transferred: the trap stays stopped
    EXPECT_EQ(t.timerState(), vorskala::Traps::State::stopped);
    t.poll(5 * second);  // several firings while stopped count as one pending event
    EXPECT_EQ(runs, 1);
    t.enableTimer(5 * second);
    EXPECT_THROW(t.poll(5 * second), SceneTransfer);
    EXPECT_EQ(runs, 2);
    t.enableTimer(5 * second);
    t.poll(5 * second);
    EXPECT_EQ(runs, 2);  // nothing more was remembered
}

TEST(TrapModel, IntervalsInTicks) {
    EXPECT_EQ(vorskala::Traps::intervalOf(29), ticksToNanos(528));
    EXPECT_EQ(vorskala::Traps::intervalOf(35), ticksToNanos(637));
    EXPECT_EQ(vorskala::Traps::intervalOf(59), ticksToNanos(1074));
    vorskala::Traps t;
    EXPECT_THROW(t.armTimer(0, {}, 0), ConsoleFault);
    EXPECT_THROW(t.armTimer(86401, {}, 0), ConsoleFault);
}

TEST(TrapModel, OffTimerIgnoresEventsAndEnablingRestartsTheCount) {
    vorskala::Traps t;
    int runs = 0;
    t.armTimer(1, [&] { ++runs; }, 0);
    t.poll(10 * vorskala::Traps::intervalOf(1));
    EXPECT_EQ(runs, 0);
    Nanos now = 10 * vorskala::Traps::intervalOf(1);
    t.enableTimer(now);
    EXPECT_EQ(t.nextTimerFire(), now + vorskala::Traps::intervalOf(1));
}

}  // namespace
}  // namespace vorskala::test
