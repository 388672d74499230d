// The door, the janitor and the clock room.
#include "school_fixture.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

using Entrance = SchoolTest;

TEST_F(Entrance, DoorShowsItsMenu) {
    s.start(schoolDoor);
    // The untrimmed row: 30 columns of text, counting the last blank, plus 50 blanks make the full
    // 80. These are columns, not bytes, as the ä takes two bytes in UTF-8.
    EXPECT_EQ(s.row(1), std::string("olet koulun ovella mitä teet? ") + std::string(50, ' '));
    EXPECT_EQ(s.rowTrimmed(2), "s = mene sisään");
    EXPECT_EQ(s.rowTrimmed(3), "waxi = mene waxin luo");
    EXPECT_EQ(s.rowTrimmed(4), "pois = ALKUUN");
    EXPECT_EQ(s.rowTrimmed(5), ":");
    EXPECT_EQ(s.cursorRow(), 5);
    EXPECT_EQ(s.cursorCol(), 3);
}

struct Way {
    std::string_view typed;
    Scene next;
};

class DoorWays : public SchoolTest, public ::testing::WithParamInterface<Way> {};

// Wrong case, a blank before or after and an empty line are answered by the door menu again, so
// those cases expect schoolDoor as the next scene.
TEST_P(DoorWays, OnlyExactKeywordsLeadOn) {
    s.start(schoolDoor);
    s.enter(GetParam().typed);
    EXPECT_TRUE(at(GetParam().next)) << "typed '" << GetParam().typed << "'\n" << s.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Entrance, DoorWays,
                         ::testing::Values(Way{"pois", yardHub}, Way{"waxi", janitorMenu}, Way{"s", schoolCorridor},
                                           Way{"Pois", schoolDoor}, Way{"POIS", schoolDoor}, Way{" pois", schoolDoor},
                                           Way{"pois ", schoolDoor}, Way{"", schoolDoor}, Way{"S", schoolDoor}),
                         [](const auto& tested) { return lineName(tested.param.typed); });

TEST_F(Entrance, CorridorLeadsToPrincipalCanteenAndYard) {
    for (Way way : {Way{"p", principalMeeting}, Way{"r", canteen}, Way{"pois", yardHub}, Way{"P", schoolCorridor}}) {
        // A game of its own for each way, since taking one may leave the corridor and the next has
        // to begin there.
        Session fresh;
        fresh.start(schoolCorridor);
        EXPECT_EQ(fresh.rowTrimmed(1), "näet talkkarin ja huomaat että rexi tulee ovesta ulos mitä teet");
        fresh.enter(way.typed);
        EXPECT_TRUE(fresh.scene() == way.next) << way.typed << "\n" << fresh.screenDump();
    }
}

TEST_F(Entrance, KickingTheJanitorWithOneLifeLeftEndsTheGameOnlyAtTheYard) {
    s.state().lives = 1;
    s.start(schoolDoor);
    walk({"waxi"});
    EXPECT_EQ(s.rowTrimmed(1), " pois = back to kartsi");
    EXPECT_EQ(s.rowTrimmed(2), " p = puhu waxille");
    EXPECT_EQ(s.rowTrimmed(3), " pot = potkaise waxia");
    expectOutcome("pot", {"waxi vetää turpaan ja iskee ruuvarilla (ristipää)", " selkään"}, janitorKick, 6,
                  schoolDoor);
    // The kick costs two lives, 1 - 2 = -1, and a count below zero does not end the game until the
    // yard is entered.
    EXPECT_EQ(s.state().lives, -1);
    // Still playing inside the school.
    walk({"s"});
    EXPECT_TRUE(at(schoolCorridor));
    s.send("pois");
    EXPECT_TRUE(at(gameOver)) << s.screenDump();
}

// With clockTurned at 0 and no kit the talk is just a song and is not counted in toolKitWanted.
TEST_F(Entrance, JanitorOnlySingsWhileTheClockIsRight) {
    s.start(janitorMenu);
    expectOutcome("p", {"waxi laulaa vaan :JA KITARA SOI joten et viitsi häiritä häntä", ""}, janitorTalk, 9,
                  schoolDoor);
    EXPECT_EQ(s.state().toolKitWanted, 0);
}

// One game played through: the clock is turned wrong, the janitor then misses his key, and a kit
// is traded for a pipe. The parts build on each other, as toolKitWanted runs on from the first
// loop into the second: 3 talks and 2 trades make 5.
TEST_F(Entrance, ClockJanitorKitPipeChain) {
    s.start(schoolDoor);
    // Through the canteen to the clock room.
    walk({"s", "r", "k"});
    EXPECT_EQ(s.rowTrimmed(1), "Näet koulun kellon säätö taulun ja hämixen seittejä");
    EXPECT_EQ(s.rowTrimmed(3), "ha = hajota kellon säätö taulu");
    expectOutcome("kä", {"Käännät kellon väärään aikaan ja", "sinusta tuntuu hyvältä nyt ..."}, clockTurn, 9,
                  yardHub);
    EXPECT_EQ(s.state().clockTurned, 1);

    // Three talks, three tellings of the hex key.
    for (int talk = 1; talk <= 3; ++talk) {
        walk({"ka", "waxi"});
        // No kit yet: back to the door.
        expectOutcome("p",
                      {"Waxi kertoo että on hukannut 8-kulma-avaimen", " jolla saisi koulun kellot asetettua aikaan",
                       " (minuutin jäljessä katso vaikka itse)"},
                      janitorTalk, 9, schoolDoor);
        EXPECT_EQ(s.state().toolKitWanted, talk);
        // The next round starts with "ka", which is a command of the yard, so the door has to be
        // left first. The trades below need no such step because the reward itself ends at the
        // yard.
        s.enter("pois");
    }

    // Two kits (the kiosk's), two talks, two pipes: one kit for one pipe.
    s.state().toolKits = 2;
    for (int pipe = 1; pipe <= 2; ++pipe) {
        walk({"ka", "waxi"});
        expectOutcome("p", {"Waxi kertoo että on hukannut 8-kulma-avaimen"}, janitorTalk, 9, janitorReward);
        EXPECT_EQ(s.rowTrimmed(1), "waxi ilahtuu kuulessaan että sinä olet löytänyt tuollaisen avaimen");
        EXPECT_EQ(s.rowTrimmed(2), " ja antaa siitä hyvitykseksi teräsputken.");
        EXPECT_EQ(s.state().pipes, pipe);
        EXPECT_EQ(s.state().toolKits, 2 - pipe);
        // Stops 0.03 s before the nine seconds are over, to show that the reward stays up that
        // long; settle then passes the end.
        s.run(pauseOf(9) - 0.03);
        EXPECT_TRUE(at(janitorReward));
        s.settle();
        EXPECT_TRUE(at(yardHub));
    }
    EXPECT_EQ(s.state().toolKitWanted, 5);

    // Out of kits: the talk ends at the door again.
    walk({"ka", "waxi", "p"});
    EXPECT_TRUE(at(schoolDoor));
    EXPECT_EQ(s.state().pipes, 2);
    EXPECT_EQ(s.state().toolKits, 0);
}

// A kit in hand outweighs the clock: the janitor trades it although clockTurned is 0, and the talk
// leaves toolKitWanted at 0. The one "p" runs through both the talk and the reward, hence the yard
// right after it.
TEST_F(Entrance, AKitIsWelcomeBeforeTheClockIsTurned) {
    s.state().toolKits = 1;
    s.start(janitorMenu);
    walk({"p"});
    EXPECT_TRUE(at(yardHub));
    EXPECT_EQ(s.state().pipes, 1);
    EXPECT_EQ(s.state().toolKits, 0);
    EXPECT_EQ(s.state().toolKitWanted, 0);
}

TEST_F(Entrance, TurningTheClockAgainChangesNothing) {
    s.start(clockPanel);
    walk({"kä", "ka", "s", "r", "k", "kä"});
    // Turning stores 1 rather than adding 1, so the second turn leaves the value as it was.
    EXPECT_EQ(s.state().clockTurned, 1);
}

struct Smash {
    i16 money;
    std::string_view verdict;
    Scene after;
    i16 moneyAfter;
};

class ClockSmash : public SchoolTest, public ::testing::WithParamInterface<Smash> {};

TEST_P(ClockSmash, TwentySecondsThenTheFineOrPrison) {
    const Smash& c = GetParam();
    s.state().money = c.money;
    // Set beforehand so that the last check can show that smashing the panel does not reset it.
    s.state().clockTurned = 1;
    s.start(clockPanel);
    s.send("ha");
    EXPECT_EQ(s.rowTrimmed(1), "Potkit kellon paskaxi ja samassa kuulet äänen ja kaadut maahan");
    EXPECT_EQ(s.rowTrimmed(2), "Heräät maikkojen huoneessa ja he pyytävät sinulta 120mk ja jos");
    EXPECT_EQ(s.rowTrimmed(3), "sinulla ei ole sen verran niin joudut vankilaan jossa sinut");
    EXPECT_EQ(s.rowTrimmed(4), "teloitetaan.");
    expectPause(clockSmash, 20);
    EXPECT_EQ(s.rowTrimmed(1), c.verdict) << s.screenDump();
    // The fine is already taken when the verdict appears, before settle runs on. 120 mk is just
    // enough and leaves 0, 300 leaves 180, while 119 is one short and stays untouched.
    EXPECT_EQ(s.state().money, c.moneyAfter);
    s.settle();
    EXPECT_TRUE(at(c.after)) << s.screenDump();
    EXPECT_EQ(s.state().clockTurned, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Entrance, ClockSmash,
    ::testing::Values(Smash{120, "Sul on tarpeex rahaa joten maxat heille 120mk", yardHub, 0},
                      Smash{300, "Sul on tarpeex rahaa joten maxat heille 120mk", yardHub, 180},
                      Smash{119, "Sul ei oo tarpeex rahaa joten joudut vankilaan", gameOver, 119},
                      Smash{-5, "Sul ei oo tarpeex rahaa joten joudut vankilaan", gameOver, -5}),
    [](const auto& tested) { return numberName(tested.param.money) + "mk"; });

}  // namespace
}  // namespace vorskala::test
