/*
 * Checks what the Vantaa kiosk and the TV rental show, charge and hand over. A test sets the
 * money, opens the menu and sends a key, then reads the screen, the state and the pause that leads
 * on. Full-width rows are compared where blanks and row counts matter. A sale at the kiosk returns
 * to its menu, while a refusal for lack of money ends at the Vantaa hub.
 */
#include <gtest/gtest.h>

#include <vector>

#include "places/vantaa/vantaa.h"
#include "vantaa_support.h"

namespace vorskala::test {
namespace {

// Takes rows at their full width until the first blank one, so a comparison with the result also
// fails on an extra or missing row. Text below a blank row is not seen.
std::vector<std::string> rows(Session& s) {
    std::vector<std::string> out;
    for (int r = 1; r <= 24 && !s.row(r).starts_with(blanks(80)); ++r) out.push_back(s.row(r));
    return out;
}

std::string padded(const std::string& utf8) {
    std::size_t cells = 0;
    // Counts characters and not bytes, since the ä takes two bytes but one cell. The menu's first
    // line has 19 cells and so gets 61 blanks.
    for (unsigned char c : utf8) cells += (c & 0xC0) != 0x80;
    return utf8 + blanks(80 - static_cast<int>(cells));
}

// The line depends on the count being above zero: 1 and 3 show it, 0 and -1 do not. It sits
// between the sweets and the comic and moves the later rows down by one.
TEST(KioskMenu, TheToolKitLineOnlyOnceTheJanitorHasAsked) {
    for (int wanted : {0, 1, 3, -1}) {
        Session s;
        s.state().toolKitWanted = static_cast<i16>(wanted);
        s.start(kioskMenu);
        std::vector<std::string> want = {" mitä haluut ostaa ", " i = irtokarkkeja (15mk)"};
        if (wanted > 0) want.push_back(" l = lasten työkalusarja (5mk)");
        for (const char* line : {" s = sarjakuvalehden(10mk)", " k = kortonki (10mk)", " d = 5 diskiä (15mk)",
                                 " pois = takas vantaan valikkoon", ": "})
            want.push_back(line);
        for (auto& w : want) w = padded(w);
        EXPECT_EQ(rows(s), want) << "toolKitWanted " << wanted;
    }
}

TEST(KioskMenu, OtherLinesShowItAgainPoisLeaves) {
    for (const char* line : {"", "D", "pois ", "x"}) {
        Outcome o = afterLine(kioskMenu, line);
        EXPECT_EQ(o.scene, Scene(kioskMenu)) << '"' << line << '"';
        // 50 is the money a new game starts with, so none of these lines bought anything.
        EXPECT_EQ(o.state.money, 50);
    }
    EXPECT_EQ(afterLine(kioskMenu, "pois").scene, Scene(vantaaHub));
}

TEST(KioskPurchases, PayTakeAndComeBackAfterThePause) {
    struct Case {
        const char* key;
        int price;
        // A pointer to member lets one loop read a different counter for each article.
        i16 PlayerState::*gained;
        int amount;
        std::vector<std::string> lines;
        int pause;
    } cases[] = {
        {"d", 15, &PlayerState::disks, 5, {"Ostat 5 diskiä"}, 5},
        {"k", 10, &PlayerState::condoms, 2, {"ostit sultan kondomin"}, 6},
        // Sold also while its line is hidden (toolKitWanted is 0 here).
        {"l",
         5,
         &PlayerState::toolKits,
         1,
         {"lasten työkalusarjasta löytyy 8-kulma avain,saha ja vasara", "kukahan niitä tarvitsikaan.....",
          "otat sen mukaan"},
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Session s;
        // The money equals the price, so the sale must work with nothing to spare and leave 0.
        s.state().money = static_cast<i16>(c.price);
        s.start(kioskMenu);
        s.send(c.key);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(s.rowTrimmed(static_cast<int>(i) + 1), c.lines[i]);
        // The row after the last expected text is blank, so the menu was cleared away first.
        EXPECT_EQ(s.rowTrimmed(static_cast<int>(c.lines.size()) + 1), "");
        EXPECT_EQ(s.state().money, 0);
        EXPECT_EQ(s.state().*c.gained, c.amount);
        expectPauseThen(s, c.pause, kioskMenu);
        EXPECT_TRUE(s.waitingForInput());
    }
}

// Each article is tried with one mark less than it costs, such as 14 for the disks. Lives are read
// too, because the sweets cost one when they are really bought.
TEST(KioskPurchases, OneMarkShortChangesNothing) {
    struct Case {
        const char* key;
        int price;
    } cases[] = {{"d", 15}, {"i", 15}, {"l", 5}, {"s", 10}, {"k", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Session s;
        s.state().money = static_cast<i16>(c.price - 1);
        s.start(kioskMenu);
        s.send(c.key);
        EXPECT_EQ(s.row(1).substr(0, 25), "sul ei oo tarpeeks rahaa ");
        EXPECT_EQ(s.state().money, c.price - 1);
        EXPECT_EQ(s.state().lives, 5);
        EXPECT_EQ(s.state().disks + s.state().condoms + s.state().toolKits, 0);
        expectPauseThen(s, 5, vantaaHub);  // not back to the kiosk
    }
}

// The money goes at once, the life only when the second text appears after five seconds. A game
// cut off during the first pause would therefore keep the life.
TEST(KioskSweets, TwoPausesAndTheLifeGoesWithTheSecond) {
    Session s;
    s.state().money = 15;
    s.start(kioskMenu);
    s.send("i");
    const std::vector<std::string> first = {
        padded("mutustellessasi kourallista karkkeja "), padded("luet tuoteselostetta :"),
        padded(" sokeria, luontaisenkaltaista aromia e199,e2010"), padded("keinotekoisia väriaineita e444,e611"),
        padded(" sekä 90% BRITTILÄISTÄ gelatiinia!!!!!")};
    EXPECT_EQ(rows(s), first);
    EXPECT_EQ(s.state().money, 0);
    s.run(pauseSeconds(5) - 0.01);
    EXPECT_EQ(s.state().lives, 5);
    EXPECT_EQ(s.rowTrimmed(6), "");
    s.run(0.02);
    // The second text is added below the first, which stays on the screen, so the expected rows
    // grow from a copy.
    auto second = first;
    second.push_back(padded(" jalkasi alkavat täristä kun törmailet katulamppuihin "));
    second.push_back(padded("toivottavasti hullun lehmän tautiin keksitään pian lääke "));
    EXPECT_EQ(rows(s), second);
    EXPECT_EQ(s.state().lives, 4);
    // The run above ended 0.01 s into this pause, and the last argument accounts for that.
    expectPauseThen(s, 7, kioskMenu, 0.01);
}

// The sweets take the life from 0 to -1 and the kiosk carries on. The game ends only when "pois"
// starts the hub, which tests for lives below zero.
TEST(KioskSweets, BelowZeroLivesEndTheGameAtTheNextHub) {
    Session s;
    s.state().lives = 0;
    s.state().playerName = "Matti";
    s.start(kioskMenu);
    s.enter("i");
    EXPECT_EQ(s.state().lives, -1);
    EXPECT_EQ(s.scene(), Scene(kioskMenu));  // the kiosk does not look
    EXPECT_EQ(s.rowTrimmed(1), " mitä haluut ostaa");
    s.send("pois");
    EXPECT_EQ(s.text(11, 28, 18), "Tässä lepää: Matti");
}

// With exactly 90 marks the rental goes through and takes them all, and the set breaks on the way
// out. After nine seconds the player is at vantaaHub, not in the shopping centre.
TEST(TvRental, NinetyMarksForNothing) {
    Session s;
    s.state().money = 90;
    s.start(tvRental);
    EXPECT_EQ(s.rowTrimmed(1), "Menet thorn liikkeeseen näet kodinkoneita yms. ja myyjän.");
    EXPECT_EQ(s.rowTrimmed(2), " Haluatko vuokrata TV:n 90mk\\kk?");
    EXPECT_EQ(s.text(3, 1, 20), " k = kyllä, e = ei  ");
    EXPECT_EQ(s.rowTrimmed(4), ":");
    s.send("k");
    EXPECT_EQ(s.rowTrimmed(1), "kävellessäsi liikkeestä ulos tv kainalossasi");
    EXPECT_EQ(s.rowTrimmed(2), "liukastut paskaan ja tv hajoaa");
    EXPECT_EQ(s.state().money, 0);
    expectPauseThen(s, 9, vantaaHub);
}

// Only "k" looks at the money: 89 leads to vantaaNoMoney with nothing taken. "e" goes out to the
// hub, while an unknown line falls back to shoppingCentre and does not repeat the question.
TEST(TvRental, AnswersAndTheMoneyTest) {
    struct Case {
        const char* line;
        int money;
        Scene next;
        int moneyAfter;
    } cases[] = {
        {"k", 89, vantaaNoMoney, 89}, {"e", 90, vantaaHub, 90},       {"x", 90, shoppingCentre, 90},
        {"K", 90, shoppingCentre, 90}, {"", 90, shoppingCentre, 90},
    };
    for (const Case& c : cases) {
        Outcome o = afterLine(tvRental, c.line, withMoney(c.money));
        EXPECT_EQ(o.scene, c.next) << '"' << c.line << '"';
        EXPECT_EQ(o.state.money, c.moneyAfter);
    }
}

}  // namespace
}  // namespace vorskala::test
