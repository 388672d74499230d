/*
 * Checks the bus ride into the city and the hub screen it leads to. A case seeds a Session's
 * state, starts it at cityArrival or cityHub, types keywords where needed, then compares screen
 * rows and state with what is expected. The state is set before start, because the scene's first
 * screen already depends on it. Separate cases get their own Session, so money, lives and drugs do
 * not carry over.
 */
#include <gtest/gtest.h>

#include "city_screens.h"
#include "places/city/city.h"

namespace vorskala::test {
namespace {

// State before and after the trip; rides picks which screen has to follow. The after values are
// compared in both branches, so a refusal has to leave the state alone.
struct FareCase {
    const char* name;
    i16 tickets, money;
    i16 ticketsAfter, moneyAfter;
    bool rides;
};

class Fare : public ::testing::TestWithParam<FareCase> {};

TEST_P(Fare, TakesATicketFirstElseEightMarks) {
    const FareCase& f = GetParam();
    Session s;
    s.state().busTickets = f.tickets;
    s.state().money = f.money;
    s.start(cityArrival);
    if (f.rides) {
        EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    } else {
        EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
        s.settle();
        EXPECT_TRUE(showsYard(s)) << s.screenDump();
    }
    EXPECT_EQ(s.state().busTickets, f.ticketsAfter);
    EXPECT_EQ(s.state().money, f.moneyAfter);
}

// A ticket goes before money is touched: 2 tickets and 50 marks become 1 and 50. Without a ticket,
// 8 marks is just enough and leaves 0, while 7 marks or a debt of -3 is refused and stays as it
// was.
INSTANTIATE_TEST_SUITE_P(City, Fare,
                         ::testing::Values(FareCase{"ticketAndNoMoney", 1, 0, 0, 0, true},
                                           FareCase{"ticketKeepsTheMoney", 2, 50, 1, 50, true},
                                           FareCase{"exactlyEightMarks", 0, 8, 0, 0, true},
                                           FareCase{"sevenMarks", 0, 7, 0, 7, false},
                                           FareCase{"inDebt", 0, -3, 0, -3, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CityHub, TheBoxWithLivesMoneyAndThePromptInItsGap) {
    Session s;
    s.state().lives = 3;
    s.state().money = -12;
    s.start(cityHub);
    // Indexed by r - 1 for screen row r. The nullptr skips row 2, a solid edge compared with
    // blocks(54) below: 52 characters of text plus a block at either end.
    const char* rows[] = {
        "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█",
        nullptr,
        "█peli = pelikaani                   █:        █",
        "█band = Suomen Bandidosin päämaja   ████████████",
        "█psy  = Psycho militaristi          █ 3 Elämää█",
        "█ i   = info                        █-12 MK  █",
        "█pois = ALKUUN                      ████████████",
    };
    for (int r = 1; r <= 7; ++r) {
        if (rows[r - 1]) {
            EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << "row " << r << "\n" << s.screenDump();
        }
    }
    EXPECT_EQ(s.rowTrimmed(2), blocks(54));
    EXPECT_EQ(s.rowTrimmed(8), blocks(37));
    EXPECT_EQ(s.rowTrimmed(9), "");
    EXPECT_EQ(s.cursorRow(), 3);
    // The colon stands at column 38 of row 3, inside the right-hand box, and typing starts two
    // columns after it.
    EXPECT_EQ(s.cursorCol(), 40);
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.cell(r, 1).attr.fg, 9) << "row " << r;
    EXPECT_EQ(s.cell(3, 38).attr.fg, 9);
}

TEST(CityHub, TheDenLineShowsOnlyWithDrugs) {
    // Heroin alone and hash alone are tried in turn, since either must bring up the extra line. It
    // takes row 7 and pushes pois and the bottom edge one row down.
    for (auto [heroin, hash] : {std::pair<i16, i16>{1, 0}, {0, 2}}) {
        Session s;
        s.state().heroinBags = heroin;
        s.state().hashJoints = hash;
        s.start(cityHub);
        EXPECT_EQ(s.rowTrimmed(7), "█rau = rautatien torille            ████████") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(8), "█pois = ALKUUN                      ████████████");
        EXPECT_EQ(s.rowTrimmed(9), blocks(37));
    }
}

TEST(CityHub, ColourNineStaysInTheScenesReachedFromIt) {
    Session s;
    s.start(cityHub);
    s.enter("band");
    EXPECT_EQ(s.rowTrimmed(1), "näet kilven jossa lukee trespassers will be SHOT");
    EXPECT_EQ(s.cell(1, 1).attr.fg, 9);
    EXPECT_EQ(s.cell(7, 1).attr.fg, 9);  // the prompt and the echo too
}

struct Way {
    const char* typed;
    const char* firstRow;  // of the screen that follows
};

TEST(CityHub, KeywordsLeadOnAnythingElseRedrawsTheHub) {
    // The last three show that matching is exact: a capital letter, a leading space or an empty
    // answer is no keyword.
    const Way ways[] = {
        {"rau", "Menet huumeitten käyttö paikkaan"},
        {"band", "näet kilven jossa lukee trespassers will be SHOT"},
        {"psy", "Menet psychon taloon ja näet"},
        {"peli", "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?"},
        {"Band", "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█"},
        {" psy", "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█"},
        {"", "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█"},
    };
    for (const Way& w : ways) {
        Session s;
        s.start(cityHub);
        s.enter(w.typed);
        EXPECT_EQ(s.rowTrimmed(1), w.firstRow) << "typed '" << w.typed << "'\n" << s.screenDump();
        EXPECT_TRUE(s.waitingForInput());
    }
}

TEST(CityHub, PoisGoesHomeForNothing) {
    Session s;
    s.start(cityHub);
    s.enter("pois");
    EXPECT_TRUE(showsYard(s)) << s.screenDump();
    EXPECT_EQ(s.state().money, 50);
}

TEST(CityHub, TheInventoryReturnsToTheHub) {
    Session s;
    s.state().heroinBags = 2;
    s.start(cityHub);
    s.send("i");
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(10), " 2 pussia heroiinia");
    holdsFor(s, 20);
    EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    EXPECT_EQ(s.state().heroinBags, 2);
    EXPECT_EQ(s.state().money, 50);
}

// The limit here lies below zero: 0 lives still plays on and -1 brings the gravestone. The bandit
// fight is stricter and kills the player below 1.
TEST(CityHub, NegativeLivesEndTheGameZeroDoesNot) {
    Session alive;
    alive.state().lives = 0;
    alive.start(cityHub);
    EXPECT_TRUE(showsCityHub(alive)) << alive.screenDump();

    Session dead;
    dead.state().lives = -1;
    dead.start(cityHub);
    EXPECT_TRUE(showsGravestone(dead)) << dead.screenDump();
}

}  // namespace
}  // namespace vorskala::test
