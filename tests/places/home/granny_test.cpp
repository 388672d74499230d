/*
 * Checks the neighbour's house, whose text depends on whether the card was taken and on the
 * bottles carried. The screen hides some lines once the card is gone, but the keywords behind them
 * still work, and several tests rely on that. Taking the card feeds the cash machine, and losing
 * it there allows another one to be taken. Returning the wallet costs lives and offering alcohol
 * ends the game, so tests follow those answers through to the yard or the end.
 */
#include "home_test_support.h"

namespace vorskala::test {
namespace {

using GrannyTest = HomeTest;

// Kept apart from the two menus because it can follow either of them, just above the prompt.
const std::string kOffer = "ta = mene tarjoamaan MUMMOLLE ALKOHOLIA";

const std::vector<std::string> kBeforeCard = {
    "Menet naapurin mummon luo ja näet",
    "että ovi on auki",
    "Tuulikaapin lattialla on lompakko",
    "siinä ei ole yhtään rahaa vaan kuitteja ja",
    "PANKKIKORTTI",
    "pois = alkuun",
    "ota = ota pankkikortti",
    "vie = vie mummolle hänen lompakkonsa",
};
const std::vector<std::string> kAfterCard = {
    "Menet naapurin mummon luo ja näet",
    "että ovi on auki",
    "mitä teet?",
    "pois = alkuun",
};

// Builds an expected screen by appending rows in argument order. The lines come in by value, so
// the shared menu constants stay unchanged between cases.
template <typename... Extra>
std::vector<std::string> screen(std::vector<std::string> lines, Extra... extra) {
    (lines.push_back(extra), ...);
    return lines;
}

// One state at the door and the rows it must show. A trailing empty row in expected also checks
// that nothing is printed below the prompt.
struct VisitCase {
    const char* name;
    i16 cardTaken, beer, kossu;
    std::vector<std::string> expected;
};

class GrannyVisitTest : public HomeTest, public ::testing::WithParamInterface<VisitCase> {};

// Beer always brings the offer line; vodka alone only once the card is taken.
TEST_P(GrannyVisitTest, LinesShown) {
    const VisitCase& v = GetParam();
    state().grannyCardTaken = v.cardTaken;
    state().beerBottles = v.beer;
    state().kossuBottles = v.kossu;
    startAtYard();
    s.enter("mummo");
    // The number of rows compared follows the case: firstWithBeer has 8 menu lines, the offer, the
    // prompt and a blank, so 11 rows.
    EXPECT_EQ(rows(1, static_cast<int>(v.expected.size())), v.expected) << s.screenDump();
}

// The two kossu cases with 0 and 1 as the card count show that the same drink is ignored before
// the card is taken and noticed after. The -1 case fixes the test as greater than zero and not as
// different from zero. A count of 2 works like 1.
INSTANTIATE_TEST_SUITE_P(Visits, GrannyVisitTest,
                         ::testing::Values(VisitCase{"first", 0, 0, 0, screen(kBeforeCard, ":", "")},
                                           VisitCase{"firstWithKossu", 0, 0, 1, screen(kBeforeCard, ":", "")},
                                           VisitCase{"firstWithBeer", 0, 1, 0, screen(kBeforeCard, kOffer, ":", "")},
                                           VisitCase{"takenNoBottles", 1, 0, 0, screen(kAfterCard, ":", "")},
                                           VisitCase{"takenWithKossu", 1, 0, 2, screen(kAfterCard, kOffer, ":", "")},
                                           VisitCase{"takenWithBeer", 2, 1, 0, screen(kAfterCard, kOffer, ":", "")},
                                           VisitCase{"negativeCountIsNotTaken", -1, 0, 1,
                                                     screen(kBeforeCard, ":", "")}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GrannyTest, TakingTheCardPrintsBelowTheMenu) {
    state().kossuBottles = 1;
    startAtYard();
    s.enter("mummo");
    s.send("ota");
    EXPECT_EQ(rows(1, 8), kBeforeCard);
    // The screen isn't cleared: the echo stays on the prompt row 9 and the outcome goes to row 10.
    EXPECT_EQ(s.rowTrimmed(9), ": ota");
    EXPECT_EQ(s.rowTrimmed(10), "otat kortin ja häivyt") << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().grannyCardTaken, 1);
    EXPECT_EQ(state().bankCards, 1);
    s.enter("mummo");
    // The kossu carried all along brings the offer line only now. The house shows 4 lines, the
    // offer in row 5 and the prompt in row 6.
    EXPECT_EQ(rows(1, 6), screen(kAfterCard, kOffer, ":")) << s.screenDump();
}

TEST_F(GrannyTest, ASecondCardOnlyWhenNoneIsHeld) {
    state().grannyCardTaken = 1;
    state().bankCards = 1;
    startAtYard();
    s.enter("mummo");
    s.send("ota");  // accepted although its line is hidden
    EXPECT_EQ(s.rowTrimmed(5), ": ota");
    // The refusal depends on the card in hand, not on how many were taken before.
    EXPECT_EQ(s.rowTrimmed(6), "sul on jo pankkikortteja tarpeex!!") << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().grannyCardTaken, 1);
    EXPECT_EQ(state().bankCards, 1);

    // Changed in the middle of the game: the next visit reads the same state, so no new start is
    // needed.
    state().bankCards = 0;  // swallowed by the machine
    s.enter("mummo");
    s.enter("ota");
    // The count goes on from 1 to 2, so it records cards taken over the game and not the number
    // held.
    EXPECT_EQ(state().grannyCardTaken, 2);
    EXPECT_EQ(state().bankCards, 1);
}

TEST_F(GrannyTest, ReturningTheWalletCostsFiveLivesEveryTime) {
    state().grannyCardTaken = 1;  // the line is hidden; the keyword still works
    startAtYard();
    s.enter("mummo");
    s.send("vie");
    EXPECT_EQ(s.rowTrimmed(5), ": vie");
    // The prompt follows the short menu in row 5, so the seven lines of the story begin in row 6.
    EXPECT_EQ(rows(6, 7),
              (std::vector<std::string>{"talo on tyhjän tuntuinen", "päätät kutsua mummoa nimeltä", "MUUUMMOOO",
                                        "kuulet takaasi kirkaisun", " ehdit juuri kääntyä kun mummon vauhdilla",
                                        "(110km/h) heittämä kaulin kolahtaa otsaasi", " kaikki pimenee...."}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());  // 0 lives still plays
    // 5 - 5 = 0, which is still enough to play on.
    EXPECT_EQ(state().lives, 0);
    s.enter("mummo");
    s.enter("vie");
    // The second return goes from 0 to -5, and only a count below zero ends the game.
    EXPECT_EQ(state().lives, -5);
    EXPECT_TRUE(endedInGameOver());
}

TEST_F(GrannyTest, OfferingAlcoholEndsTheGameEvenWithoutBottles) {
    startAtYard();
    s.enter("mummo");
    // No bottles were given and no offer line is on the screen, yet the keyword is accepted.
    s.send("ta");
    EXPECT_EQ(rows(1, 5),
              (std::vector<std::string>{"Menet tarjoamaan mummolle alkoholia ja hän",
                                        "saa alkoholi myrkytyxen ja sinua syytetään",
                                        "murhasta ja joudut vankilaan jossa sinut teloitetaan", "5kk päästä", ""}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(endedInGameOver());
}

TEST_F(GrannyTest, OtherAnswersShowTheHouseAgain) {
    startAtYard();
    s.enter("mummo");
    // Wrong case, a trailing space, an empty line and part of the keyword "ta" must all fail to
    // match. The bare prompt in row 9 shows that the house was drawn afresh, without the echo.
    for (const char* answer : {"OTA", "ota ", "", "t"}) {
        s.enter(answer);
        EXPECT_EQ(rows(1, 9), screen(kBeforeCard, ":")) << "answer '" << answer << "'\n" << s.screenDump();
    }
    // Neither "OTA" nor "ota " may have handed over the card.
    EXPECT_EQ(state().bankCards, 0);
    s.enter("pois");
    EXPECT_TRUE(atYard());
}

}  // namespace
}  // namespace vorskala::test
