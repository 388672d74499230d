/*
 * Checks the way through the bar: the age check at the door, the counter menu, the choice of a
 * drink, and then drinking it or taking it along. Money is taken when the drink is chosen, before
 * the second question, so a wrong answer there must not charge again. Beer and kossu share prompts
 * and outcomes but differ in when the screen is cleared, and separate tests pin down both layouts.
 * Tests that need the counter set idCards before going to the yard.
 */
#include "home_test_support.h"

namespace vorskala::test {
namespace {

using BarTest = HomeTest;

// The prompt row is left out because it changes: row 5 holds ":" at first and the echoed answer
// later, so tests check it separately.
const std::vector<std::string> kBarMenu = {
    "Näytät henkkareita Ovi mikolle ja pääset sisään mitä teet ?",
    "pois =alkuun",
    "ka = kalja (6mk)",
    "k = kossu (20mk)",
};

TEST_F(BarTest, WithoutIdCardThrowsOutWhateverTheMoney) {
    state().money = 500;
    startAtYard();
    s.send("bar");
    EXPECT_EQ(s.rowTrimmed(1), " Menet baariin ja menet istumaan");
    EXPECT_EQ(s.rowTrimmed(2), "myyjä sanoo että olet liian nuori ja heittää sinut ulos");
    EXPECT_FALSE(s.waitingForInput());  // the 9-second pause
    s.settle();
    EXPECT_TRUE(atYard()) << s.screenDump();
    // Being thrown out costs nothing, and 500 would have paid for either drink, so the missing
    // card alone decides.
    EXPECT_EQ(state().money, 500);
}

TEST_F(BarTest, IdCardOpensTheCounterAndIsKept) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    EXPECT_EQ(rows(1, 4), kBarMenu);
    EXPECT_EQ(s.rowTrimmed(5), ":");
    EXPECT_EQ(s.cursorRow(), 5);
    // The prompt is a colon and a space, so typing starts in column 3. Trimming hides that space
    // in the row check above.
    EXPECT_EQ(s.cursorCol(), 3);
    s.enter("pois");
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().idCards, 1);
}

TEST_F(BarTest, AnswersThatAreNotKeywordsRedrawTheMenu) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    // These differ from a keyword by case, by a space before or after, or by being longer, and
    // none may be taken as an order. Unchanged money at the end confirms that nothing was sold.
    for (const char* answer : {"K", "ka ", " k", "", "kalja"}) {
        s.enter(answer);
        EXPECT_EQ(rows(1, 5), (std::vector<std::string>{kBarMenu[0], kBarMenu[1], kBarMenu[2], kBarMenu[3], ":"}))
            << "answer '" << answer << "'\n"
            << s.screenDump();
    }
    EXPECT_EQ(state().money, 50);
}

// A drink's menu keyword, its price in marks and the two question lines that must follow the
// order.
struct DrinkCase {
    const char* keyword;
    int price;
    const char* question1;
    const char* question2;
};

class DrinkTest : public HomeTest, public ::testing::WithParamInterface<DrinkCase> {};

TEST_P(DrinkTest, ExactPriceIsEnoughAndPaidOnChoosing) {
    const DrinkCase& d = GetParam();
    state().idCards = 1;
    // The purse holds exactly the price, so the test fails if the game asks for more than the
    // price instead of at least the price.
    state().money = static_cast<i16>(d.price);
    startAtYard();
    s.enter("bar");
    s.enter(d.keyword);
    EXPECT_EQ(state().money, 0);  // before juo or ota
    EXPECT_EQ(s.rowTrimmed(1), d.question1) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), d.question2);
    EXPECT_EQ(s.rowTrimmed(3), ":");
}

TEST_P(DrinkTest, OneMarkShortPrintsBelowTheMenuAndChargesNothing) {
    const DrinkCase& d = GetParam();
    state().idCards = 1;
    // 5 marks for the beer and 19 for the kossu. Together with the exact-price test this fixes the
    // limit from both sides.
    state().money = static_cast<i16>(d.price - 1);
    startAtYard();
    s.enter("bar");
    s.send(d.keyword);
    EXPECT_EQ(rows(1, 4), kBarMenu);
    EXPECT_EQ(s.rowTrimmed(5), std::string(": ") + d.keyword);
    // Only the first 24 columns are compared, including the space after the last word. The text is
    // ASCII, so bytes and columns agree.
    EXPECT_EQ(s.row(6).substr(0, 24), "sul ei oo tarpeex rahaa ");
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().money, d.price - 1);
    EXPECT_EQ(state().beerBottles + state().kossuBottles, 0);
}

INSTANTIATE_TEST_SUITE_P(Drinks, DrinkTest,
                         ::testing::Values(DrinkCase{"ka", 6, "juo = juo heti kalja", "ota = ota mukaan kalja"},
                                           DrinkCase{"k", 20, "juo = juo heti kossu", "ota = ota mukaan kossu"}),
                         [](const auto& testCase) { return std::string(testCase.param.keyword); });

TEST_F(BarTest, WrongBeerAnswerRepeatsTheQuestionBelowWithoutPaying) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    s.enter("ka");
    s.enter("kalja");
    s.enter("JUO");
    // The beer question doesn't clear the screen. Each pass adds two question lines and a prompt,
    // so two wrong answers and the open prompt fill 3 x 3 = 9 rows with both echoes kept.
    EXPECT_EQ(rows(1, 9), (std::vector<std::string>{"juo = juo heti kalja", "ota = ota mukaan kalja", ":kalja",
                                                    "juo = juo heti kalja", "ota = ota mukaan kalja", ":JUO",
                                                    "juo = juo heti kalja", "ota = ota mukaan kalja", ":"}))
        << s.screenDump();
    // 50 - 6: the beer is paid once, however often the question is repeated.
    EXPECT_EQ(state().money, 44);
}

TEST_F(BarTest, WrongKossuAnswerClearsBeforeRepeatingWithoutPaying) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    s.enter("k");
    s.enter("kossu");
    // An uncleared screen would show the echo ":kossu" in row 3 and a second question from row 4.
    // The bare prompt and the blank row 4 rule that out.
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{"juo = juo heti kossu", "ota = ota mukaan kossu", ":", ""}))
        << s.screenDump();
    EXPECT_EQ(state().money, 30);
}

TEST_F(BarTest, BeerDrunkOnACleanScreen) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    s.enter("ka");
    s.send("juo");
    // The beer text starts in row 1, so the question and the echoed answer must be gone.
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"pyydät yhden kaljan",
                                                    "kun olet juonut saat pahat kännit ja sut heitetään ulos", ""}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().money, 44);
    EXPECT_EQ(state().beerBottles, 0);
    // Drinking costs no life, although the text speaks of being thrown out drunk. Neither does it
    // add a bottle.
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(state().tuneString, "CDEFGAB");
}

TEST_F(BarTest, KossuDrunkBelowTheQuestion) {
    state().idCards = 1;
    startAtYard();
    s.enter("bar");
    s.enter("k");
    s.send("juo");
    // Unlike the beer, the kossu text follows the question: the echo stays in row 3 and the
    // outcome takes rows 4 and 5.
    EXPECT_EQ(rows(1, 5),
              (std::vector<std::string>{"juo = juo heti kossu", "ota = ota mukaan kossu", ":juo", "pyydät yhden kossun",
                                        "kun olet juonut saat pahat kännit ja sut heitetään ulos"}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().money, 30);
    EXPECT_EQ(state().kossuBottles, 0);
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(state().tuneString, "CDEFGAB");
}

TEST_F(BarTest, TakenBottlesGoIntoTheInventory) {
    state().idCards = 1;
    startAtYard();
    // Taking a bottle ends the visit, so each round walks in again. Two rounds show that the count
    // adds up and isn't just set to 1.
    for (int i = 0; i < 2; ++i) {
        s.enter("bar");
        s.enter("ka");
        s.send("ota");
        EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"otat kaljan povariin mukaan", "ja lähdet lätkimään.", ""}))
            << s.screenDump();
        s.settle();
    }
    s.enter("bar");
    s.enter("k");
    s.send("ota");
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"otat kossun povariin mukaan", "ja lähdet lätkimään.", ""}));
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().beerBottles, 2);
    EXPECT_EQ(state().kossuBottles, 1);
    // Three purchases cost 32 and leave 18.
    EXPECT_EQ(state().money, 50 - 6 - 6 - 20);
    s.send("i");
    std::string inventory = s.screenDump();
    // The whole dump is searched, so the row of the entry doesn't matter. The leading space keeps
    // a count such as 12 from passing as 2.
    EXPECT_NE(inventory.find(" 2 kalja pullo(a)"), std::string::npos) << inventory;
    EXPECT_NE(inventory.find(" 1 kossu pullo(a)"), std::string::npos) << inventory;
}

}  // namespace
}  // namespace vorskala::test
