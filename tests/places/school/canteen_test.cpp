// The canteen, the cooks and the kitchen while they are out.
#include "school_fixture.h"

namespace vorskala::test {
namespace {

using Canteen = SchoolTest;

TEST_F(Canteen, MenusAndTheirWays) {
    s.start(schoolCorridor);
    walk({"r"});
    EXPECT_EQ(s.rowTrimmed(1), "Kävelet rennosti ruokalaan ja keittäjät");
    EXPECT_EQ(s.rowTrimmed(2), "katsovat pirullisesti sinua...");
    EXPECT_EQ(s.rowTrimmed(5), "pois = alkuun");
    walk({"P", "p"});
    EXPECT_TRUE(at(cooksTalk));
    EXPECT_EQ(s.rowTrimmed(1), "Mitä kysyt tai sanot heille?");
    EXPECT_EQ(s.rowTrimmed(3), "k = kerro heille että käytävässä on hyvä hiiri keittoon");
    EXPECT_EQ(s.rowTrimmed(5), "pois = alkuun");
    // Offered, but the cooks just ask again.
    walk({"pois"});
    EXPECT_TRUE(at(cooksTalk));
    EXPECT_EQ(s.rowTrimmed(1), "Mitä kysyt tai sanot heille?");

    // The joke ends in the canteen, not at the cooks.
    expectOutcome("v",
                  {"Kerrot vitsin...", "Tex Willer ja Nalle Puh pelasivat korttia. Nalle",
                   "Puh voitti ja Tex Willer hävisi koko ajan.Lopulta", "Tex Willer ei enää jaksanut. Hän istahti lopen",
                   "uupuneena sängyn laidalle ja huokaisi", "- PUH HUIJAA.(EH HEH HEH)",
                   "keittäjät nauraa ihan täbönä!!"},
                  cooksJoke, 15, canteen);

    // The same "k" means different things by place: here it goes to the clock room, at the cooks
    // it sends them out after the mouse.
    walk({"k"});
    EXPECT_TRUE(at(clockPanel));
    walk({"pois"});
    EXPECT_TRUE(at(yardHub));
}

TEST_F(Canteen, CooksGonePromptIsABareColon) {
    s.start(cooksTalk);
    walk({"k"});
    EXPECT_EQ(s.rowTrimmed(1), "Keittäjät lähtevät nopeasti käytävään pyydystämään hiirtä keittoon");
    // Read at its full 37 columns because the line ends in a blank that rowTrimmed would drop.
    EXPECT_EQ(s.text(3, 1, 37), "r = etsi jotain ryöstämisen arvoista ");
    EXPECT_EQ(s.rowTrimmed(6), "pois = alkuun");
    EXPECT_EQ(s.cursorRow(), 7);
    // Column 2, not 3 as at the school door: no blank follows the colon here.
    EXPECT_EQ(s.cursorCol(), 2);
    EXPECT_EQ(s.rowTrimmed(7), ":");

    walk({" s", "S"});
    EXPECT_TRUE(at(cooksGone));
    expectOutcome("s", {"sylkäset keittoon ja toivot että joku syö sen..."}, soupSpit, 6, cooksGone);
    walk({"pois"});
    EXPECT_TRUE(at(yardHub));
}

TEST_F(Canteen, TheKnifeHangsThereOnlyOnceInAGame) {
    s.start(cooksGone);
    expectOutcome("r", {"Otat puukon seinästä.Siitä voi olla hyötyä", "tappelemisessa."}, kitchenSearch, 9,
                  cooksGone);
    EXPECT_EQ(s.state().knives, 1);

    // The empty second line matters: a find prints two lines, and on later searches the second
    // must be gone.
    auto expectNothing = [&] {
        expectOutcome("r", {"Näet vain turhia keittäjien roinia", ""}, kitchenSearch, 9, cooksGone);
    };
    expectNothing();
    // Leave the school and come back: still nothing.
    walk({"pois", "ka", "s", "r", "p", "k"});
    expectNothing();
    EXPECT_EQ(s.state().knives, 1);
    // Counts searches, not finds: one with the knife and two without make 3. The count lives in
    // the player's state, so leaving the school does not hang the knife up again.
    EXPECT_EQ(s.state().canteenSearches, 3);
}

TEST_F(Canteen, TheSecondTastingOfTheGameKills) {
    s.start(cooksGone);
    expectOutcome("mai",
                  {"Maistat keittoa ja huomaat siellä pari rottaa ja muuta paskaa.", "joten ei kannata maistaa enää"},
                  soupTaste, 9, cooksGone);
    EXPECT_EQ(s.state().soupTastes, 1);
    // Out to the yard and back to the kitchen, to show that the count of tastings outlives the
    // visit: the first tasting ends in a mere warning, the second kills although it happens on
    // another visit.
    walk({"pois", "ka", "s", "r", "p", "k"});
    expectInstantDeath("mai");
    EXPECT_EQ(s.state().soupTastes, 2);
}

}  // namespace
}  // namespace vorskala::test
