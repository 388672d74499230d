// A withdrawal countdown follows the player from the city's drug den to
// wherever they go: each firing that leaves a dose sends them home to the
// yard from the scene they were in, and the firing that leaves none kills.
#include <string>

#include "places/bus_station/bus_station.h"
#include "harness/replay.h"
#include "play.h"

namespace vorskala::test {
namespace {

const char* const kWithdrawal = "Kuolet huumeen puutoxeen ...";

TEST(CountdownGame, ThreeDosesSurviveTwoFiringsInVantaaAndAtTheSchool) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Kalle"));
    walk(s, {"dös", "kysy", "huume", "has", "ota"});
    shopAtMasas(s, {"p", "p"});  // one firecracker for each bus trip
    rideToCity(s);
    walk(s, {"rau", "kay2", "rau", "kay2", "rau", "kay2"});
    ASSERT_EQ(s.state().hashTimerCount, 3);
    ASSERT_TRUE(atCityHub(s));

    // The last use armed the countdown; the player goes on to Vantaa and
    // buys the comic, whose show the first firing cuts short.
    s.enter("pois");
    rideToVantaa(s);
    s.enter("r");
    s.send("s");
    EXPECT_EQ(s.rowTrimmed(1), "veijari Viljo Vilistäjän uudet seikkailut on") << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYardPrompt(s)) << "sent home from Vantaa\n" << s.screenDump();
    EXPECT_EQ(s.state().hashTimerCount, 2);
    EXPECT_TRUE(s.visited(hashCountdown));

    // The second firing comes while the cooks hear a joke at the school.
    walk(s, {"ka", "s", "r", "p", "v", "p"});
    s.send("v");
    EXPECT_EQ(s.rowTrimmed(1), "Kerrot vitsin...") << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYardPrompt(s)) << "sent home from the school\n" << s.screenDump();
    EXPECT_EQ(s.state().hashTimerCount, 1);

    // The third is the last dose: the death is told below the yard.
    s.run(30);
    s.send("ka");
    EXPECT_EQ(s.state().hashTimerCount, 0);
    EXPECT_EQ(s.text(2, 1, 28), kWithdrawal) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(3), kYardTitle) << "printed over the yard, not on a screen of its own";
    expectPause(s, 5);
    expectGravestone(s, "Kalle");
    expectCreditsThenEnd(s);
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

// There is one timer: the 35 seconds the red-light street starts in Vantaa
// are replaced by the countdown of a drug used in the city before they run
// out, and it is the countdown that kills.
TEST(CountdownGame, DrugUsedInTheCityReplacesTheInfectionFromVantaa) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Kalle"));
    s.enter("ma");
    arrangeRoll(s, 20, 10);  // one of the four lucky rolls without firecrackers
    s.send("hd");
    EXPECT_EQ(s.rowTrimmed(1), "Masa huutaa OTA KAIKKI MITÄ HALUUT") << s.screenDump();
    s.settle();
    ASSERT_TRUE(atYardPrompt(s));
    EXPECT_EQ(s.state().money, 100);
    EXPECT_EQ(s.state().firecrackers, 5);

    walk(s, {"dös", "kysy", "huume", "has", "ota"});
    rideToVantaa(s);
    s.send("p");
    s.press(Session::charKey('k'));
    s.run(0.5);
    EXPECT_EQ(s.rowTrimmed(2), "Mutta sinusta tuntuu jotenki kipeltä...") << s.screenDump();
    s.settle();
    ASSERT_TRUE(atYardPrompt(s));

    rideToCity(s);
    walk(s, {"rau", "kay2", "pois", "ka"});
    EXPECT_EQ(s.state().hashTimerCount, 1);
    s.run(45);  // past the infection's 35 seconds and the countdown's 29
    s.send("s");
    EXPECT_EQ(s.rowTrimmed(6), kWithdrawal) << s.screenDump();
    EXPECT_FALSE(s.visited(timedDeath)) << "the infection never came";
    expectPause(s, 5);
    expectGravestone(s, "Kalle");
    expectCreditsThenEnd(s);
    EXPECT_EQ(s.state().money, 57);
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

}  // namespace
}  // namespace vorskala::test
