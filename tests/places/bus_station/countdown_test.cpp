// The withdrawal countdowns, played in virtual time. The drug den arms them;
// here two tiny scenes do the same and then open the yard.
#include <fstream>

#include "station_session.h"

namespace vorskala::test {
namespace {

const char* const kDeath = "Kuolet huumeen puutoxeen ...";

Scene armHash(Game& g) {
    g.console.armTimerTrap(29, transferTo(hashCountdown));
    g.console.enableTimerTrap();
    return yardHub;
}

Scene armHeroin(Game& g) {
    g.console.armTimerTrap(59, transferTo(heroinCountdown));
    g.console.enableTimerTrap();
    return yardHub;
}

// Interval lengths as the timer counts them: 528 and 1074 ticks of 1/18.2 s.
constexpr double kHashFire = 528 / 18.2;
constexpr double kHeroinFire = 1074 / 18.2;

struct Countdown {
    const char* name;
    Scene arm;
    i16 PlayerState::*doses;
    double interval;
};

const Countdown kHash = {"hash", armHash, &PlayerState::hashTimerCount, kHashFire};
const Countdown kHeroin = {"heroin", armHeroin, &PlayerState::heroinTimerCount, kHeroinFire};

// A countdown that fires at a prompt waits for Enter, then runs before the
// typed line is looked at: "setup" does not reach the quit menu.
TEST(Countdown, FiringAtAPromptRunsAfterEnterBeforeTheLineIsCompared) {
    Session s;
    s.state().hashTimerCount = 2;
    s.start(armHash);
    s.run(60);
    EXPECT_TRUE(yardShown(s));
    EXPECT_EQ(s.state().hashTimerCount, 2) << "nothing before Enter";
    s.send("setup");
    EXPECT_EQ(s.state().hashTimerCount, 1);
    EXPECT_EQ(s.rowTrimmed(1).find("Valitse"), std::string::npos) << s.screenDump();
    s.run(1.9);
    EXPECT_EQ(s.rowTrimmed(1).find("Valitse"), std::string::npos);
    s.settle();
    EXPECT_TRUE(yardShown(s)) << s.screenDump();
    EXPECT_EQ(s.console().traps().timerState(), Traps::State::on) << "re-armed";
}

// A firing ends the inventory's 20-second pause at once; the 2-second pause
// that follows shows the inventory still, then the yard.
TEST(Countdown, FiringDuringAPauseEndsItAndSendsThePlayerHome) {
    Session s;
    s.state().hashTimerCount = 3;
    s.start(armHash);
    s.run(20);
    s.send("i");
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    s.run(kHashFire - 20 + 0.1);
    EXPECT_EQ(s.state().hashTimerCount, 2) << "fired during the pause";
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää") << "no clear before the way home";
    s.run(2.0);
    EXPECT_TRUE(yardShown(s)) << "home long before the inventory's 20 seconds\n" << s.screenDump();
    EXPECT_LT(s.now(), 40.0);
}

// With n doses the player survives n-1 firings; the count restarts at every
// firing, so the next one is a full interval after the last.
TEST(Countdown, SurvivesOneFiringFewerThanTheDoses) {
    for (const Countdown& c : {kHash, kHeroin}) {
        SCOPED_TRACE(c.name);
        Session s;
        s.state().*c.doses = 3;
        s.start(c.arm);
        s.enter("dös");  // the bus stop's prompt; no pauses there
        double armed = 0;
        auto runUntil = [&](double t) { s.run(t - s.now()); };
        for (i16 left = 2; left >= 1; --left) {
            runUntil(armed + c.interval - 0.2);
            s.send("kysy");
            EXPECT_EQ(s.state().*c.doses, left + 1) << "not yet due";
            s.enter("pois");
            s.enter("dös");
            runUntil(armed + c.interval + 5);  // late, so a count not restarted would show
            s.send("kysy");
            EXPECT_EQ(s.state().*c.doses, left);
            armed = s.now();
            s.settle();
            EXPECT_TRUE(yardShown(s)) << "sent home from the bus stop\n" << s.screenDump();
            s.enter("dös");
        }
        runUntil(armed + c.interval + 0.2);
        s.send("kysy");
        EXPECT_EQ(s.state().*c.doses, 0);
        EXPECT_EQ(s.rowTrimmed(8), kDeath) << "printed below the bus stop, at once\n" << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(1), "Kävelet pysäkille ja näet dösiä ja dösä pysäkin");
        EXPECT_EQ(s.rowTrimmed(7), ": kysy");
        s.run(4.9);
        EXPECT_EQ(s.rowTrimmed(8), kDeath);
        s.settle();
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.exitStatus(), 0);
    }
}

// The last dose (or none at all: a counter never raised) dies at the first
// firing, and the death line goes below the yard without clearing it.
TEST(Countdown, LastDoseDiesBelowWhateverIsOnScreen) {
    const struct {
        const Countdown& countdown;
        i16 doses;
    } cases[] = {{kHash, 1}, {kHeroin, 1}, {kHash, 0}, {kHeroin, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countdown.name << " " << c.doses);
        Session s;
        s.state().*c.countdown.doses = c.doses;
        s.start(c.countdown.arm);
        s.run(c.countdown.interval + 1);
        s.send("");
        EXPECT_EQ(s.state().*c.countdown.doses, c.doses - 1);
        EXPECT_EQ(s.text(2, 1, 28), kDeath) << s.screenDump();
        EXPECT_TRUE(yardShown(s)) << "not cleared";
        EXPECT_EQ(s.console().traps().timerState(), Traps::State::on) << "re-armed before the dose test";
        s.run(4.9);
        EXPECT_EQ(s.text(2, 1, 28), kDeath);
        s.settle();
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.exitStatus(), 0);
    }
}

// Heroin at the station replaces a running countdown; its counter keeps its value.
TEST(Countdown, HeroinAtTheStationReplacesTheCountdown) {
    Session s;
    s.state().hashTimerCount = 4;
    s.state().money = 30;
    s.state().playerName = "Ville";
    s.start(armHash);
    s.enter("dös");
    s.enter("kysy");
    s.enter("huume");
    s.enter("her");
    s.enter("kay");  // 35 seconds to live, from here
    double used = s.now() - 9;
    EXPECT_TRUE(yardShown(s));
    s.run(used + 34.5 - s.now());
    s.send("");
    EXPECT_EQ(s.state().hashTimerCount, 4) << "the hash countdown no longer fires";
    EXPECT_TRUE(yardShown(s));
    s.run(1);
    s.send("");
    EXPECT_EQ(s.rowTrimmed(1), "Ville  Kuoli AIDS:IIN!!!!") << s.screenDump();
    EXPECT_EQ(s.state().hashTimerCount, 4);
}

// AddressSanitizer keeps freed blocks in quarantine, so the resident set
// grows with every allocation made and freed; there its own checks stand in.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The resident set of this process, in kilobytes.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// Ten thousand firings while the player idles at the yard, pressing Enter
// now and then: every firing abandons the yard prompt for the handler, and
// none of it may pile up.
TEST(Countdown, TenThousandFiringsLeaveNothingBehind) {
    constexpr int kFirings = 10000;
    Session s;
    s.state().hashTimerCount = kFirings + 1;
    s.start(armHash);
    // A warm-up round, so the first allocations of the chain are made.
    s.run(30);
    s.enter("");
    const i16 before = s.state().hashTimerCount;
    const std::uint64_t transfersBefore = s.game().transfers;
    const double start = s.now();
    for (int i = 1; i < kFirings; ++i) s.pressAt(start + 30.0 * i, Session::enterKey());
    const long rssBefore = residentKb();
    s.settle(30.0 * kFirings);
    const long rssAfter = residentKb();

    EXPECT_FALSE(s.ended());
    EXPECT_TRUE(yardShown(s));
    EXPECT_EQ(before - s.state().hashTimerCount, kFirings - 1);
    EXPECT_EQ(s.state().hashTimerCount, 1);
    EXPECT_GE(s.game().transfers - transfersBefore, 2u * (kFirings - 1)) << "each firing: the handler, then the yard";
    if (!kAddressSanitizer) {
        EXPECT_LT(rssAfter - rssBefore, 512) << "kB grown over " << kFirings << " firings";
    }
}

}  // namespace
}  // namespace vorskala::test
