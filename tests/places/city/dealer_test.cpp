/*
 * Checks the dealer's menu, his timed replies, the information he sells and his powder shop. The
 * tests enter at cityHub, dealerMenu or dealerShop, type a keyword, and read the reply and the
 * state before letting the pause run out. Sales and refusals lead back to the dealer's menu, and
 * pois leads to the city hub. The powder count can go negative: slow powder sets it to -1 and each
 * fast packet adds one.
 */
#include <gtest/gtest.h>

#include <string>

#include "city_screens.h"
#include "places/city/city.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

// First row of the dealer's menu; the tests use it to tell that the player is back there.
const char* const kMenuTop = "Menet psychon taloon ja näet";

TEST(Dealer, TheMenu) {
    Session s;
    s.start(cityHub);
    s.enter("psy");
    const char* rows[] = {
        kMenuTop,
        "Paljon militaristi roinaa",
        "mitä teet?",
        "ke = kerro olevasi ostoaikeissa",
        "ke2 = sano tarvitsevasi ruutia",
        "ke3 = kysy putki pommin rakennus ohjeita",
        "ke4 = sano tarvitsevasi ruutia turkistarha-iskuun",
        "pois = HESAN alkuun",
        ":",
    };
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << s.screenDump();
    // The ke2 row is 30 characters long, so this looks at the cell right after it.
    EXPECT_EQ(s.text(5, 31, 1), " ");
    EXPECT_EQ(s.cell(1, 1).attr.fg, 9);
    s.enter("ke5");
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop);
    s.enter("pois");
    EXPECT_TRUE(showsCityHub(s));
}

TEST(Dealer, AskingForPowderEarnsALecture) {
    Session s;
    s.start(dealerMenu);
    s.send("ke2");
    EXPECT_EQ(s.rowTrimmed(1), "Olet alaikäinen ostaaxesi RUUTIA!!!");
    EXPECT_EQ(s.rowTrimmed(2), "JOTEN KORJAA LUUSI!!!!!!!");
    holdsFor(s, 9);
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop);
}

// He shoots animal activists: 5 lives, and nothing looks at them until the
// city hub is drawn again.
TEST(Dealer, TheFurFarmAttackCostsFiveLives) {
    // Five lives fall to 0, which the hub lets live; four fall to -1, which ends the game there.
    // In both cases the menu still comes up first.
    for (i16 lives : {5, 4}) {
        SCOPED_TRACE(lives);
        Session s;
        s.state().lives = lives;
        s.start(dealerMenu);
        s.send("ke4");
        EXPECT_EQ(s.rowTrimmed(1), "sinun pitäis tietää että psycho");
        EXPECT_EQ(s.rowTrimmed(4), " DESERT EAGLELLAAN (44mag, 1190joulea) AUTS");
        EXPECT_EQ(s.state().lives, lives - 5);
        holdsFor(s, 10);
        EXPECT_EQ(s.rowTrimmed(1), kMenuTop) << s.screenDump();
        s.send("pois");
        if (lives - 5 < 0) {
            EXPECT_TRUE(showsGravestone(s)) << s.screenDump();
        } else {
            EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
        }
    }
}

// ---- the paid information ----

void expectQuestion(const Session& s) {
    EXPECT_EQ(s.rowTrimmed(1), "Se tieto maksaisi sitten about 5mk") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "maksatko?");
    EXPECT_EQ(s.rowTrimmed(3), "k = kyllä, e = en");
    EXPECT_EQ(s.rowTrimmed(4), "");  // each pass clears: nothing scrolls
}

TEST(DealerInfo, AskedAgainEverySecondUntilKOrE) {
    Session s;
    s.start(dealerMenu);
    s.send("ke3");
    expectQuestion(s);
    s.run(3.5);
    expectQuestion(s);
    s.press(Session::charKey('x'));  // any other key is read and dropped
    // The capital is no answer either: after 2.5 seconds both keys are gone from the buffer and
    // the question still stands.
    s.press(Session::charKey('K'));
    s.run(2.5);
    expectQuestion(s);
    EXPECT_EQ(s.console().bufferedKeys(), 0u);
    s.press(Session::charKey('e'));
    s.run(1.1);
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop) << s.screenDump();
    EXPECT_EQ(s.state().money, 50);
}

TEST(DealerInfo, FiveMarksBuyThePartsAndTheJoiningOrder) {
    Session s;
    s.state().money = 5;
    s.start(dealerMenu);
    s.send("ke3");
    s.run(2.3);
    s.press(Session::charKey('k'));
    // No time is added, so the reply must come on the key itself and not at the next one-second
    // pass.
    s.run(0);
    EXPECT_EQ(s.rowTrimmed(1), "No tässä se tulee tarvitset putken,N110 RUUTIA,pistoolin nalleja,") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "johtoja,patterin JA TÄS TULEE SEN YHDISTÄMIS KAAVA : 321068");
    EXPECT_EQ(s.state().money, 0);
    holdsFor(s, 9);
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop);
}

// Like his powder, the word is not given on credit: below 5 marks his own
// refusal, and the player stays at his place.
TEST(DealerInfo, LessThanFiveMarksIsRefused) {
    Session s;
    // One mark short of the price; the refusal must not take what there is.
    s.state().money = 4;
    s.start(dealerMenu);
    s.send("ke3");
    s.press(Session::charKey('k'));
    s.run(1);
    EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "");
    EXPECT_EQ(s.state().money, 4);
    s.settle();
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop);
}

// ---- the powders ----

TEST(DealerShop, TheOffer) {
    Session s;
    s.start(dealerMenu);
    s.enter("ke");
    const char* rows[] = {
        "ok, mitä sais olla:",
        "kaikkea löytyy katapultista 100MT:n atomipommiin",
        "mutta päivän tarjous on 150g N160 ruutia (50mk)",
        " vai tarviitko nopeemmin palavaa esim N140 tai pienempi(85mk)",
        "r = 150g N160 ruutia",
        "r2 = 150g N140 tai pienempi",
        "pois = HESAN alkuun",
        ":",
    };
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << s.screenDump();
    s.enter("R");
    EXPECT_EQ(s.rowTrimmed(1), rows[0]);
    s.enter("pois");
    EXPECT_TRUE(showsCityHub(s));
}

// Money and powder before and after one purchase, with the message that has to appear. A refused
// purchase has the same values on both sides.
struct PowderCase {
    const char* keyword;
    i16 money, powder;
    i16 moneyAfter, powderAfter;
    const char* message;
};

class Powder : public ::testing::TestWithParam<PowderCase> {};

TEST_P(Powder, BoughtOrRefusedThenBackToHim) {
    const PowderCase& p = GetParam();
    Session s;
    s.state().money = p.money;
    s.state().powderBags = p.powder;
    s.start(dealerShop);
    s.send(p.keyword);
    EXPECT_EQ(s.rowTrimmed(1), p.message) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "");
    // Both values are read while the message is still up, so the trade is complete before the
    // pause.
    EXPECT_EQ(s.state().money, p.moneyAfter);
    EXPECT_EQ(s.state().powderBags, p.powderAfter);
    holdsFor(s, 5);
    EXPECT_EQ(s.rowTrimmed(1), kMenuTop) << s.screenDump();
}

const char* const kSlow = "Ostat yhden paketin 150g N160 ruutia";
const char* const kFast = "Ostat yhden paketin 150g N<140 ruutia";
const char* const kBroke = "sul ei oo tarpeex rahaa";

// The slow powder costs 50 and leaves -1 whatever was there, so 2 good bags are lost. The fast one
// costs 85 and adds one: -1 becomes 0 and 0 becomes 1. With 49 or 84 marks nothing changes.
INSTANTIATE_TEST_SUITE_P(
    City, Powder,
    ::testing::Values(PowderCase{"r", 50, 2, 0, -1, kSlow},      // spoils good powder
                      PowderCase{"r", 120, 0, 70, -1, kSlow},    //
                      PowderCase{"r", 49, 2, 49, 2, kBroke},     //
                      PowderCase{"r2", 85, -1, 0, 0, kFast},     // from the wrong powder: not usable yet
                      PowderCase{"r2", 100, 0, 15, 1, kFast},    //
                      PowderCase{"r2", 84, -1, 84, -1, kBroke}),
    [](const auto& tested) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so a raw -1 would not do. Keyword, money and powder together tell the six cases
        // apart.
        const PowderCase& p = tested.param;
        return lineName(p.keyword) + "_" + numberName(p.money) + "mk_powder" + numberName(p.powder);
    });

TEST(DealerShop, AfterTheSlowPowderTwoFastPacketsAreNeeded) {
    Session s;
    s.state().money = 300;
    s.state().powderBags = 1;
    s.start(dealerShop);
    s.enter("r");
    EXPECT_EQ(s.state().powderBags, -1);
    // The first fast packet only lifts the count from -1 to 0; the second makes it 1.
    for (i16 want : {0, 1}) {
        // A purchase ends at the dealer's menu, so the shop has to be opened again before the next
        // one.
        s.enter("ke");
        s.enter("r2");
        EXPECT_EQ(s.state().powderBags, want);
    }
    EXPECT_EQ(s.state().money, 300 - 50 - 85 - 85);
}

}  // namespace
}  // namespace vorskala::test
