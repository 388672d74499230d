// The fruit machine. A stake buys credits; after "a" the machine spins by
// itself, one credit a spin, until a win or until the credits run out. Every
// return to the machine's menu charges a new stake. The two stake levels are
// one scene family over the tables below.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "places/arcade/arcade.h"
#include "places/city/city.h"

namespace vorskala {

namespace {

struct Payout {
    std::array<int, 3> reels;
    int amount;
    std::string_view shown;  // its line in the table shown to the player; empty: not listed
};

// Tested in this order. The table shown at stake 10 promises 50 marks for
// 1 1 2, the machine pays 40; three combinations pay without being listed.
constexpr Payout kPays10[] = {
    {{5, 5, 5}, 20, "5 ja 5 ja 5 = 20mk"}, {{1, 1, 1}, 30, "1 ja 1 ja 1 = 30mk"},
    {{1, 2, 1}, 20, "1 ja 2 ja 1 = 20mk"}, {{1, 1, 2}, 40, "1 ja 1 ja 2 = 50mk"},
    {{4, 1, 4}, 20, "4 ja 1 ja 4 = 20mk"}, {{4, 4, 4}, 30, "4 ja 4 ja 4 = 30mk"},
    {{5, 3, 5}, 25, "5 ja 3 ja 5 = 25mk"}, {{1, 2, 3}, 35, "1 ja 2 ja 3 = 35mk"},
    {{3, 1, 3}, 20, "3 ja 1 ja 3 = 20mk"}, {{1, 3, 2}, 20, "1 ja 3 ja 2 = 20mk"},
    {{2, 2, 2}, 30, {}},                   {{3, 3, 3}, 30, {}},
    {{5, 3, 4}, 25, {}},
};

constexpr Payout kPays1[] = {
    {{5, 5, 5}, 10, "5 ja 5 ja 5 = 10mk"}, {{1, 1, 1}, 20, "1 ja 1 ja 1 = 20mk"},
    {{1, 2, 1}, 10, "1 ja 2 ja 1 = 10mk"}, {{1, 1, 2}, 30, "1 ja 1 ja 2 = 30mk"},
    {{4, 1, 4}, 10, "4 ja 1 ja 4 = 10mk"}, {{4, 4, 4}, 20, "4 ja 4 ja 4 = 20mk"},
    {{5, 3, 5}, 15, "5 ja 3 ja 5 = 15mk"}, {{1, 2, 3}, 25, "1 ja 2 ja 3 = 25mk"},
    {{3, 1, 3}, 10, "3 ja 1 ja 3 = 10mk"}, {{1, 3, 2}, 10, "1 ja 3 ja 2 = 10mk"},
    {{2, 2, 2}, 20, {}},                   {{3, 3, 3}, 20, {}},
};

struct Level {
    int charge;
    int credits;  // one more than the spins they buy
    std::span<const Payout> payouts;
};

constexpr Level kStake10{10, 15, kPays10};
constexpr Level kStake1{1, 3, kPays1};

template <const Level& L>
Scene machineEntry(Game& g);

Scene arcadeNoMoney(Game& g) { return outcome(g, {"sul ei oo tarpeex rahaa"}, 5, arcadeHall); }

Scene creditsGone(Game& g) { return outcome(g, {"creditit loppuivat"}, 5, arcadeHall); }

const Payout* payoutFor(const Level& level, const std::array<int, 3>& reels) {
    for (const Payout& p : level.payouts)
        if (p.reels == reels) return &p;
    return nullptr;
}

void showLoss(Console& c, int credits, const std::array<float, 3>& reels) {
    c.setColor(2);  // left in force after the machine
    c.printInt(static_cast<i16>(credits));
    c.printLine("Creduu");
    c.printLine("╔╦╦╦╦╦╦╦╦╦╦╦╦╦╗"_cp);
    c.printText("╟"_cp);
    c.printReal(reels[0]);
    c.printText("│"_cp);
    c.printReal(reels[1]);
    c.printText("│"_cp);
    c.printReal(reels[2]);
    c.printLine("╢"_cp);
    c.printLine("╚╩╩╩╩╩╩╩╩╩╩╩╩╩╝"_cp);
    c.printLine("Et voittanu mitään"_cp);
}

// Spins start with the credits the stake has just bought: every other way
// out of the menu loses them.
template <const Level& L>
Scene spinning(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    int credits = L.credits;
    for (;;) {
        --credits;
        c.clearScreen();
        if (credits < 1) return creditsGone;
        c.reseedFromClock();
        std::array<float, 3> reels{};
        for (float& reel : reels) reel = roll(c, 6);
        const std::array<int, 3> whole{static_cast<int>(reels[0]), static_cast<int>(reels[1]),
                                       static_cast<int>(reels[2])};
        if (const Payout* win = payoutFor(L, whole)) {
            c.printLine("voitit " + std::to_string(win->amount) + "mk");
            s.money = static_cast<i16>(s.money + win->amount);
            c.sleepSeconds(5);
            return machineEntry<L>;
        }
        showLoss(c, credits, reels);
        c.sleepSeconds(5);
    }
}

template <const Level& L>
Scene payoutTable(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    for (const Payout& p : L.payouts)
        if (!p.shown.empty()) c.printLine(p.shown);
    c.sleepSeconds(20);
    return machineEntry<L>;
}

template <const Level& L>
Scene machineEntry(Game& g) {
    if (!buy(g.state, L.charge)) return arcadeNoMoney;
    return menu(g, {"a = aloita peli", "v = voitot", "pois = hesaan"}, ": ",
                {{"v", payoutTable<L>}, {"a", spinning<L>}, {"pois", cityHub}}, arcadeHall);
}

}  // namespace

Scene stakeChoice(Game& g) {
    return menu(g,
                {
                    "Anna paljon raha määrä paljon laitat koneeseen"_cp,
                    "1/10 kumpi?",
                    "1 saa 3creduu ja 10 saa 15 creduu",
                },
                ":", {{"1", machineEntry<kStake1>}, {"10", machineEntry<kStake10>}}, stakeChoice);
}

}  // namespace vorskala
