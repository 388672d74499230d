/*
 * Plays the kiosk that "ma" opens from the yard and compares its screens and the player's state
 * with fixed texts. The tests share one rhythm: prepare the state, start at the yard, enter the
 * shop, send a keyword, read the message while it is still up, then let settle carry the game to
 * its next stop. The message has to be read before settle, because the next screen replaces it.
 * Goods and robbery rolls are tables run through parameterized tests; the sweets and the powder
 * that end the game have tests of their own.
 */
#include "home_test_support.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

using ShopTest = HomeTest;

// Rows 1 to 11, trimmed, so the prompt drawn as ": " is just ":" here. The order matters: atShop
// reads the first entry, and the refusal test takes the first ten as the menu without its prompt.
const std::vector<std::string> kShopMenu = {
    "näet masan tiskin takana",
    "menet masan luo ja Masa kysyy mitä sä haluut",
    "p = papatteja 5 mk",
    "r = mustaa ruutia 5 mk\\kilo",
    "pat = 9v patteri 7 mk",
    "irto = irtokarkkeja 5 mk",
    "tup  = tupakka aski 19 mk",
    "bus  = 10 matkan bussi lippu 50mk",
    "hd   = ryöstä masan kiska",
    "pois = Alkuun",
    ":",
};

bool atShop(const Session& s) { return s.rowTrimmed(1) == kShopMenu[0] && s.waitingForInput(); }

TEST_F(ShopTest, MenuAndAnswersThatAreNotKeywords) {
    startAtYard();
    s.enter("ma");
    EXPECT_EQ(rows(1, 11), kShopMenu) << s.screenDump();
    EXPECT_EQ(s.cursorCol(), 3);
    // Keywords must match whole and exactly: wrong case, a blank before or after, an empty line
    // and the longer "patteri" for "pat" just bring the menu back.
    for (const char* answer : {"P", "tup ", "", " p", "patteri"}) {
        s.enter(answer);
        EXPECT_EQ(rows(1, 11), kShopMenu) << "answer '" << answer << "'";
    }
    // The purse of a new game. Had "tup " or " p" been taken as a purchase, 31 or 45 would be
    // left.
    EXPECT_EQ(state().money, 50);
    s.enter("pois");
    EXPECT_TRUE(atYard());
}

struct GoodsCase {
    const char* keyword;
    int price;
    // Where a refusal appears: on a cleared screen from row 1 when true, under the menu and the
    // typed keyword when false. A successful purchase clears the screen in both cases.
    bool clearsFirst;
    std::vector<std::string> lines;
    // Pointer to the member a purchase changes, so one test body serves goods kept in different
    // fields. For the sweets it is lives, with a gain of -1.
    i16 PlayerState::*counter;
    int gain;
};

class PurchaseTest : public HomeTest, public ::testing::WithParamInterface<GoodsCase> {};

TEST_P(PurchaseTest, ExactPriceBuysAndLeavesNothing) {
    const GoodsCase& g = GetParam();
    state().money = static_cast<i16>(g.price);
    const int before = state().*g.counter;
    startAtYard();
    s.enter("ma");
    s.send(g.keyword);
    // One row more than the message is read and must be blank. That shows the menu was wiped,
    // since its rows 2 to 4 hold text. The lambda extends a copy because the parameter is const.
    EXPECT_EQ(rows(1, static_cast<int>(g.lines.size()) + 1), [&] {
        auto expected = g.lines;
        expected.push_back("");
        return expected;
    }()) << s.screenDump();
    s.settle();
    EXPECT_TRUE(atShop(s)) << s.screenDump();
    EXPECT_EQ(state().money, 0);
    EXPECT_EQ(state().*g.counter, before + g.gain);
}

// With one mark too few, 18 for "tup", the offer is refused and the game goes on at the yard, not
// in the shop as after a purchase.
TEST_P(PurchaseTest, OneMarkShortChangesNothing) {
    const GoodsCase& g = GetParam();
    state().money = static_cast<i16>(g.price - 1);
    const PlayerState before = state();
    startAtYard();
    s.enter("ma");
    s.send(g.keyword);
    if (g.clearsFirst) {
        EXPECT_EQ(s.rowTrimmed(1), "sul ei oo tarpeex rahaa") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "");
    } else {
        // Ten rows, not eleven, since the prompt on row 11 now carries the typed keyword.
        EXPECT_EQ(rows(1, 10), std::vector<std::string>(kShopMenu.begin(), kShopMenu.begin() + 10)) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(11), std::string(": ") + g.keyword);
        EXPECT_EQ(s.rowTrimmed(12), "sul ei oo tarpeex rahaa");
    }
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().money, before.money);
    EXPECT_EQ(state().*g.counter, before.*g.counter);
    EXPECT_EQ(state().lives, before.lives);
}

INSTANTIATE_TEST_SUITE_P(
    Goods, PurchaseTest,
    ::testing::Values(GoodsCase{"tup", 19, true, {"ostat yhden askin tupakkaa"}, &PlayerState::cigarettePacks, 1},
                      GoodsCase{"bus",
                                50,
                                true,
                                {"Masa irvailee sulle vittumaisesti", "Mutta ostat kuitenkin lipun"},
                                &PlayerState::busTickets,
                                10},
                      GoodsCase{"p", 5, true, {"ostat yhden papaatin"}, &PlayerState::firecrackers, 1},
                      GoodsCase{"pat", 7, false, {"ostat yhden patterin"}, &PlayerState::batteries, 1},
                      GoodsCase{"irto",
                                5,
                                false,
                                {"ostat irtokarkkeja ja syöt niitä", "karkeissa oli atso-värejä ja menetät",
                                 "siitä yhden elämän"},
                                &PlayerState::lives,
                                -1}),
    [](const auto& testCase) { return std::string(testCase.param.keyword); });

// Zero lives still lets the player walk into the shop. The sweets take the count to -1, yet the
// shop goes on as usual until "pois" leads to the yard.
TEST_F(ShopTest, SweetsBelowZeroLivesEndTheGameOnlyAtTheYard) {
    state().lives = 0;
    startAtYard();
    s.enter("ma");
    s.enter("irto");
    EXPECT_EQ(state().lives, -1);
    EXPECT_TRUE(atShop(s)) << s.screenDump();
    s.enter("pois");
    EXPECT_TRUE(endedInGameOver());
}

// The menu asks 5 mk for the powder, but an empty purse brings no refusal: the explosion comes
// regardless and the money stays 0.
TEST_F(ShopTest, BlackPowderEndsTheGameWithoutMoney) {
    state().money = 0;
    startAtYard();
    s.enter("ma");
    s.send("r");
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{"masa ojentaa ruudin muovikannella suljetussa",
                                                    " PELTIrasiassa. Tölkki lipeää käsistäsi jalkoihisi",
                                                    " räjähdys silpoo jalkasi 1x1x1cm kokoisiksi paloiksi", ""}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(endedInGameOver());
    EXPECT_EQ(state().money, 0);
}

struct RobberyCase {
    i16 firecrackers;
    int range;
    int roll;
    bool succeeds;
};

class ShopRobberyTest : public HomeTest, public ::testing::WithParamInterface<RobberyCase> {};

TEST_P(ShopRobberyTest, RollDecides) {
    const RobberyCase& r = GetParam();
    state().firecrackers = r.firecrackers;
    startAtYard();
    s.enter("ma");
    // Arranged last, right before "hd", so that walking from the yard to the shop cannot use up
    // the prepared roll.
    arrangeRoll(s, r.range, r.roll);
    s.send("hd");
    if (r.succeeds) {
        EXPECT_EQ(rows(1, 7),
                  (std::vector<std::string>{
                      "Masa huutaa OTA KAIKKI MITÄ HALUUT", "MUTTA ELÄ TAPA MINUA!!!",
                      "otat papatteja 5 , rahaa 50mk ja patterin", "Lopuxi lyöt masaa päähän ja juoxet karkuun",
                      "juuri kun ehdit juosta 20metrin päähän", "niin kuulet Poliisin sireenin äänen", ""}))
            << s.screenDump();
        s.settle();
        EXPECT_TRUE(atYard());
        // The loot is added to what was there: -1 firecrackers become 4, 3 become 8, and the
        // starting 50 mk become 100.
        EXPECT_EQ(state().firecrackers, r.firecrackers + 5);
        EXPECT_EQ(state().batteries, 1);
        EXPECT_EQ(state().money, 100);
    } else {
        EXPECT_EQ(rows(1, 7),
                  (std::vector<std::string>{"Huudat TÄMÄ ON RYÖSTÖ!!!", "masa hyppää tiskin takaa",
                                            "haulikon kanssa ja ampuu sinua", "keskelle otsaa.Joudut sairaalaan",
                                            "Kun pääset sairaalasta pois", "niin joudut teloitettavaxi.", ""}))
            << s.screenDump();
        s.settle();
        EXPECT_TRUE(endedInGameOver());
        EXPECT_EQ(state().firecrackers, r.firecrackers);
        EXPECT_EQ(state().money, 50);
    }
}

// Without firecrackers the roll is of 20 and 5, 10, 11, 15 win; with them it
// is of 30 and only 10, 15, 25 win, so 5 and 11 lose there.
INSTANTIATE_TEST_SUITE_P(Rolls, ShopRobberyTest,
                         ::testing::Values(RobberyCase{0, 20, 5, true}, RobberyCase{0, 20, 10, true},
                                           RobberyCase{0, 20, 11, true}, RobberyCase{0, 20, 15, true},
                                           RobberyCase{0, 20, 0, false}, RobberyCase{0, 20, 6, false},
                                           RobberyCase{0, 20, 19, false}, RobberyCase{-1, 20, 11, true},
                                           RobberyCase{-1, 20, 12, false}, RobberyCase{3, 30, 10, true},
                                           RobberyCase{3, 30, 15, true}, RobberyCase{3, 30, 25, true},
                                           RobberyCase{3, 30, 5, false}, RobberyCase{3, 30, 11, false},
                                           RobberyCase{1, 30, 29, false}, RobberyCase{1, 30, 0, false}),
                         [](const auto& tested) {
                             // GoogleTest names may hold only letters, digits and underscores, so
                             // the count, which can be -1, goes through numberName.
                             const RobberyCase& r = tested.param;
                             return "firecrackers" + numberName(r.firecrackers) + "_roll" + std::to_string(r.roll) +
                                    "of" + std::to_string(r.range);
                         });

}  // namespace
}  // namespace vorskala::test
