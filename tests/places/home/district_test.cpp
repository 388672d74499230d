/*
 * Runs two table-driven checks over the district. The first walks from the yard into a place and
 * back. The second prepares a state, plays up to an outcome, measures how long its screen is held
 * and checks which scene follows. A new place or outcome is added as a row in a table, and its
 * name becomes the test name, so it must be unique and made of letters, digits or underscores.
 */
#include "home_test_support.h"

namespace vorskala::test {
namespace {

// One place: the yard command that opens it, a screen row with text that identifies it, and the
// way out. Most places are known by row 1, while vavev is recognised by its row 8.
struct Walk {
    const char* hubCommand;
    int row;
    const char* text;
    const char* back;  // the answer that returns to the yard
};

class HomeDistrictWalk : public HomeTest, public ::testing::WithParamInterface<Walk> {};

// Every place of the district is reached from the yard and left for it again.
TEST_P(HomeDistrictWalk, FromTheYardAndBack) {
    const Walk& w = GetParam();
    // The bar throws out a visitor without a card. The other places are simply visited with one.
    state().idCards = 1;
    startAtYard();
    s.enter(w.hubCommand);
    EXPECT_EQ(s.rowTrimmed(w.row), w.text) << s.screenDump();
    // The place must be at its prompt before the way out is typed.
    EXPECT_TRUE(s.waitingForInput());
    s.enter(w.back);
    EXPECT_TRUE(atYard()) << s.screenDump();
    // Looking in and leaving costs neither lives nor money.
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(state().money, 50);
}

INSTANTIATE_TEST_SUITE_P(Places, HomeDistrictWalk,
                         ::testing::Values(Walk{"bar", 1, "Näytät henkkareita Ovi mikolle ja pääset sisään mitä teet ?",
                                                "pois"},
                                           Walk{"bio", 1, "Astut ja näet elokuva valikon", "pois"},
                                           Walk{"vavev", 8, "Näet Arskan juuri vetämässä leukoja mitä teet ?", "pois"},
                                           Walk{"ma", 1, "näet masan tiskin takana", "pois"},
                                           Walk{"mummo", 1, "Menet naapurin mummon luo ja näet", "pois"},
                                           Walk{"pankki", 1, "menet pankkiautomaatin luo mitä teet?", "pois"}),
                         [](const auto& testCase) { return std::string(testCase.param.hubCommand); });

// One outcome and the route to it. prepare changes the state before the game reaches the yard,
// before leads to the right prompt, and last triggers the outcome. nextRow and nextText identify
// the scene that must come afterwards. tune stays 0 for outcomes without music.
struct PauseCase {
    const char* name;
    // A plain function pointer, so named functions and lambdas without captures both fit, but a
    // lambda that captures doesn't.
    void (*prepare)(PlayerState&);
    std::vector<std::string> before;  // entered first, playing through their pauses
    std::string last;                 // the line whose outcome pauses
    int seconds;
    int nextRow;  // a row of the scene that follows the pause
    std::string nextText;
    double tune = 0;  // the scale jingle played before the pause
};

// Three scales of seven sixteenth notes at tempo 120.
constexpr double kJingle = 21 * 0.125;

class HomePause : public HomeTest, public ::testing::WithParamInterface<PauseCase> {};

// Each outcome holds its screen for its own pause, then the next scene comes.
TEST_P(HomePause, LastsItsSecondsThenMovesOn) {
    const PauseCase& p = GetParam();
    p.prepare(state());
    startAtYard();
    for (const std::string& line : p.before) s.enter(line);
    // Sent, not entered: entering would play through the very pause that is to be measured.
    s.send(p.last);
    // The pause starts after the music. Without this step the 2.625 s of a jingle would be counted
    // as part of it.
    s.run(p.tune);
    expectPause(p.seconds);
    EXPECT_EQ(s.rowTrimmed(p.nextRow), p.nextText) << s.screenDump();
}

// Row 3 of the yard. Cases that end there use it with nextRow 3.
const char* const kYardRow = "     █ Olet pihalla minne menet   █";
// Row 1 of the screen that follows a fatal outcome, such as the black powder or the offered
// alcohol.
const char* const kGraveRow = "              YOU WERE SO CLOSE...*              .";
// Changes nothing, for outcomes that the starting state already allows.
void asStarted(PlayerState&) {}
void withIdCard(PlayerState& st) { st.idCards = 1; }
void withFirecracker(PlayerState& st) { st.firecrackers = 1; }
// Differs from the plain firecracker state only in vavevRobbed, so the same answer leads to the
// repeated outcome.
void robbedWithFirecracker(PlayerState& st) { st.firecrackers = 1, st.vavevRobbed = 2; }
void withBankCard(PlayerState& st) { st.bankCards = 1; }
// The card is needed as well, since without it the machine never asks for the code.
void withEmptiedAccount(PlayerState& st) { st.bankCards = 1, st.accountEmptied = 1; }
// The count is one short of the swallow, so the next t triggers it. No card is given, because the
// swallow doesn't need one.
void atFourthInsertion(PlayerState& st) { st.pinAttempts = 3; }
// With no money the shop must refuse the purchase.
void poor(PlayerState& st) { st.money = 0; }

// The following scene matters as much as the seconds: a purchase in the shop returns to the
// counter, but a refusal for lack of money ends at the yard. At the machine, a correct code
// returns to the menu, while a missing or swallowed card leads to the yard. For vavevKick the
// jingle comes first, so its 7 seconds are measured after 2.625 s.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HomePause,
    ::testing::Values(
        PauseCase{"barTooYoung", asStarted, {}, "bar", 9, 3, kYardRow},
        PauseCase{"beerDrink", withIdCard, {"bar", "ka"}, "juo", 9, 3, kYardRow, kJingle},
        PauseCase{"beerTake", withIdCard, {"bar", "ka"}, "ota", 9, 3, kYardRow},
        PauseCase{"kossuDrink", withIdCard, {"bar", "k"}, "juo", 9, 3, kYardRow, kJingle},
        PauseCase{"kossuTake", withIdCard, {"bar", "k"}, "ota", 9, 3, kYardRow},
        PauseCase{
            "barNotEnoughMoney", [](PlayerState& st) { st.idCards = 1, st.money = 5; }, {"bar"}, "ka", 5, 3, kYardRow},
        PauseCase{"freeFilm", asStarted, {"bio"}, "notre", 9, 3, kYardRow, kJingle},
        PauseCase{"vavevTalk", asStarted, {"vavev"}, "pu", 7, 3, kYardRow},
        PauseCase{"vavevFirecrackers", withFirecracker, {"vavev"}, "pa", 9, 3, kYardRow},
        PauseCase{"vavevFaintsAgain", robbedWithFirecracker, {"vavev"}, "pa", 9, 3, kYardRow},
        PauseCase{"noFirecrackers", asStarted, {"vavev"}, "pa", 6, 3, kYardRow},
        PauseCase{"vavevKick", asStarted, {"vavev"}, "p", 7, 1, "           =======", kJingle},
        PauseCase{"cigarettes", asStarted, {"ma"}, "tup", 5, 1, "näet masan tiskin takana"},
        PauseCase{"busTicket", asStarted, {"ma"}, "bus", 5, 1, "näet masan tiskin takana"},
        PauseCase{"firecracker", asStarted, {"ma"}, "p", 5, 1, "näet masan tiskin takana"},
        PauseCase{"battery", asStarted, {"ma"}, "pat", 5, 1, "näet masan tiskin takana"},
        PauseCase{"sweets", asStarted, {"ma"}, "irto", 8, 1, "näet masan tiskin takana"},
        PauseCase{"shopNotEnoughMoney", poor, {"ma"}, "pat", 5, 3, kYardRow},
        PauseCase{"blackPowder", asStarted, {"ma"}, "r", 9, 1, kGraveRow},
        PauseCase{"takeCard", asStarted, {"mummo"}, "ota", 5, 3, kYardRow},
        PauseCase{"cardAlreadyHeld", withBankCard, {"mummo"}, "ota", 5, 3, kYardRow},
        PauseCase{"returnWallet", asStarted, {"mummo"}, "vie", 9, 3, kYardRow},
        PauseCase{"offerAlcohol", asStarted, {"mummo"}, "ta", 9, 1, kGraveRow},
        PauseCase{"noBankCard", asStarted, {"pankki"}, "t", 5, 3, kYardRow},
        PauseCase{"cardSwallowed", atFourthInsertion, {"pankki"}, "t", 5, 3, kYardRow},
        PauseCase{"withdrawal", withBankCard, {"pankki", "t"}, "4726", 5, 1, "menet pankkiautomaatin luo mitä teet?"},
        PauseCase{"accountEmpty",
                  withEmptiedAccount,
                  {"pankki", "t"},
                  "4726",
                  5,
                  1,
                  "menet pankkiautomaatin luo mitä teet?"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vorskala::test
