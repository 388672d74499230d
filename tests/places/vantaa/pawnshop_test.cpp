/*
 * Plays the Vantaa pawnshop from its menu to the payout and checks the rows on screen, the money
 * and the item counters. A keyword for goods in hand rolls a price and opens an offer that waits
 * for a key: 'e' goes back to the menu, while 'k' pays, shows a receipt for five seconds and then
 * returns there. The price is rolled when the keyword arrives, so a test that needs a known price
 * seeds the session's generator before sending it. Some kinds leave the player's hands before the
 * receipt's pause and others after it, which matters when a timer cuts the pause short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "places/vantaa/vantaa.h"
#include "vantaa_support.h"

namespace vorskala::test {
namespace {

// Reads from the top row down to the first blank one, so a line drawn below a gap would go
// unnoticed. Row 24 is the last one looked at.
std::vector<std::string> menuRows(Session& s) {
    std::vector<std::string> out;
    for (int r = 1; r <= 24 && !s.rowTrimmed(r).empty(); ++r) out.push_back(s.rowTrimmed(r));
    return out;
}

// Gives the same count n to the eighteen counters behind the menu's item lines. A kind added to
// the menu needs its counter here too, or the tests of the full list will not show it.
void holdOneOfEverything(PlayerState& p, i16 n) {
    for (i16 PlayerState::*f :
         {&PlayerState::firecrackers, &PlayerState::batteries, &PlayerState::wires, &PlayerState::pistolCaps,
          &PlayerState::pipes, &PlayerState::condoms, &PlayerState::bankCards, &PlayerState::idCards,
          &PlayerState::toolKits, &PlayerState::cigarettePacks, &PlayerState::beerBottles,
          &PlayerState::kossuBottles, &PlayerState::heroinBags, &PlayerState::hashJoints, &PlayerState::powderBags,
          &PlayerState::knives, &PlayerState::disks, &PlayerState::pens})
        p.*f = n;
}

TEST(PawnshopMenu, ListsWhatIsCarriedInItsOrder) {
    Session s;
    // Two of each, since a single pack of cigarettes would leave the "tu" line out. The heading,
    // eighteen items, "pois" and the colon make 21 rows, so the cursor waits on row 21.
    holdOneOfEverything(s.state(), 2);
    s.start(pawnshopMenu);
    std::vector<std::string> want = {
        "Menet Vantaan panttilainaamoon mitä haluat pantata?",
        "pa = papatti(t)",
        "patt = patteri(t)",
        "jo = johdot",
        "nall = nallit",
        "pu = putki",
        "ko = korzu(t)",
        "pan = pankkikortti",
        "hen = henkkari",
        "ro = 8-kulma avain,saha ja vasara",
        "tu = tupakka",
        "ka = kalja(t)",
        "ko = kossu(t)",
        "he = heroiini",
        "ha = hassis",
        "ruut = ruuti",
        "puuk = puukko",
        "dis = diskit",
        "ky = kynä",
        "pois = VANTAAN alkuun",
        ":",
    };
    EXPECT_EQ(menuRows(s), want);
    EXPECT_EQ(s.cursorRow(), 21);
    EXPECT_EQ(s.cursorCol(), 2);  // a colon without a blank
}

TEST(PawnshopMenu, ConditionsOfTheLines) {
    Session one;
    holdOneOfEverything(one.state(), 1);  // one pack of cigarettes is not enough for its line
    one.start(pawnshopMenu);
    auto rows = menuRows(one);
    // The 21 rows of the full list less the cigarettes' line.
    EXPECT_EQ(rows.size(), 20u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "tu = tupakka"), 0);

    Session none;
    holdOneOfEverything(none.state(), 0);
    none.state().powderBags = -1;  // the wrong powder is not listed
    none.state().knives = -3;
    none.start(pawnshopMenu);
    // Counts of -1 and -3 must hide their lines just as 0 does. A menu that only tested for "not
    // zero" would show two extra rows here.
    EXPECT_EQ(menuRows(none), (std::vector<std::string>{"Menet Vantaan panttilainaamoon mitä haluat pantata?",
                                                        "pois = VANTAAN alkuun", ":"}));
}

// Keywords are compared whole and with their case: one of everything is held, yet "PA" and "ko "
// with a trailing blank open no offer.
TEST(PawnshopMenu, LinesThatLeadNowhereRedrawTheMenu) {
    struct Case {
        const char* line;
        Scene next;
    } cases[] = {{"pois", vantaaHub}, {"xyz", pawnshopMenu}, {"", pawnshopMenu}, {"PA", pawnshopMenu},
                 {"ko ", pawnshopMenu}};
    for (const Case& c : cases) {
        Session s;
        holdOneOfEverything(s.state(), 1);
        s.start(pawnshopMenu);
        // Seeded once the menu is up, so a seed other than 77 afterwards can only come from the
        // typed line.
        s.console().random().setSeed(77);
        s.send(c.line);
        EXPECT_EQ(s.scene(), c.next) << '"' << c.line << '"';
        EXPECT_EQ(s.console().random().seed(), 77u);  // no price was rolled
    }
}

// Opens the menu with 10 marks. The tests raise their counter after the menu is drawn, so the
// offer has to read the count when the keyword comes, not when the list was made.
class PawnOffer : public ::testing::Test {
protected:
    Session s;
    void SetUp() override {
        s.state().money = 10;
        s.start(pawnshopMenu);
    }
    void open(const char* keyword, std::uint32_t seed) {
        // Has to come before the keyword, which rolls the price as soon as it is read.
        s.console().random().setSeed(seed);
        s.send(keyword);
    }
    void answer(char key) {
        s.press(Session::charKey(key));
        // Running for zero seconds lets the game handle the key while virtual time stands still,
        // so the checks that follow see the very start of any pause.
        s.run(0);
    }
};

TEST_F(PawnOffer, AcceptedPaysThePriceAndTakesTheItem) {
    s.state().bankCards = 1;
    // Predicts the roll from the seed that open() is given below. With 41 as the bound the price
    // lies between 0 and 40.
    const int price = rollAfter(1234, 41);
    open("pan", 1234);
    const std::string shown = "Antaisin pankkikortista " + std::to_string(price) + " MK";
    EXPECT_EQ(s.rowTrimmed(1), shown) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "Sopisko se");
    EXPECT_EQ(s.rowTrimmed(3), "   k/e");
    EXPECT_EQ(s.rowTrimmed(4), "");
    answer('k');
    EXPECT_EQ(s.rowTrimmed(1), "panttasit pankkikortin " + std::to_string(price) + " MK:sta");
    // Checked before the pause has run: the money is paid and the bank card is gone as soon as the
    // receipt shows.
    EXPECT_EQ(s.state().money, 10 + price);
    EXPECT_EQ(s.state().bankCards, 0);
    expectPauseThen(s, 5, pawnshopMenu);
}

TEST_F(PawnOffer, RedrawnWithThePriceRolledOnce) {
    s.state().heroinBags = 1;
    const int price = rollAfter(99, 28);
    open("he", 99);
    // Taken after the offer's single roll. If a redraw or a wrong key rolled again, the seed at
    // the end of the test would differ.
    const std::uint32_t afterRoll = s.console().random().seed();
    const std::string shown = "Antaisin heroiinista  " + std::to_string(price) + " MK";
    s.run(30);  // thirty redraws without a key
    EXPECT_EQ(s.rowTrimmed(1), shown);
    // Only a small 'k' accepts, so 'K' must leave the offer standing. The 1.5 seconds after each
    // key leave time for a redraw, and the blank row 4 shows that the key is not echoed.
    for (char other : {'x', 'K', 'j'}) {
        answer(other);
        s.run(1.5);
        EXPECT_EQ(s.rowTrimmed(1), shown);
        EXPECT_EQ(s.rowTrimmed(4), "");
    }
    EXPECT_EQ(s.console().random().seed(), afterRoll);
    EXPECT_EQ(s.state().heroinBags, 1);
    EXPECT_EQ(s.state().money, 10);
}

TEST_F(PawnOffer, DeclinedKeepsEverythingAndTheNextVisitRollsAgain) {
    s.state().pipes = 1;
    // A second generator with the same seed foretells two rolls in a row, each from 0 to 10. The
    // first offer must show the first and the offer after the refusal the second.
    Random r;
    r.setSeed(4321);
    const int first = static_cast<int>(std::floor(r.unit() * 11.0f));
    const int second = static_cast<int>(std::floor(r.unit() * 11.0f));
    open("pu", 4321);
    EXPECT_EQ(s.rowTrimmed(1), "Antaisin putkesta " + std::to_string(first) + " MK");
    answer('e');
    EXPECT_EQ(s.scene(), Scene(pawnshopMenu));
    EXPECT_EQ(s.state().pipes, 1);
    EXPECT_EQ(s.state().money, 10);
    s.send("pu");  // no reseed: the sequence goes on
    EXPECT_EQ(s.rowTrimmed(1), "Antaisin putkesta " + std::to_string(second) + " MK");
}

// Pins both ends of the price range. A next seed of 0 gives a price of 0, and 0xFFFFFF gives the
// bound less one: 40 for the bank card, whose bound is 41, and 27 for heroin, whose bound is 28.
TEST(PawnPrices, FromZeroToTheBoundLessOne) {
    struct Case {
        const char* keyword;
        i16 PlayerState::*counter;
        std::uint32_t next;  // the generator's next seed
        int price;
        const char* pawned;
    } cases[] = {
        {"jo", &PlayerState::wires, 0, 0, "panttasit johdot"},
        {"pa", &PlayerState::firecrackers, 0, 0, "panttasit papatit"},
        {"ky", &PlayerState::pens, 0, 0, "Panttasit kynan"},
        {"pan", &PlayerState::bankCards, 0xFFFFFF, 40, "panttasit pankkikortin"},
        {"he", &PlayerState::heroinBags, 0xFFFFFF, 27, "panttasit heroiinin"},
        {"ko", &PlayerState::condoms, 0xFFFFFF, 2, "panttasit korzut"},
        {"jo", &PlayerState::wires, 0xFFFFFF, 2, "panttasit johdot"},
        {"ruut", &PlayerState::powderBags, 0xFFFFFF, 79, "panttasit ruudin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        Session s;
        s.state().money = 10;
        s.state().*c.counter = 1;
        s.start(pawnshopMenu);
        // Sets the seed that the generator steps from to reach c.next, because a roll moves the
        // seed on before using it.
        s.console().random().setSeed(seedBefore(c.next));
        s.send(c.keyword);
        s.press(Session::charKey('k'));
        s.run(0);
        EXPECT_EQ(s.rowTrimmed(1), std::string(c.pawned) + " " + std::to_string(c.price) + " MK:sta");
        EXPECT_EQ(s.state().money, 10 + c.price);
    }
}

// Pistol caps go ten at a time (12 leaves 2) and disks five at a time with no stop at zero (3
// leaves -2); the other kinds here go one by one. Where afterPause is set, the counter keeps its
// old value while the receipt is on screen.
TEST(PawnAmounts, TakenBeforeOrAfterThePause) {
    struct Case {
        const char* keyword;
        i16 PlayerState::*counter;
        int held, left;
        bool afterPause;
    } cases[] = {
        {"nall", &PlayerState::pistolCaps, 12, 2, false}, {"dis", &PlayerState::disks, 5, 0, true},
        {"dis", &PlayerState::disks, 3, -2, true},         {"ky", &PlayerState::pens, 1, 0, true},
        {"puuk", &PlayerState::knives, 2, 1, true},        {"ha", &PlayerState::hashJoints, 1, 0, true},
        {"jo", &PlayerState::wires, 1, 0, false},          {"patt", &PlayerState::batteries, 3, 2, false},
        {"tu", &PlayerState::cigarettePacks, 1, 0, false},  // its line is hidden, the offer is not
        {"ro", &PlayerState::toolKits, 1, 0, false},       {"hen", &PlayerState::idCards, 1, 0, false},
        {"ka", &PlayerState::beerBottles, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " holding " << c.held);
        Session s;
        s.state().*c.counter = static_cast<i16>(c.held);
        s.start(pawnshopMenu);
        s.send(c.keyword);
        s.press(Session::charKey('k'));
        s.run(0);
        // No seed is set in this test, so the price is unknown and only the end of the receipt can
        // be compared.
        EXPECT_TRUE(s.rowTrimmed(1).ends_with(" MK:sta")) << s.screenDump();
        EXPECT_EQ(s.state().*c.counter, c.afterPause ? c.held : c.left);
        expectPauseThen(s, 5, pawnshopMenu);
        EXPECT_EQ(s.state().*c.counter, c.left);
    }
}

// The timer's transfer abandons the scene in mid-pause, so whatever was to follow the pause never
// happens. The pen, taken after it, stays at 1 although it has been paid for; the pipe, taken
// before it, is already gone.
TEST(PawnAmounts, ATimerInThePauseLeavesTheLateKindsInHand) {
    struct Case {
        const char* keyword;
        i16 PlayerState::*counter;
        int left;
    } cases[] = {{"ky", &PlayerState::pens, 1}, {"pu", &PlayerState::pipes, 0}};
    for (const Case& c : cases) {
        Session s;
        s.state().*c.counter = 1;
        s.console().armTimerTrap(1, transferTo(timedDeath));  // due a second into the pause
        s.console().enableTimerTrap();
        s.start(pawnshopMenu);
        // The highest roll makes sure the price is above 0, so the payment shows as more than the
        // 50 marks a session starts with.
        s.console().random().setSeed(seedBefore(0xFFFFFF));
        s.send(c.keyword);
        s.press(Session::charKey('k'));
        s.run(0.5);
        const int paid = s.state().money;
        EXPECT_GT(paid, 50) << c.keyword;
        // This brings the pause to 1.5 seconds: past the timer's one second, well short of the
        // receipt's five.
        s.run(1);
        EXPECT_EQ(s.scene(), Scene(timedDeath)) << c.keyword;
        EXPECT_EQ(s.state().*c.counter, c.left) << c.keyword;
        EXPECT_EQ(s.state().money, paid);
    }
}

// Two menu lines read "ko", but the keyword reaches only the condoms; kossu has to be typed out.
// Powder counts toward zero from either side: 2 becomes 1, while -1 becomes 0 and gets a receipt
// of its own.
TEST(PawnKeywords, KoIsTheCondomsKossuAndRuutHaveOffersOfTheirOwn) {
    struct Case {
        const char* keyword;
        int condoms, kossu, powder;
        const char* offer;  // "" when the menu comes back at once
        const char* pawned;
        int condomsLeft, kossuLeft, powderLeft;
    } cases[] = {
        {"ko", 0, 3, 0, "", "", 0, 3, 0},  // the kossu line is shown, but "ko" is the condoms'
        {"ko", 2, 3, 0, "Antaisin kortzuista", "panttasit korzut", 1, 3, 0},
        {"kossu", 0, 3, 0, "Antaisin kossusta ", "panttasit kossun", 0, 2, 0},
        {"kossu", 1, 0, 0, "", "", 1, 0, 0},
        {"ruut", 0, 0, 2, "Antaisin Ruudista", "panttasit ruudin", 0, 0, 1},
        {"ruut", 0, 0, -1, "Antaisin Ruudista", "panttasit n160 ruudin", 0, 0, 0},  // the wrong powder
        {"ruut", 0, 0, 0, "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " " << c.condoms << "/" << c.kossu << "/" << c.powder);
        Session s;
        PlayerState& p = s.state();
        p.condoms = static_cast<i16>(c.condoms);
        p.kossuBottles = static_cast<i16>(c.kossu);
        p.powderBags = static_cast<i16>(c.powder);
        s.start(pawnshopMenu);
        s.console().random().setSeed(seedBefore(0));  // a price of 0
        s.send(c.keyword);
        if (*c.offer == 0) {
            EXPECT_EQ(s.scene(), Scene(pawnshopMenu));
            EXPECT_TRUE(s.waitingForInput());
            // An unchanged seed shows that no price was rolled for goods the player does not have.
            EXPECT_EQ(s.console().random().seed(), seedBefore(0));
        } else {
            EXPECT_EQ(s.rowTrimmed(1), std::string(c.offer) + " 0 MK");
            s.press(Session::charKey('k'));
            s.run(0);
            EXPECT_EQ(s.rowTrimmed(1), std::string(c.pawned) + " 0 MK:sta");
            // Plays the pause out, so the counts below also include kinds that are taken only
            // after it.
            s.run(pauseSeconds(5));
        }
        EXPECT_EQ(p.condoms, c.condomsLeft);
        EXPECT_EQ(p.kossuBottles, c.kossuLeft);
        EXPECT_EQ(p.powderBags, c.powderLeft);
        // Still the starting 50 in each case, as the price is 0 wherever a sale goes through.
        EXPECT_EQ(p.money, 50);
    }
}

// Covers the twelve kinds whose offer row is not compared in the tests above.
TEST(PawnOffers, EveryKindShowsItsOfferText) {
    struct Case {
        const char* keyword;
        i16 PlayerState::*counter;
        const char* offer;
    } cases[] = {
        {"ky", &PlayerState::pens, "Antaisitko sen "},
        {"dis", &PlayerState::disks, "Antaisitko sen "},
        {"puuk", &PlayerState::knives, "Antaisin puukosta "},
        {"ha", &PlayerState::hashJoints, "Antaisin hassixesta "},
        {"ka", &PlayerState::beerBottles, "Antaisin kaljasta "},
        {"tu", &PlayerState::cigarettePacks, "Antaisin Tupakasta yms."},
        {"ro", &PlayerState::toolKits, "Antaisin kulma avaimesta yms."},
        {"hen", &PlayerState::idCards, "Antaisin henkkarista"},
        {"nall", &PlayerState::pistolCaps, "Antaisin nalleista"},
        {"jo", &PlayerState::wires, "Antaisin johdoista"},
        {"patt", &PlayerState::batteries, "Antaisin pattereista"},
        {"pa", &PlayerState::firecrackers, "Antaisin papateist"},
    };
    for (const Case& c : cases) {
        Session s;
        s.state().*c.counter = 1;
        s.start(pawnshopMenu);
        s.console().random().setSeed(seedBefore(0));
        s.send(c.keyword);
        // Offer texts that end in a blank give two blanks before the price, as in "Antaisin
        // puukosta  0 MK"; the others give one.
        EXPECT_EQ(s.rowTrimmed(1), std::string(c.offer) + " 0 MK") << c.keyword;
    }
}

}  // namespace
}  // namespace vorskala::test
