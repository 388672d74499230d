// Leaving a game on purpose: the quit menu behind "setup", and the yard's
// "pois".
#include <string>

#include "harness/replay.h"
#include "play.h"

namespace vorskala::test {
namespace {

// Leaves row 5, where the answer is typed, and row 6 to the callers, who use them to see what was
// typed and whether the screen was cleared.
void expectQuitMenu(const Session& s) {
    EXPECT_EQ(s.rowTrimmed(1), "Valitse mitä teet?") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "lisää saat toisessa versiossa(ha ha ha, tai uudessa pelissä)");
    EXPECT_EQ(s.rowTrimmed(3), "1 = lopeta");
    EXPECT_EQ(s.rowTrimmed(4), "2 = alkuun");
}

TEST(LeavingTheGame, QuitMenuOneEndsAtOnceWithoutCredits) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Eero"));
    shopAtMasas(s, {"pat"});
    s.enter("setup");
    expectQuitMenu(s);
    s.send("1");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    expectQuitMenu(s);  // no credits came to clear it
    EXPECT_EQ(s.rowTrimmed(5), ": 1");
    EXPECT_FALSE(s.visited(gameOver));
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

TEST(LeavingTheGame, QuitMenuTwoReturnsToTheYardWithEverythingKept) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Eero"));
    takeGrannysCard(s);
    shopAtMasas(s, {"pat", "p"});
    s.enter("setup");
    for (const char* other : {"1 ", "lopeta", ""}) {
        s.enter(other);
        expectQuitMenu(s);
        EXPECT_EQ(s.rowTrimmed(6), "") << "asked again on a cleared screen after '" << other << "'";
    }
    s.enter("2");
    ASSERT_TRUE(atYardPrompt(s)) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(20), "     █████ sinulla on  5  elämää██");
    EXPECT_EQ(s.rowTrimmed(21), "     ██sinulla on  38 MK  █████");
    expectInventory(s, {
                           "sinulla on  5 elämää",
                           "sinulla on  38 Mk",
                           "sinulla on  1 papatteja",
                           "sinulla on  1  patteria",
                           "sinulla on  0 kasa johtoja",
                           "sinulla on  0 pussillinen <N140ruutia",
                           "sinulla on  0 pistoolin-nalleja",
                           "sinulla on  0 putki(A)",
                           "sinulla on  0 kynää",
                           "pankkikortti",
                       });
    ASSERT_TRUE(atYardPrompt(s));
    // And the game goes on from there: the card still opens the cash machine.
    s.enter("pankki");
    s.enter("t");
    EXPECT_EQ(s.text(10, 3, 12), "Anna koodi: ") << s.screenDump();
    EXPECT_FALSE(s.ended());
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

TEST(LeavingTheGame, YardPoisShowsTheCreditsThenEnds) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Eero"));
    shopAtMasas(s, {"p"});
    s.send("pois");
    EXPECT_EQ(s.rowTrimmed(1), "kiitos  että pelasit") << s.screenDump();
    EXPECT_FALSE(s.ended());
    s.settle();
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(1), "Nähdään jatko osassa!") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "");
    EXPECT_FALSE(s.visited(gameOver)) << "no gravestone on the way out";
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

}  // namespace
}  // namespace vorskala::test
