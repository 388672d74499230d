// What the gang trades: the wrong powder, the three drugs and the bank-card
// information.
#include <gtest/gtest.h>

#include "harness/session.h"
#include "places/bus_station/bus_station.h"

namespace vorskala::test {
namespace {

const char* const kYardTitle = "     █ Olet pihalla minne menet   █";
const char* const kRefusal = "sul ei oo tarpeex rahaa";

bool atYard(const Session& s) { return s.rowTrimmed(3) == kYardTitle; }

// A session at the gang's question menu, after `question`.
void ask(Session& s, const char* question) {
    s.start(busStop);
    s.enter("kysy");
    s.enter(question);
}

// ---- powder ----

TEST(GangPowder, PurchaseMarksTheWrongPowderWhateverWasHeld) {
    for (i16 held : {i16{2}, i16{0}, i16{-1}, i16{1}}) {
        Session s;
        s.state().money = 300;
        s.state().powderBags = held;
        ask(s, "ruut");
        EXPECT_EQ(s.rowTrimmed(1), "AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK");
        EXPECT_EQ(s.rowTrimmed(2), "HALUUX SÄ OSTAA?");
        EXPECT_EQ(s.rowTrimmed(3), "k = kyllä");
        EXPECT_EQ(s.rowTrimmed(4), "e = ei");
        EXPECT_EQ(s.rowTrimmed(5), ":");
        s.send("k");
        EXPECT_EQ(s.rowTrimmed(1), "ostat ruutia 1000grammaa") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "");
        EXPECT_EQ(s.state().money, 0);
        EXPECT_EQ(s.state().powderBags, -1) << "held " << held;
        s.run(4.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
    }
}

TEST(GangPowder, TooLittleMoneyChangesNothing) {
    Session s;
    s.state().money = 299;
    s.state().powderBags = 2;
    ask(s, "ruut");
    s.send("k");
    EXPECT_EQ(s.rowTrimmed(1), kRefusal) << "printed on the cleared screen\n" << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().money, 299);
    EXPECT_EQ(s.state().powderBags, 2);
}

TEST(GangPowder, OtherAnswers) {
    Session s;
    s.state().money = 400;
    ask(s, "ruut");
    s.enter("K");
    EXPECT_EQ(s.rowTrimmed(1), "AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK");
    EXPECT_EQ(s.rowTrimmed(5), ":");
    s.enter("e");
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().money, 400);
    EXPECT_EQ(s.state().powderBags, 0);
}

// ---- the drug menu ----

TEST(GangDrugs, Menu) {
    Session s;
    ask(s, "huume");
    EXPECT_EQ(s.rowTrimmed(1), "hän kysyy mit huumetta haluut?");
    EXPECT_EQ(s.rowTrimmed(2), "lsd = lsd:tä");
    EXPECT_EQ(s.rowTrimmed(3), "her = heroiiniia");
    EXPECT_EQ(s.rowTrimmed(4), "has = hassista");
    EXPECT_EQ(s.rowTrimmed(5), "pois = alkuun");
    EXPECT_EQ(s.rowTrimmed(6), ":");
    s.enter("Has");
    EXPECT_EQ(s.rowTrimmed(6), ":") << "redrawn";
    s.enter("pois");
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().money, 50);
}

// Hashish clears before its money test; heroin and LSD refuse below the menu.
TEST(GangDrugs, RefusalsAndWhereTheyShow) {
    const struct {
        const char* drug;
        i16 money;
        int refusalRow;
    } cases[] = {
        {"has", 9, 1},
        {"her", 29, 7},
        {"lsd", 49, 7},
    };
    for (const auto& c : cases) {
        Session s;
        s.state().money = c.money;
        ask(s, "huume");
        s.send(c.drug);
        EXPECT_EQ(s.rowTrimmed(c.refusalRow), kRefusal) << c.drug << "\n" << s.screenDump();
        if (c.refusalRow == 7) {
            EXPECT_EQ(s.rowTrimmed(1), "hän kysyy mit huumetta haluut?");
            EXPECT_EQ(s.rowTrimmed(6), std::string(":") + c.drug);
        }
        s.settle();
        EXPECT_TRUE(atYard(s));
        EXPECT_EQ(s.state().money, c.money);
    }
}

// "ota" and "kay" are asked again below after any other answer, without a
// second charge.
TEST(GangDrugs, ChoiceRepeatsBelowWithoutASecondCharge) {
    const struct {
        const char* drug;
        i16 price;
        const char* use;
        int firstRow;  // the question's first row: hashish clears, heroin prints below the menu
    } cases[] = {
        {"has", 10, "kay = käytä hassis", 1},
        {"her", 30, "kay = käytä heroiini", 7},
    };
    for (const auto& c : cases) {
        Session s;
        s.state().money = 100;
        ask(s, "huume");
        s.enter(c.drug);
        EXPECT_EQ(s.state().money, 100 - c.price);
        s.enter("x");
        s.enter("Ota");
        for (int pass = 0; pass < 3; ++pass) {
            int r = c.firstRow + 3 * pass;
            EXPECT_EQ(s.rowTrimmed(r), "ota = ota mukaan") << c.drug << " pass " << pass << "\n" << s.screenDump();
            EXPECT_EQ(s.rowTrimmed(r + 1), c.use);
        }
        EXPECT_EQ(s.rowTrimmed(c.firstRow + 2), ":x");
        EXPECT_EQ(s.rowTrimmed(c.firstRow + 5), ":Ota");
        EXPECT_EQ(s.rowTrimmed(c.firstRow + 8), ":");
        s.enter("ota");
        EXPECT_TRUE(atYard(s));
        EXPECT_EQ(s.state().money, 100 - c.price) << c.drug;
    }
}

TEST(GangDrugs, TakingAlong) {
    const struct {
        const char* drug;
        i16 PlayerState::*field;
        std::vector<std::string> lines;
        double pause;
    } cases[] = {
        {"has", &PlayerState::hashJoints,
         {"muistit lukeneesi myös jostain lehdestä", "että jos käyttää huumetta niin sitä",
          "tarvii 29sekunnin välein muuten kuolee"},
         15},
        {"her", &PlayerState::heroinBags,
         {"Otat heroiinin mukaan ja lähdet takisin", "muistit lukeneesi myös jostain lehdestä",
          "että jos käyttää huumetta niin sitä", "tarvii 59sekunnin välein muuten kuolee"},
         17},
    };
    for (const auto& c : cases) {
        Session s;
        s.state().money = 30;
        s.state().*c.field = 2;
        ask(s, "huume");
        s.enter(c.drug);
        s.send("ota");
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(s.rowTrimmed(static_cast<int>(i) + 1), c.lines[i]) << c.drug << "\n" << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(static_cast<int>(c.lines.size()) + 1), "") << "the screen was cleared";
        EXPECT_EQ(s.state().*c.field, 3);
        s.run(c.pause - 0.1);
        EXPECT_FALSE(atYard(s)) << c.drug;
        s.settle();
        EXPECT_TRUE(atYard(s)) << c.drug;
        EXPECT_EQ(s.state().hashTimerCount + s.state().heroinTimerCount, 0) << "no countdown starts here";
        EXPECT_EQ(s.console().traps().timerState(), Traps::State::off);
    }
}

TEST(GangDrugs, SmokingHereLosesTheMoneyAndTheJoint) {
    Session s;
    s.state().money = 10;
    ask(s, "huume");
    s.enter("has");
    s.send("kay");
    const char* lines[] = {
        "Poltat hassista mutta juuri kun", "olet sytyttämässä hassista niin", "Jengin leaderi huuttaa että",
        "ÄLÄ POLTA TÄÄLLÄ VAI YRITÄX",      "SÄ ILMIN ANTAA MEIJÄT?",          "Hän ottaa hassixen takaisin ja",
        "sinä lähet menemään sieltä.",
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.rowTrimmed(i + 1), lines[i]) << s.screenDump();
    s.run(15.9);
    EXPECT_FALSE(atYard(s));
    s.settle();
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.state().hashJoints, 0);
}

TEST(GangDrugs, Lsd) {
    Session s;
    s.state().money = 50;
    ask(s, "huume");
    s.send("lsd");
    EXPECT_EQ(s.rowTrimmed(1), "Alat nähdä näkö harhoja ja samassa kaadut maahan") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "Heräät 9 tunnin päästä pihaltasi hakattuna!");
    EXPECT_EQ(s.rowTrimmed(3), "");
    EXPECT_EQ(s.state().money, 0);
    s.run(8.9);
    EXPECT_FALSE(atYard(s));
    s.settle();
    EXPECT_TRUE(atYard(s));
}

// A dirty needle: 35 seconds later the timed death comes, wherever the player
// is; the dose counters are not touched.
TEST(GangDrugs, HeroinUsedHereArmsTheTimedDeath) {
    Session s;
    s.state().money = 30;
    s.state().playerName = "Matti";
    ask(s, "huume");
    s.enter("her");
    double used = s.now();
    s.send("kay");
    EXPECT_EQ(s.rowTrimmed(1), "Käytät heroiinin ja saat likaisen neulan") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "Ja saat aidsin sinulla on 35s aikaa elää!!");
    EXPECT_EQ(s.console().traps().timerState(), Traps::State::on);
    s.settle();
    EXPECT_TRUE(atYard(s));
    EXPECT_NEAR(s.now() - used, 9.0, 0.1);
    s.enter("dös");
    s.enter("kysy");
    s.run(30);  // past the 35 seconds, sitting at the question prompt
    EXPECT_EQ(s.rowTrimmed(1), "jengi kysyy mit sä oikeen haluut tietää") << "nothing happens before Enter";
    s.send("ruut");
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!") << s.screenDump();
    s.settle();
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.state().heroinBags, 0);
    EXPECT_EQ(s.state().heroinTimerCount, 0);
}

// ---- the bank-card information ----

TEST(GangInfo, OffersOnlyWhatIsHeld) {
    const struct {
        i16 beer, kossu, cigarettes;
        std::vector<std::string> offers;
    } cases[] = {
        {0, 0, 0, {}},
        {1, 0, 0, {"ka = anna heille kalja pullo"}},
        {0, 2, 0, {"ko = anna heille kossu pullo"}},
        {0, 0, 1, {"t = anna heille tupakkaa"}},
        {3, 1, 2, {"ka = anna heille kalja pullo", "ko = anna heille kossu pullo", "t = anna heille tupakkaa"}},
        {-1, -1, -1, {}},
    };
    for (const auto& c : cases) {
        Session s;
        s.state().beerBottles = c.beer;
        s.state().kossuBottles = c.kossu;
        s.state().cigarettePacks = c.cigarettes;
        ask(s, "mu");
        std::vector<std::string> expected = {"Mitä annat siitä tiedosta ?"};
        expected.insert(expected.end(), c.offers.begin(), c.offers.end());
        expected.insert(expected.end(), {"r = rahaa", "pois = alkuun", ":"});
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(s.rowTrimmed(static_cast<int>(i) + 1), expected[i]) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(static_cast<int>(expected.size()) + 1), "");
    }
}

// No test: 10 marks go even from a player who has less.
TEST(GangInfo, MoneyIsTakenWithoutATest) {
    for (i16 money : {i16{50}, i16{3}, i16{-5}}) {
        Session s;
        s.state().money = money;
        ask(s, "mu");
        s.send("r");
        EXPECT_EQ(s.row(1), "Tarjoat rahaa heille ja he sanovat että: " + std::string(39, ' ')) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "Me emme tee rahalla mitään ja ottavat kuitenkin 10mk");
        EXPECT_EQ(s.state().money, money - 10);
        s.run(8.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
    }
}

// One bottle of each kind held goes, whichever keyword was typed, and the
// offer works even when its line was not shown.
TEST(GangInfo, DrinkTakesOneBottleOfEachKind) {
    const struct {
        const char* typed;
        i16 beer, kossu;
        i16 beerAfter, kossuAfter;
    } cases[] = {
        {"ko", 1, 0, 0, 0}, {"ka", 1, 1, 0, 0}, {"ka", 0, 3, 0, 2},
        {"ko", 4, 2, 3, 1}, {"ka", 0, 0, 0, 0}, {"ko", -2, -1, -2, -1},
    };
    for (const auto& c : cases) {
        Session s;
        s.state().beerBottles = c.beer;
        s.state().kossuBottles = c.kossu;
        ask(s, "mu");
        s.send(c.typed);
        EXPECT_EQ(s.rowTrimmed(1), "Karmo jengin leaderi tulee ihan känniin 1 pullosta!!!!") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "ja kertoo koodin SE ON 1 SIT PAINAT ENTERII JA SIT");
        EXPECT_EQ(s.rowTrimmed(3), "2 JA PAINAT ENTERII JA SIT 3 JA PAINAT ENTERII");
        EXPECT_EQ(s.rowTrimmed(4), "JA SIT 4 JA PAINAT ENTERII SE ON SE NUMBA");
        EXPECT_EQ(s.state().beerBottles, c.beerAfter) << c.typed << " " << c.beer << "/" << c.kossu;
        EXPECT_EQ(s.state().kossuBottles, c.kossuAfter) << c.typed << " " << c.beer << "/" << c.kossu;
        s.run(19.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
        EXPECT_EQ(s.state().money, 50);
    }
}

TEST(GangInfo, CigarettesAreAllHandedOverForTheTrueHint) {
    for (i16 packs : {i16{0}, i16{3}, i16{-2}}) {
        Session s;
        s.state().cigarettePacks = packs;
        ask(s, "mu");
        s.send("t");
        EXPECT_EQ(s.rowTrimmed(1), "Annat heille tupakkaa ja sitten...") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "Jengi kertoo että he ovat tallentaneet mummon");
        EXPECT_EQ(s.rowTrimmed(3), "pankkikortin numeron koulun tietokoneeseen.");
        EXPECT_EQ(s.rowTrimmed(4), "He myös kertovat että mummo käyttää pankkinumeronaan");
        EXPECT_EQ(s.rowTrimmed(5), "Syntymä päiväänsä ja se on merkitty hakasulkuihin!");
        EXPECT_EQ(s.state().cigarettePacks, 0);
        s.run(19.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
    }
}

TEST(GangInfo, OtherAnswers) {
    Session s;
    s.state().beerBottles = 1;
    ask(s, "mu");
    s.enter("ka ");
    EXPECT_EQ(s.rowTrimmed(1), "Mitä annat siitä tiedosta ?");
    EXPECT_EQ(s.rowTrimmed(5), ":") << "redrawn";
    s.enter("pois");
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().beerBottles, 1);
    EXPECT_EQ(s.state().money, 50);
}

}  // namespace
}  // namespace vorskala::test
