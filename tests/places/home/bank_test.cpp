/*
 * Plays the cash machine and the bank robbery as a player would, checking screen text, money and
 * counters. A test sets counters through state(), starts at the yard, enters pankki and answers
 * the machine. Sending an answer leaves its outcome on the screen to be read, and settle then
 * plays on past the pause; entering an answer plays through at once. Insertions add up in
 * pinAttempts across visits, so the order of answers decides when a card is swallowed. The robbery
 * needs its roll arranged before the answer that draws it.
 */
#include "home_test_support.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

const std::vector<std::string> kMachineMenu = {
    "menet pankkiautomaatin luo mitä teet?",
    "pois = alkuun",
    "r = yritä ryöstää pankki",
    "t = työnnä pankkikortti koneeseen",
    ":",
};

// The block character takes several bytes in UTF-8, so the std::string count constructor can't
// repeat it and it is appended as a string. n counts screen columns, not bytes; 0 or less gives an
// empty string.
std::string blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "█";
    return s;
}

class CashMachineTest : public HomeTest {
protected:
    // Row 5 must be the bare prompt, so an answer still echoed there makes this false, and so does
    // a message whose pause is running.
    bool atMachineMenu() const { return rows(1, 5) == kMachineMenu && s.waitingForInput(); }
    // The code screen of one insertion, with `typed` echoed after the prompt.
    void expectCodeScreen(const std::string& typed = "") {
        EXPECT_EQ(s.rowTrimmed(1), "työnnät kortin sisään koneeseen...") << s.screenDump();
        // Compared untrimmed: 23 blocks and 57 spaces fill the 80 columns, so nothing of an older
        // screen may remain beside the frame on this row.
        EXPECT_EQ(s.row(2), blocks(23) + std::string(57, ' '));
        for (int r = 3; r <= 9; ++r) EXPECT_EQ(s.rowTrimmed(r), "█" + std::string(21, ' ') + "█") << "row " << r;
        const std::string prompt = "Anna koodi: " + typed;
        // Inside the frame there is one space, then the prompt padded to 20 columns. With nothing
        // typed, the 12 characters of the prompt get 8 spaces. typed must stay within 8 ASCII
        // characters, because the unsigned subtraction wraps beyond that.
        EXPECT_EQ(s.rowTrimmed(10), "█ " + prompt + std::string(20 - prompt.size(), ' ') + "█");
        EXPECT_EQ(s.rowTrimmed(11), blocks(23));
        EXPECT_EQ(s.rowTrimmed(12), "");
    }
    // Call it while the message is still held, so after send and not after enter. It plays the
    // pause out itself and leaves the game at the yard, where a caller goes on with a yard
    // command. The blank fourth row shows that the previous screen was cleared first.
    void expectSwallowed() {
        EXPECT_EQ(rows(1, 4), (std::vector<std::string>{"Kone imaisee kortin", "ja et saa sitä ulos",
                                                        "nyt sinulla ei oo korttii", ""}))
            << s.screenDump();
        s.settle();
        EXPECT_TRUE(atYard());
        EXPECT_EQ(state().bankCards, 0);
    }
};

TEST_F(CashMachineTest, MenuAndAnswersThatAreNotKeywords) {
    startAtYard();
    s.enter("pankki");
    EXPECT_TRUE(atMachineMenu()) << s.screenDump();
    // Keywords match by exact case and whole text, so neither "T" nor "t " inserts a card. The
    // zero count below would catch an answer that was accepted by mistake.
    for (const char* answer : {"T", "t ", "", "R"}) {
        s.enter(answer);
        EXPECT_TRUE(atMachineMenu()) << "answer '" << answer << "'\n" << s.screenDump();
    }
    EXPECT_EQ(state().pinAttempts, 0);
    s.enter("pois");
    EXPECT_TRUE(atYard());
}

TEST_F(CashMachineTest, WithoutACardTheInsertionStillCounts) {
    startAtYard();
    s.enter("pankki");
    s.send("t");
    EXPECT_EQ(rows(1, 2), (std::vector<std::string>{"sul ei oo pankkikorttii", ""})) << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().pinAttempts, 1);
}

TEST_F(CashMachineTest, TheAccountEmptiesOnceAndThenReportsEmptyOnTheFrame) {
    state().bankCards = 1;
    startAtYard();
    s.enter("pankki");
    s.enter("t");
    expectCodeScreen();
    EXPECT_EQ(s.cursorRow(), 10);
    // The frame, a space and the 12 characters of the prompt take columns 1 to 14, so typing
    // starts in column 15.
    EXPECT_EQ(s.cursorCol(), 15);
    s.send("4726");
    EXPECT_EQ(rows(1, 2), (std::vector<std::string>{"tyhjennät koko tilin", ""})) << s.screenDump();
    // The account pays out 500: the 50 held at the start becomes 550.
    EXPECT_EQ(state().money, 550);
    EXPECT_EQ(state().accountEmptied, 1);
    s.settle();
    EXPECT_TRUE(atMachineMenu()) << s.screenDump();

    s.enter("t");
    s.send("4726");
    // Printed where the prompt left the cursor: over the frame's bottom row.
    EXPECT_EQ(s.rowTrimmed(10), "█ Anna koodi: 4726    █");
    // The message covers 13 of the bottom row's 23 blocks, which leaves 10 visible after it.
    EXPECT_EQ(s.rowTrimmed(11), "tili on tyhjä" + blocks(10)) << s.screenDump();
    s.settle();
    EXPECT_TRUE(atMachineMenu());
    EXPECT_EQ(state().money, 550);
    EXPECT_EQ(state().bankCards, 1);
    // One for each t. A correct code adds nothing.
    EXPECT_EQ(state().pinAttempts, 2);
}

TEST_F(CashMachineTest, TheFourthInsertionSwallowsTheCard) {
    state().bankCards = 1;
    startAtYard();
    s.enter("pankki");
    s.enter("t");
    // A wrong code puts the card in again and counts as another insertion. The t makes 1, "1234"
    // makes 2, the empty code makes 3 and "4727" makes 4, which swallows. The code screen must be
    // back before each try.
    for (const char* code : {"1234", "", "4727"}) {
        expectCodeScreen();
        s.send(code);
    }
    EXPECT_EQ(state().pinAttempts, 4);
    expectSwallowed();
    EXPECT_EQ(state().money, 50);
}

// Insertions count over the whole game, with or without a card.
TEST_F(CashMachineTest, InsertionsWithoutACardCountTowardsTheSwallow) {
    startAtYard();
    // Both tries are refused but raise the count to 2, and each ends at the yard, so the machine
    // has to be entered again.
    for (int i = 0; i < 2; ++i) {
        s.enter("pankki");
        s.enter("t");
    }
    s.enter("mummo");
    s.enter("ota");
    s.enter("pankki");
    s.enter("t");
    expectCodeScreen();
    // The code must match as a whole, so a trailing character makes it wrong. The t before it was
    // insertion 3, and this is number 4.
    s.send("4726x");
    expectSwallowed();

    // A replaced card then takes any number of wrong codes.
    s.enter("mummo");
    s.enter("ota");
    EXPECT_EQ(state().grannyCardTaken, 2);
    s.enter("pankki");
    s.enter("t");
    // Swallowing happens at a count of exactly 4, not from 4 upwards. The new card goes in as 5
    // and six wrong codes take the count to 11, yet the correct code still works.
    for (int i = 0; i < 6; ++i) {
        expectCodeScreen();
        s.enter("0000");
    }
    s.send("4726");
    EXPECT_EQ(s.rowTrimmed(1), "tyhjennät koko tilin") << s.screenDump();
    EXPECT_EQ(state().money, 550);
    EXPECT_EQ(state().pinAttempts, 11);
}

// The fourth insertion swallows even when there is no card to swallow.
TEST_F(CashMachineTest, TheFourthInsertionSwallowsAlsoWithoutACard) {
    state().pinAttempts = 3;
    startAtYard();
    s.enter("pankki");
    s.send("t");
    // The helper also expects zero cards, so a swallow with none in hand must not take the count
    // to -1.
    expectSwallowed();
    s.enter("pankki");
    s.send("t");
    EXPECT_EQ(s.rowTrimmed(1), "sul ei oo pankkikorttii");
}

// Money is 16-bit: the account and the robbery's take past 32767 go on from
// -32768, and the yard shows the wrapped sum.
TEST_F(CashMachineTest, TheWithdrawalWrapsPast32767) {
    state().bankCards = 1;
    state().money = 32300;
    startAtYard();
    s.enter("pankki");
    s.enter("t");
    s.send("4726");
    EXPECT_EQ(s.rowTrimmed(1), "tyhjennät koko tilin") << s.screenDump();
    // 32300 + 500 = 32800, which as a signed 16-bit value is -32736.
    EXPECT_EQ(state().money, 32800 - 65536);
    s.settle();
    EXPECT_TRUE(atMachineMenu());
    s.enter("pois");
    EXPECT_EQ(s.rowTrimmed(21), "     ██sinulla on -32736 MK  █████") << s.screenDump();
}

TEST_F(CashMachineTest, TheBankRobberysTakeWrapsPast32767) {
    state().money = 32767;
    startAtYard();
    s.enter("pankki");
    // The roll is arranged at the machine, right before the answer that draws it. The first number
    // is the size of the range and the second the value that comes up.
    arrangeRoll(s, 30, 0);
    s.send("r");
    EXPECT_EQ(s.rowTrimmed(1), "ryöstit pankin ja sait 80 mk") << s.screenDump();
    // 32767 + 80 = 32847, which wraps to -32689.
    EXPECT_EQ(state().money, 32847 - 65536);
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(s.rowTrimmed(21), "     ██sinulla on -32689 MK  █████") << s.screenDump();
}

// One robbery: the firecrackers held, the range the game must draw from for that count, the value
// drawn from 0 to range - 1, and the outcome. Five winning values give 5 in 20 with firecrackers
// and 5 in 30 without. A count of -2 is expected to behave like none.
struct BankRobberyCase {
    i16 firecrackers;
    int range;
    int roll;
    bool succeeds;
};

class BankRobberyTest : public HomeTest, public ::testing::WithParamInterface<BankRobberyCase> {};

TEST_P(BankRobberyTest, RollDecides) {
    const BankRobberyCase& r = GetParam();
    state().firecrackers = r.firecrackers;
    startAtYard();
    s.enter("pankki");
    arrangeRoll(s, r.range, r.roll);
    s.send("r");
    if (r.succeeds) {
        EXPECT_EQ(rows(1, 2), (std::vector<std::string>{"ryöstit pankin ja sait 80 mk", ""})) << s.screenDump();
        s.settle();
        EXPECT_TRUE(atYard());
        // The starting 50 plus the take of 80.
        EXPECT_EQ(state().money, 130);
    } else {
        EXPECT_EQ(rows(1, 3),
                  (std::vector<std::string>{"Jäit kiinni ja jouduit vankilaan", "5kk päästä sinut teloitettiin", ""}))
            << s.screenDump();
        s.settle();
        EXPECT_TRUE(endedInGameOver());
        EXPECT_EQ(state().money, 50);
    }
    EXPECT_EQ(state().firecrackers, r.firecrackers);  // never used up
}

// Firecrackers make the roll one of 20, without them one of 30; 0..4 win.
INSTANTIATE_TEST_SUITE_P(Rolls, BankRobberyTest,
                         ::testing::Values(BankRobberyCase{0, 30, 0, true}, BankRobberyCase{0, 30, 4, true},
                                           BankRobberyCase{0, 30, 5, false}, BankRobberyCase{0, 30, 29, false},
                                           BankRobberyCase{-2, 30, 3, true}, BankRobberyCase{-2, 30, 20, false},
                                           BankRobberyCase{1, 20, 0, true}, BankRobberyCase{1, 20, 4, true},
                                           BankRobberyCase{1, 20, 5, false}, BankRobberyCase{1, 20, 19, false}),
                         [](const auto& tested) {
                             const BankRobberyCase& r = tested.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the minus of -2 can't go in as it is. Count, roll and
                             // range together keep each name unique.
                             return "firecrackers" + numberName(r.firecrackers) + "_roll" + std::to_string(r.roll) +
                                    "of" + std::to_string(r.range);
                         });

}  // namespace
}  // namespace vorskala::test
