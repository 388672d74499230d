#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "../city/city_screens.h"
#include "console/numbers.h"
#include "console/scripted/scripted.h"
#include "places/arcade/arcade.h"
#include "places/city/city.h"

namespace vorskala::test {
namespace {

using Reels = std::array<int, 3>;

// The reels of one spin: a reseed from the time of day, then three rolls.
Reels spin(Random& r, const TimeOfDay& t) {
    r.reseed(t);
    Reels reels{};
    for (int& reel : reels) reel = static_cast<int>(floorReal(r.unit() * 6.0f));
    return reels;
}

// The time of day at virtual time `at` for a session whose day starts at `start`.
TimeOfDay timeAt(const TimeOfDay& start, Nanos at) {
    VirtualClock clock;
    clock.setTimeOfDay(start);
    clock.advanceTo(at);
    return clock.timeOfDay();
}

TimeOfDay hundredthsAfterNoon(int h) { return timeAt({12, 0, 0, 0}, static_cast<Nanos>(h) * 10'000'000); }

struct Controls {
    TimeOfDay time;
    std::uint32_t seed;  // its low byte survives the reseed
};

// Works out the time of day and seed under which the first spin shows `want`.
Controls controlsFor(const Reels& want) {
    for (int h = 0; h < 24 * 360000; ++h) {
        const TimeOfDay t = hundredthsAfterNoon(h);
        for (std::uint32_t low = 0; low < 256; ++low) {
            Random r;
            r.setSeed(low);
            if (spin(r, t) == want) return {t, low};
        }
    }
    ADD_FAILURE() << "no controls found";
    return {};
}

// The first time of day from noon at which every one of `spins` spins loses,
// one spin every five seconds from virtual time 0.
TimeOfDay allLoseFrom(int spins, const std::function<bool(const Reels&)>& pays) {
    for (int h = 0; h < 24 * 360000; ++h) {
        const TimeOfDay start = hundredthsAfterNoon(h);
        Random r;
        r.setSeed(0);
        bool lost = true;
        for (int k = 0; k < spins && lost; ++k) lost = !pays(spin(r, timeAt(start, k * Traps::intervalOf(5))));
        if (lost) return start;
    }
    ADD_FAILURE() << "no such time";
    return {};
}

// What the machine pays, as the player learns it: the listed lines (with 40
// marks, not the 50 shown, for 1 1 2 at stake 10) and three unlisted wins.
struct Pay {
    Reels reels;
    int stake10, stake1;  // 0: loses
};
const Pay kPays[] = {
    {{5, 5, 5}, 20, 10}, {{1, 1, 1}, 30, 20}, {{1, 2, 1}, 20, 10}, {{1, 1, 2}, 40, 30}, {{4, 1, 4}, 20, 10},
    {{4, 4, 4}, 30, 20}, {{5, 3, 5}, 25, 15}, {{1, 2, 3}, 35, 25}, {{3, 1, 3}, 20, 10}, {{1, 3, 2}, 20, 10},
    {{2, 2, 2}, 30, 20}, {{3, 3, 3}, 30, 20}, {{5, 3, 4}, 25, 0},  {{0, 0, 0}, 0, 0},   {{1, 1, 0}, 0, 0},
    {{2, 1, 1}, 0, 0},   {{5, 5, 4}, 0, 0},   {{3, 2, 1}, 0, 0},
};

int paysAt(int stake, const Reels& reels) {
    for (const Pay& p : kPays)
        if (p.reels == reels) return stake == 10 ? p.stake10 : p.stake1;
    return 0;
}

std::string reelRow(const Reels& r) {
    return "╟" + formatReal(static_cast<float>(r[0])) + "│" + formatReal(static_cast<float>(r[1])) + "│" +
           formatReal(static_cast<float>(r[2])) + "╢";
}

void expectMachineMenu(const Session& s) {
    EXPECT_EQ(s.rowTrimmed(1), "a = aloita peli") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "v = voitot");
    EXPECT_EQ(s.rowTrimmed(3), "pois = hesaan");
    EXPECT_EQ(s.rowTrimmed(4), ":");
    EXPECT_TRUE(s.waitingForInput());
}

TEST(FruitMachine, EveryCombinationPaysItsAmountAtBothStakes) {
    for (const Pay& p : kPays) {
        for (int stake : {10, 1}) {
            SCOPED_TRACE("reels " + std::to_string(p.reels[0]) + std::to_string(p.reels[1]) +
                         std::to_string(p.reels[2]) + " at stake " + std::to_string(stake));
            const int pays = stake == 10 ? p.stake10 : p.stake1;
            const Controls ctl = controlsFor(p.reels);
            Session s;
            s.state().money = 100;
            s.console().random().setSeed(ctl.seed);
            s.clock().setTimeOfDay(ctl.time);
            s.start(stakeChoice);
            s.enter(std::to_string(stake));
            expectMachineMenu(s);
            EXPECT_EQ(s.state().money, 100 - stake);
            s.send("a");
            if (pays > 0) {
                EXPECT_EQ(s.rowTrimmed(1), "voitit " + std::to_string(pays) + "mk") << s.screenDump();
                EXPECT_EQ(s.rowTrimmed(2), "");
                EXPECT_EQ(s.state().money, 100 - stake + pays);
                holdsFor(s, 5);
                expectMachineMenu(s);  // a new stake, charged at once
                EXPECT_EQ(s.state().money, 100 - 2 * stake + pays);
            } else {
                EXPECT_EQ(s.rowTrimmed(1), stake == 10 ? " 14 Creduu" : " 2 Creduu") << s.screenDump();
                EXPECT_EQ(s.rowTrimmed(2), "╔╦╦╦╦╦╦╦╦╦╦╦╦╦╗");
                EXPECT_EQ(s.rowTrimmed(3), reelRow(p.reels));
                EXPECT_EQ(s.rowTrimmed(4), "╚╩╩╩╩╩╩╩╩╩╩╩╩╩╝");
                EXPECT_EQ(s.rowTrimmed(5), "Et voittanu mitään");
                for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.cell(r, 1).attr.fg, 2);
                EXPECT_EQ(s.state().money, 100 - stake);
            }
        }
    }
}

struct CreditCase {
    int stake;
    int spins;
};

// Each loss shows the credits left; the spin after the last loss ends the
// stake. The green of the losses stays on the arcade's menu afterwards.
TEST(FruitMachine, AStakeBuysItsSpinsThenTheCreditsRunOut) {
    for (const CreditCase& k : {CreditCase{10, 14}, CreditCase{1, 2}}) {
        SCOPED_TRACE("stake " + std::to_string(k.stake));
        const TimeOfDay start = allLoseFrom(k.spins, [&](const Reels& r) { return paysAt(k.stake, r) > 0; });
        Session s;
        s.state().money = static_cast<i16>(k.stake);
        s.console().random().setSeed(0);
        s.clock().setTimeOfDay(start);
        s.start(stakeChoice);
        s.enter(std::to_string(k.stake));
        EXPECT_EQ(s.state().money, 0);
        s.send("a");
        for (int left = k.spins; left >= 1; --left) {
            EXPECT_EQ(s.rowTrimmed(1), formatInt(static_cast<i16>(left)) + "Creduu") << s.screenDump();
            EXPECT_EQ(s.rowTrimmed(5), "Et voittanu mitään");
            s.run(5);
        }
        EXPECT_EQ(s.rowTrimmed(1), "creditit loppuivat") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "");
        holdsFor(s, 5);
        EXPECT_EQ(s.rowTrimmed(1), "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?");
        EXPECT_EQ(s.cell(1, 1).attr.fg, 2);
        EXPECT_EQ(s.state().money, 0);
        s.enter("pois");
        EXPECT_TRUE(showsCityHub(s));
        EXPECT_EQ(s.cell(1, 1).attr.fg, 9);
    }
}

struct TableCase {
    int stake;
    std::array<const char*, 10> lines;
};

// The table as shown, 50 marks promised for 1 1 2 at stake 10; looking at it
// costs the next stake when the menu comes back.
TEST(FruitMachine, ThePayoutTablesAsShown) {
    const TableCase tables[] = {
        {10,
         {"5 ja 5 ja 5 = 20mk", "1 ja 1 ja 1 = 30mk", "1 ja 2 ja 1 = 20mk", "1 ja 1 ja 2 = 50mk", "4 ja 1 ja 4 = 20mk",
          "4 ja 4 ja 4 = 30mk", "5 ja 3 ja 5 = 25mk", "1 ja 2 ja 3 = 35mk", "3 ja 1 ja 3 = 20mk",
          "1 ja 3 ja 2 = 20mk"}},
        {1,
         {"5 ja 5 ja 5 = 10mk", "1 ja 1 ja 1 = 20mk", "1 ja 2 ja 1 = 10mk", "1 ja 1 ja 2 = 30mk", "4 ja 1 ja 4 = 10mk",
          "4 ja 4 ja 4 = 20mk", "5 ja 3 ja 5 = 15mk", "1 ja 2 ja 3 = 25mk", "3 ja 1 ja 3 = 10mk",
          "1 ja 3 ja 2 = 10mk"}},
    };
    for (const TableCase& t : tables) {
        SCOPED_TRACE("stake " + std::to_string(t.stake));
        Session s;
        s.start(stakeChoice);
        s.enter(std::to_string(t.stake));
        s.send("v");
        for (int r = 1; r <= 10; ++r) EXPECT_EQ(s.rowTrimmed(r), t.lines[r - 1]) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(11), "");
        EXPECT_EQ(s.state().money, 50 - t.stake);
        holdsFor(s, 20);
        expectMachineMenu(s);
        EXPECT_EQ(s.state().money, 50 - 2 * t.stake);
    }
}

TEST(FruitMachine, WithTheLastTenMarksTheTableEndsInTheArcadesRefusal) {
    Session s;
    s.state().money = 10;
    s.start(stakeChoice);
    s.enter("10");
    s.send("v");
    s.run(20);
    EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
    EXPECT_EQ(s.state().money, 0);
    holdsFor(s, 5);
    EXPECT_EQ(s.rowTrimmed(1), "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?");
}

// Money is 16-bit: a win past 32767 goes on from -32768, and the new stake
// the win leads to is then more than the player has.
TEST(FruitMachine, AWinPast32767WrapsAndTheNextStakeIsRefused) {
    const Controls ctl = controlsFor({1, 1, 2});
    Session s;
    s.state().money = 32760;
    s.console().random().setSeed(ctl.seed);
    s.clock().setTimeOfDay(ctl.time);
    s.start(stakeChoice);
    s.enter("10");
    EXPECT_EQ(s.state().money, 32750);
    s.send("a");
    EXPECT_EQ(s.rowTrimmed(1), "voitit 40mk") << s.screenDump();
    EXPECT_EQ(s.state().money, 32790 - 65536);
    holdsFor(s, 5);
    EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
    EXPECT_EQ(s.state().money, -32746);
}

TEST(FruitMachine, TooLittleForTheStake) {
    for (auto [typed, money] : {std::pair<const char*, i16>{"10", 9}, {"1", 0}}) {
        Session s;
        s.state().money = money;
        s.start(stakeChoice);
        s.send(typed);
        EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
        EXPECT_EQ(s.state().money, money);
    }
}

struct Leave {
    const char* typed;
    bool toCity;
};

// Any other answer at the machine's menu leaves it, and the credits are lost.
TEST(FruitMachine, LeavingTheMenuLosesTheStake) {
    for (const Leave& l : {Leave{"pois", true}, Leave{"A", false}, Leave{"", false}}) {
        SCOPED_TRACE(l.typed);
        Session s;
        s.start(stakeChoice);
        s.enter("1");
        s.enter(l.typed);
        if (l.toCity) {
            EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
        } else {
            EXPECT_EQ(s.rowTrimmed(1), "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?");
        }
        EXPECT_EQ(s.state().money, 49);
    }
}

TEST(FruitMachine, TheStakeQuestionAsksAgain) {
    Session s;
    s.start(stakeChoice);
    for (const char* typed : {"5", "10 ", ""}) {
        s.enter(typed);
        EXPECT_EQ(s.rowTrimmed(1), "Anna paljon raha määrä paljon laitat koneeseen");
    }
    EXPECT_EQ(s.state().money, 50);
}

}  // namespace
}  // namespace vorskala::test
