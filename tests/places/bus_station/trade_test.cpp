// What the gang trades: the wrong powder, the three drugs and the bank-card
// information.
#include <vector>

#include "station_session.h"

namespace vorskala::test {
namespace {

// The gang uses the same line for the powder and for all three drugs. What differs is the row it
// appears on.
const char* const kRefusal = "sul ei oo tarpeex rahaa";

// A session at the gang's question menu, after `question`.
void ask(Session& s, const char* question) {
    // Set money and goods before calling this: the last line typed may already draw a screen that
    // depends on them, as the list of offers does.
    s.start(busStop);
    s.enter("kysy");
    s.enter(question);
}

// ---- powder ----

TEST(GangPowder, PurchaseMarksTheWrongPowderWhateverWasHeld) {
    // Two bags, none, the wrong powder already held and one bag all end at -1. The purchase
    // overwrites the count instead of adding to it, so good powder is lost too.
    for (i16 held : {i16{2}, i16{0}, i16{-1}, i16{1}}) {
        SCOPED_TRACE(held);
        Session s;
        // Exactly the price, which must be enough. The next test has one mark less and is refused.
        s.state().money = 300;
        s.state().powderBags = held;
        ask(s, "ruut");
        expectRows(s, 1, {"AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK", "HALUUX SÄ OSTAA?", "k = kyllä", "e = ei", ":"});
        s.send("k");
        expectRows(s, 1, {"ostat ruutia 1000grammaa"});
        EXPECT_EQ(s.state().money, 0);
        // The bomb tests start from this value to make the powder explode.
        EXPECT_EQ(s.state().powderBags, -1);
        expectPauseThenYard(s, 5);
    }
}

TEST(GangPowder, TooLittleMoneyChangesNothing) {
    Session s;
    s.state().money = 299;
    s.state().powderBags = 2;
    ask(s, "ruut");
    s.send("k");
    expectRows(s, 1, {kRefusal});  // on the cleared screen
    expectPauseThenYard(s, 5);
    EXPECT_EQ(s.state().money, 299);
    EXPECT_EQ(s.state().powderBags, 2);
}

TEST(GangPowder, OtherAnswers) {
    Session s;
    // More than the price, so it is the answer alone that prevents the purchase.
    s.state().money = 400;
    ask(s, "ruut");
    // A capital K is not a yes. It brings the same question back on a cleared screen, and nothing
    // is charged.
    s.enter("K");
    expectRows(s, 1, {"AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK", "HALUUX SÄ OSTAA?", "k = kyllä", "e = ei", ":"});
    s.enter("e");
    EXPECT_TRUE(yardShown(s));
    EXPECT_EQ(s.state().money, 400);
    EXPECT_EQ(s.state().powderBags, 0);
}

// ---- the drug menu ----

TEST(GangDrugs, Menu) {
    Session s;
    ask(s, "huume");
    expectRows(s, 1, {"hän kysyy mit huumetta haluut?", "lsd = lsd:tä", "her = heroiiniia", "has = hassista",
                      "pois = alkuun", ":"});
    s.enter("Has");
    EXPECT_EQ(s.rowTrimmed(6), ":") << "redrawn";
    s.enter("pois");
    EXPECT_TRUE(yardShown(s));
    // The money of a new session, so looking at the menu costs nothing.
    EXPECT_EQ(s.state().money, 50);
}

// Hashish clears before its money test; heroin and LSD refuse below the menu.
TEST(GangDrugs, RefusalsAndWhereTheyShow) {
    const struct {
        const char* drug;
        // One mark below each price: 10 for hashish, 30 for heroin and 50 for LSD.
        i16 money;
        int refusalRow;
    } cases[] = {
        {"has", 9, 1},
        {"her", 29, 7},
        {"lsd", 49, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drug);
        Session s;
        s.state().money = c.money;
        ask(s, "huume");
        s.send(c.drug);
        expectRows(s, c.refusalRow, {kRefusal});
        // The menu fills rows 1 to 6, so a refusal on row 7 means the screen was not cleared. The
        // prompt then still shows the word typed, for example ":her".
        if (c.refusalRow == 7) {
            EXPECT_EQ(s.rowTrimmed(1), "hän kysyy mit huumetta haluut?");
            EXPECT_EQ(s.rowTrimmed(6), std::string(":") + c.drug);
        }
        expectPauseThenYard(s, 5);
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
        int firstRow;  // hashish clears; heroin asks below the menu
    } cases[] = {
        {"has", 10, "kay = käytä hassis", 1},
        {"her", 30, "kay = käytä heroiini", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drug);
        Session s;
        s.state().money = 100;
        ask(s, "huume");
        s.enter(c.drug);
        // The charge falls when the drug is named, before the player chooses what to do with it:
        // 100 marks become 90 for hashish or 70 for heroin.
        EXPECT_EQ(s.state().money, 100 - c.price);
        s.enter("x");
        s.enter("Ota");
        // Three rounds of three rows each, the last still waiting for an answer. They take rows 1
        // to 9 for hashish and rows 7 to 15 for heroin.
        expectRows(s, c.firstRow, {"ota = ota mukaan", c.use, ":x", "ota = ota mukaan", c.use, ":Ota",
                                   "ota = ota mukaan", c.use, ":"});
        s.enter("ota");
        EXPECT_TRUE(yardShown(s));
        EXPECT_EQ(s.state().money, 100 - c.price);
    }
}

TEST(GangDrugs, TakingAlong) {
    const struct {
        const char* drug;
        // A pointer to the counter lets one loop check either stash.
        i16 PlayerState::*stash;
        std::vector<std::string_view> lines;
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
        SCOPED_TRACE(c.drug);
        Session s;
        s.state().money = 30;
        // Starting from 2 shows that one is added to what is held, where a plain set to 1 would
        // also pass from 0.
        s.state().*c.stash = 2;
        ask(s, "huume");
        s.enter(c.drug);
        s.send("ota");
        expectRows(s, 1, c.lines);
        EXPECT_EQ(s.state().*c.stash, 3);
        expectPauseThenYard(s, c.pause);
        // The text warns of 29 or 59 seconds, but carrying the drug starts nothing: both dose
        // counters stay at zero and the timer stays off.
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
    expectRows(s, 1, {"Poltat hassista mutta juuri kun", "olet sytyttämässä hassista niin", "Jengin leaderi huuttaa että",
                      "ÄLÄ POLTA TÄÄLLÄ VAI YRITÄX", "SÄ ILMIN ANTAA MEIJÄT?", "Hän ottaa hassixen takaisin ja",
                      "sinä lähet menemään sieltä."});
    expectPauseThenYard(s, 16);
    // The 10 marks were paid when "has" was typed, and smoking brings no refund. The joint never
    // reaches the stash.
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.state().hashJoints, 0);
}

TEST(GangDrugs, Lsd) {
    Session s;
    s.state().money = 50;
    ask(s, "huume");
    // LSD asks no further question. The word alone buys and uses it, and the 50 marks are gone
    // before the pause begins.
    s.send("lsd");
    expectRows(s, 1, {"Alat nähdä näkö harhoja ja samassa kaadut maahan", "Heräät 9 tunnin päästä pihaltasi hakattuna!"});
    EXPECT_EQ(s.state().money, 0);
    expectPauseThenYard(s, 9);
}

// A dirty needle: 35 seconds later the timed death comes, wherever the player
// is; the dose counters are not touched.
TEST(GangDrugs, HeroinUsedHereArmsTheTimedDeath) {
    Session s;
    s.state().money = 30;
    s.state().playerName = "Matti";
    ask(s, "huume");
    s.enter("her");
    s.send("kay");
    expectRows(s, 1, {"Käytät heroiinin ja saat likaisen neulan", "Ja saat aidsin sinulla on 35s aikaa elää!!"});
    // The trap is already on while the message shows, so the pause of 9 seconds counts towards the
    // 35.
    EXPECT_EQ(s.console().traps().timerState(), Traps::State::on);
    expectPauseThenYard(s, 9);
    s.enter("dös");
    s.enter("kysy");
    // The 9 seconds of the pause and these 30 make 39, so the time is up while the prompt still
    // waits.
    s.run(30);  // past the 35 seconds, sitting at the question prompt
    EXPECT_EQ(s.rowTrimmed(1), "jengi kysyy mit sä oikeen haluut tietää") << "nothing happens before Enter";
    // "ruut" would open the powder offer, but the pending death runs first and the typed word has
    // no effect.
    s.send("ruut");
    EXPECT_EQ(s.rowTrimmed(1), "Matti  Kuoli AIDS:IIN!!!!") << s.screenDump();
    s.settle();
    EXPECT_TRUE(s.ended());
    // Heroin used on the spot is not added to the bags.
    EXPECT_EQ(s.state().heroinBags, 0);
    EXPECT_EQ(s.state().heroinTimerCount, 0);
}

// ---- the bank-card information ----

TEST(GangInfo, OffersOnlyWhatIsHeld) {
    const struct {
        // A negative count hides the offer just as zero does.
        i16 beer, kossu, cigarettes;
        std::vector<std::string_view> offers;
    } cases[] = {
        {0, 0, 0, {}},
        {1, 0, 0, {"ka = anna heille kalja pullo"}},
        {0, 2, 0, {"ko = anna heille kossu pullo"}},
        {0, 0, 1, {"t = anna heille tupakkaa"}},
        {3, 1, 2, {"ka = anna heille kalja pullo", "ko = anna heille kossu pullo", "t = anna heille tupakkaa"}},
        {-1, -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beer << "/" << c.kossu << "/" << c.cigarettes);
        Session s;
        s.state().beerBottles = c.beer;
        s.state().kossuBottles = c.kossu;
        s.state().cigarettePacks = c.cigarettes;
        ask(s, "mu");
        // Offers stand between the question and the two fixed choices, so the prompt moves with
        // them: on row 4 with nothing to give, on row 7 with all three.
        std::vector<std::string_view> expected = {"Mitä annat siitä tiedosta ?"};
        expected.insert(expected.end(), c.offers.begin(), c.offers.end());
        expected.insert(expected.end(), {"r = rahaa", "pois = alkuun", ":"});
        expectRows(s, 1, expected);
    }
}

// No test: 10 marks go even from a player who has less.
TEST(GangInfo, MoneyIsTakenWithoutATest) {
    // The results are 40, -7 and -15: the money may go below zero or further down from there.
    for (i16 money : {i16{50}, i16{3}, i16{-5}}) {
        SCOPED_TRACE(money);
        Session s;
        s.state().money = money;
        ask(s, "mu");
        s.send("r");
        // The untrimmed row is 41 characters of text and 39 blanks, 80 columns in all, and the
        // gang's reply begins on row 2.
        EXPECT_EQ(s.row(1), "Tarjoat rahaa heille ja he sanovat että: " + std::string(39, ' '));
        expectRows(s, 2, {"Me emme tee rahalla mitään ja ottavat kuitenkin 10mk"});
        EXPECT_EQ(s.state().money, money - 10);
        expectPauseThenYard(s, 9);
    }
}

// One bottle of each kind held goes, whichever keyword was typed, and the
// offer works even when its line was not shown.
TEST(GangInfo, DrinkTakesOneBottleOfEachKind) {
    // "ko" with one beer and no kossu takes the beer, and with 4 and 2 it leaves 3 and 1. Counts
    // at or below zero stay as they are, so -2 and -1 do not sink further, yet the hint is given.
    const struct {
        const char* typed;
        i16 beer, kossu;
        i16 beerAfter, kossuAfter;
    } cases[] = {
        {"ko", 1, 0, 0, 0}, {"ka", 1, 1, 0, 0}, {"ka", 0, 3, 0, 2},
        {"ko", 4, 2, 3, 1}, {"ka", 0, 0, 0, 0}, {"ko", -2, -1, -2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.beer << "/" << c.kossu);
        Session s;
        s.state().beerBottles = c.beer;
        s.state().kossuBottles = c.kossu;
        ask(s, "mu");
        s.send(c.typed);
        expectRows(s, 1, {"Karmo jengin leaderi tulee ihan känniin 1 pullosta!!!!",
                          "ja kertoo koodin SE ON 1 SIT PAINAT ENTERII JA SIT",
                          "2 JA PAINAT ENTERII JA SIT 3 JA PAINAT ENTERII", "JA SIT 4 JA PAINAT ENTERII SE ON SE NUMBA"});
        EXPECT_EQ(s.state().beerBottles, c.beerAfter);
        EXPECT_EQ(s.state().kossuBottles, c.kossuAfter);
        expectPauseThenYard(s, 20);
        // Still the starting sum, so the drinks are the whole price.
        EXPECT_EQ(s.state().money, 50);
    }
}

TEST(GangInfo, CigarettesAreAllHandedOverForTheTrueHint) {
    // The packs are set to zero, not counted down, so 3 and -2 both end at 0. Holding none does
    // not stop the hint either.
    for (i16 packs : {i16{0}, i16{3}, i16{-2}}) {
        SCOPED_TRACE(packs);
        Session s;
        s.state().cigarettePacks = packs;
        ask(s, "mu");
        s.send("t");
        expectRows(s, 1, {"Annat heille tupakkaa ja sitten...", "Jengi kertoo että he ovat tallentaneet mummon",
                          "pankkikortin numeron koulun tietokoneeseen.",
                          "He myös kertovat että mummo käyttää pankkinumeronaan",
                          "Syntymä päiväänsä ja se on merkitty hakasulkuihin!"});
        EXPECT_EQ(s.state().cigarettePacks, 0);
        expectPauseThenYard(s, 20);
    }
}

TEST(GangInfo, OtherAnswers) {
    Session s;
    s.state().beerBottles = 1;
    ask(s, "mu");
    s.enter("ka ");
    EXPECT_EQ(s.rowTrimmed(1), "Mitä annat siitä tiedosta ?");
    // The one beer adds its offer line, which puts the prompt on row 5. The trailing blank kept
    // "ka " from matching, so the bottle is still there at the end.
    EXPECT_EQ(s.rowTrimmed(5), ":") << "redrawn";
    s.enter("pois");
    EXPECT_TRUE(yardShown(s));
    EXPECT_EQ(s.state().beerBottles, 1);
    EXPECT_EQ(s.state().money, 50);
}

}  // namespace
}  // namespace vorskala::test
