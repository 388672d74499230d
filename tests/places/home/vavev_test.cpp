/*
 * Plays the flat that "vavev" opens from the yard and checks its menu, the talk, the kick and the
 * firecracker by their screens and by what they do to the player's state. Talk and a thrown
 * firecracker lead back to the yard, while the kick returns to the flat. What a throw does depends
 * on state kept between visits, so some tests go in and out within one game to see the second
 * throw and the use of the stolen card.
 */
#include "home_test_support.h"

namespace vorskala::test {
namespace {

using VavevTest = HomeTest;

const std::vector<std::string> kFlat = {
    "           =======",
    "           = o o =",
    "           = --- =",
    "           =======",
    "             OOO",
    "          =========",
    "          =========",
    "Näet Arskan juuri vetämässä leukoja mitä teet ?",
    "pu = puhu arskalle",
    "p = potkaista",
    "pa = heitä papatteilla arskaa",
    "pois = pihalle",
    ":",
};

TEST_F(VavevTest, FlatShowsTheFaceAndTheMenu) {
    startAtYard();
    s.enter("vavev");
    EXPECT_EQ(rows(1, 13), kFlat) << s.screenDump();
    EXPECT_EQ(s.cursorRow(), 13);
    EXPECT_EQ(s.cursorCol(), 3);
}

// Unlike the other menus, an answer that matches nothing leaves the flat.
TEST_F(VavevTest, UnknownAnswersAndPoisLeaveForTheYard) {
    startAtYard();
    // Matching is exact, so "P" is not the kick, which would have brought the flat back instead of
    // the yard.
    for (const char* answer : {"", "P", "pa ", "puhu", "pois"}) {
        s.enter("vavev");
        s.enter(answer);
        EXPECT_TRUE(atYard()) << "answer '" << answer << "'\n" << s.screenDump();
    }
}

TEST_F(VavevTest, TalkGetsNowhere) {
    startAtYard();
    s.enter("vavev");
    s.send("pu");
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"Vavev sepittää jotain paskaa mistä et saa selvää...",
                                                    "jotan lähet menee...", ""}));
    s.settle();
    EXPECT_TRUE(atYard());
}

TEST_F(VavevTest, FirecrackerRobsTheIdCardOnlyOnce) {
    state().firecrackers = 2;
    startAtYard();
    s.enter("vavev");
    s.send("pa");
    EXPECT_EQ(rows(1, 3), (std::vector<std::string>{"heität arskaa papateilla ja arska pyörtyy",
                                                    "ja ryöstät arskan henkkarit", ""}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().firecrackers, 1);
    EXPECT_EQ(state().idCards, 1);
    // The first throw takes this from 0 to 2. The second throw then uses up no firecracker, 1
    // stays 1, and adds no card.
    EXPECT_EQ(state().vavevRobbed, 2);

    s.enter("vavev");
    s.send("pa");
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{"Heität arskaa papateilla", "ja hän pyörtyy",
                                                    "Kai sai tyydytystä tuosta pyörtymisestä...", ""}))
        << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYard());
    EXPECT_EQ(state().firecrackers, 1);
    EXPECT_EQ(state().idCards, 1);
}

TEST_F(VavevTest, StolenIdCardOpensTheBar) {
    state().firecrackers = 1;
    startAtYard();
    s.enter("vavev");
    s.enter("pa");
    s.enter("bar");
    EXPECT_EQ(s.rowTrimmed(1), "Näytät henkkareita Ovi mikolle ja pääset sisään mitä teet ?") << s.screenDump();
}

TEST_F(VavevTest, WithoutFirecrackersTheSharedExitOnAClearedScreen) {
    for (i16 firecrackers : {0, -1}) {
        // A fresh game for each count, as the state has to be set before the start; 0 and -1 must
        // give the same refusal.
        Session game;
        game.state().firecrackers = firecrackers;
        game.start(yardHub);
        game.enter("vavev");
        game.send("pa");
        EXPECT_EQ(game.rowTrimmed(1), "Sul ei oo papatteja!") << game.screenDump();
        EXPECT_EQ(game.rowTrimmed(2), "");
        game.settle();
        EXPECT_EQ(game.state().firecrackers, firecrackers);
        EXPECT_EQ(game.state().idCards, 0);
        EXPECT_EQ(game.state().vavevRobbed, 0);
    }
}

TEST_F(VavevTest, KickBelowTheMenuThenTheFlatAgainEvenBelowZeroLives) {
    state().lives = 0;
    startAtYard();
    s.enter("vavev");
    s.send("p");
    // The kick does not clear the screen: the prompt keeps the typed "p" and the message follows
    // on row 14. The life is gone and the tune is set while that message still stands, before
    // settle runs on.
    EXPECT_EQ(s.rowTrimmed(13), ": p");
    EXPECT_EQ(s.rowTrimmed(14), "potkaiset arskaa ja menetät yhden elämän") << s.screenDump();
    EXPECT_EQ(state().lives, -1);
    EXPECT_EQ(state().tuneString, "CDEFGAB");
    s.settle();
    EXPECT_EQ(rows(1, 13), kFlat) << s.screenDump();  // not the end yet
    EXPECT_FALSE(s.ended());
    s.enter("pois");
    EXPECT_TRUE(endedInGameOver());
}

}  // namespace
}  // namespace vorskala::test
