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

    s.send("v");
    EXPECT_EQ(s.rowTrimmed(2), "Tex Willer ja Nalle Puh pelasivat korttia. Nalle");
    EXPECT_EQ(s.text(4, 1, 47), "Tex Willer ei enää jaksanut. Hän istahti lopen ");
    EXPECT_EQ(s.rowTrimmed(7), "keittäjät nauraa ihan täbönä!!");
    expectPause(cooksJoke, 15);
    EXPECT_TRUE(at(canteen)) << "the joke ends in the canteen, not at the cooks";

    walk({"k"});
    EXPECT_TRUE(at(clockPanel));
    walk({"pois"});
    EXPECT_TRUE(at(yardHub));
}

TEST_F(Canteen, CooksGonePromptIsABareColon) {
    s.start(cooksTalk);
    walk({"k"});
    EXPECT_EQ(s.rowTrimmed(1), "Keittäjät lähtevät nopeasti käytävään pyydystämään hiirtä keittoon");
    EXPECT_EQ(s.text(3, 1, 37), "r = etsi jotain ryöstämisen arvoista ");
    EXPECT_EQ(s.rowTrimmed(6), "pois = alkuun");
    EXPECT_EQ(s.cursorRow(), 7);
    EXPECT_EQ(s.cursorCol(), 2);
    EXPECT_EQ(s.rowTrimmed(7), ":");

    walk({" s", "S"});
    EXPECT_TRUE(at(cooksGone));
    s.send("s");
    EXPECT_EQ(s.rowTrimmed(1), "sylkäset keittoon ja toivot että joku syö sen...");
    expectPause(soupSpit, 6);
    EXPECT_TRUE(at(cooksGone));
    walk({"pois"});
    EXPECT_TRUE(at(yardHub));
}

TEST_F(Canteen, TheKnifeHangsThereOnlyOnceInAGame) {
    s.start(cooksGone);
    s.send("r");
    EXPECT_EQ(s.rowTrimmed(1), "Otat puukon seinästä.Siitä voi olla hyötyä");
    EXPECT_EQ(s.rowTrimmed(2), "tappelemisessa.");
    EXPECT_EQ(s.state().knives, 1);
    expectPause(kitchenSearch, 9);
    EXPECT_TRUE(at(cooksGone));

    auto expectNothing = [&] {
        s.send("r");
        EXPECT_EQ(s.rowTrimmed(1), "Näet vain turhia keittäjien roinia");
        EXPECT_EQ(s.rowTrimmed(2), "");
        s.settle();
    };
    expectNothing();
    // Leave the school and come back: still nothing.
    walk({"pois", "ka", "s", "r", "p", "k"});
    expectNothing();
    EXPECT_EQ(s.state().knives, 1);
    EXPECT_EQ(s.state().canteenSearches, 3);
}

TEST_F(Canteen, TheSecondTastingOfTheGameKills) {
    s.start(cooksGone);
    s.send("mai");
    EXPECT_EQ(s.rowTrimmed(1), "Maistat keittoa ja huomaat siellä pari rottaa ja muuta paskaa.");
    EXPECT_EQ(s.rowTrimmed(2), "joten ei kannata maistaa enää");
    EXPECT_EQ(s.state().soupTastes, 1);
    expectPause(soupTaste, 9);
    EXPECT_TRUE(at(cooksGone));
    walk({"pois", "ka", "s", "r", "p", "k"});
    expectInstantDeath("mai");
    EXPECT_EQ(s.state().soupTastes, 2);
}

}  // namespace
}  // namespace vorskala::test
