// Every kind of death, each a short game from the name prompt: the way there
// by typing only, the screen that tells of the death and its pause, then the
// gravestone, the credits and the end of the program.
#include <string>
#include <utility>
#include <vector>

#include "harness/replay.h"
#include "play.h"

namespace vorskala::test {
namespace {

// The two infection deaths spell this name out in their expected rows, so a new name must be
// changed there too.
const char* const kName = "Aino";

// One row of the table below. The lambdas capture nothing, which lets them convert to the plain
// function pointers held here.
struct Death {
    // Has to end with `send`, or with a `run` that stops on the telling screen. `enter` or
    // `settle` would play the pause through, and the rows could no longer be read.
    const char* name;
    // From the first yard to the screen that tells of the death (or to the
    // gravestone itself, where nothing comes before it).
    void (*play)(Session&);
    // Only the rows listed are compared. An empty text demands a blank row, and an empty list
    // compares nothing.
    std::vector<std::pair<int, std::string>> rows;  // that screen, trimmed
    int pause;                                      // its pause; 0 where the gravestone comes at once
    // Called while the gravestone is up, so it sees what the death left of the player's state.
    void (*check)(const PlayerState&);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Death.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Death& d, std::ostream* os) { *os << d.name; }

// The infection's 35 seconds, and some to spare, spent at a prompt: the
// death comes with the next line typed there.
constexpr double kIdle = 40;

const Death kDeaths[] = {
    {"LivesBelowZeroReachTheYard",
     [](Session& s) {
         // A new game has 5 lives. This errand brings them to 0 and the janitor below to -2, but
         // the death waits until "pois" leads back to the yard.
         walk(s, {"mummo", "vie"});
         EXPECT_EQ(s.rowTrimmed(20), "     █████ sinulla on  0  elämää██") << "0 lives still play";
         walk(s, {"ka", "waxi", "pot"});
         EXPECT_EQ(s.rowTrimmed(1), "olet koulun ovella mitä teet?") << "the school does not look at the lives";
         s.send("pois");
     },
     {},
     0,
     [](const PlayerState& p) { EXPECT_EQ(p.lives, -2); }},

    {"HeroinAtTheStationKillsAtTheSchool",
     [](Session& s) {
         walk(s, {"dös", "kysy", "huume", "her", "kay", "ka"});
         EXPECT_EQ(s.rowTrimmed(1), "olet koulun ovella mitä teet?") << s.screenDump();
         s.run(kIdle);
         s.send("waxi");
     },
     {{1, "Aino  Kuoli AIDS:IIN!!!!"}, {2, ""}},
     4,
     [](const PlayerState& p) {
         // The heroin took 30 of the starting 50.
         EXPECT_EQ(p.money, 20);
         EXPECT_EQ(p.heroinBags, 0);
         EXPECT_EQ(p.heroinTimerCount, 0);
     }},

    {"RedLightStreetKillsAtMasas",
     [](Session& s) {
         // `takeBus` throws a firecracker at the gang, so each bus trip needs one bought
         // beforehand.
         shopAtMasas(s, {"p"});
         rideToVantaa(s);
         s.send("p");
         s.press(Session::charKey('k'));
         s.settle();
         EXPECT_TRUE(atYardPrompt(s)) << "sent home with the timer running\n" << s.screenDump();
         s.enter("ma");
         s.run(kIdle);
         // A purchase is typed on purpose, to show that the death comes before the command is
         // carried out.
         s.send("pat");
     },
     {{1, "Aino  Kuoli AIDS:IIN!!!!"}},
     4,
     [](const PlayerState& p) {
         // 50 less 5 for the firecracker and 25 spent in Vantaa. A battery costs 7, so serving the
         // last line would have left 13.
         EXPECT_EQ(p.money, 20);
         EXPECT_EQ(p.batteries, 0) << "the line typed as the death came was not served";
         EXPECT_EQ(p.condoms, 0);
     }},

    {"HashishInTheDenWithdrawalAtTheSchool",
     [](Session& s) {
         walk(s, {"dös", "kysy", "huume", "has", "ota"});
         EXPECT_EQ(s.state().hashJoints, 1);
         shopAtMasas(s, {"p"});
         rideToCity(s);
         // Using the joint in the den arms the countdown with a single dose, so its first firing
         // already kills instead of sending the player home.
         walk(s, {"rau", "kay2"});
         EXPECT_EQ(s.state().hashTimerCount, 1);
         EXPECT_TRUE(atCityHub(s));
         walk(s, {"pois", "ka"});
         // Just past the countdown's 29 seconds. The death is then printed under the typed line,
         // which is why the school's own rows are still expected above it.
         s.run(30);
         s.send("s");
     },
     {{1, "olet koulun ovella mitä teet?"}, {5, ": s"}, {6, "Kuolet huumeen puutoxeen ..."}},
     5,
     [](const PlayerState& p) {
         EXPECT_EQ(p.hashTimerCount, 0);
         EXPECT_EQ(p.hashJoints, 1) << "a use does not use up the joint";
     }},

    {"ClockSmashedWithoutTheFine",
     [](Session& s) {
         walk(s, {"ka", "s", "r", "k"});
         s.send("ha");
         EXPECT_EQ(s.rowTrimmed(1), "Potkit kellon paskaxi ja samassa kuulet äänen ja kaadut maahan");
         // Plays out the first message's pause and no more, leaving the prison screen up for the
         // row checks.
         s.run(pauseOf(20));
     },
     {{1, "Sul ei oo tarpeex rahaa joten joudut vankilaan"}},
     8,
     [](const PlayerState& p) { EXPECT_EQ(p.money, 50); }},

    {"ShopRobberyFails",
     [](Session& s) {
         s.enter("ma");
         // Set right before the line that rolls, so that the outcome does not hang on chance.
         arrangeRoll(s, 20, 0);  // without firecrackers only 5, 10, 11 and 15 succeed
         s.send("hd");
     },
     {{1, "Huudat TÄMÄ ON RYÖSTÖ!!!"}, {6, "niin joudut teloitettavaxi."}},
     9,
     [](const PlayerState& p) { EXPECT_EQ(p.money, 50); }},

    {"BankRobberyFails",
     [](Session& s) {
         s.enter("pankki");
         arrangeRoll(s, 30, 29);  // without firecrackers only 0 to 4 succeed
         s.send("r");
     },
     {{1, "Jäit kiinni ja jouduit vankilaan"}, {2, "5kk päästä sinut teloitettiin"}},
     5,
     [](const PlayerState& p) { EXPECT_EQ(p.money, 50); }},

    {"MineInTheClubYardsEast",
     [](Session& s) {
         shopAtMasas(s, {"p"});
         rideToCity(s);
         walk(s, {"band", "työ"});
         // East has the mine. West, "l" at this same prompt, has the pistol caps, so the check
         // expects none.
         s.send("i");
     },
     {{1, "Siivoessasi maata löydät miinan viritetyn miinan"}, {4, "That was your end"}},
     9,
     [](const PlayerState& p) { EXPECT_EQ(p.pistolCaps, 0); }},

    {"GangsPowderInTheBomb",
     [](Session& s) {
         // The order matters: the card opens the cash machine, the code must be read before the
         // virus wrecks the computer, and only the wrecked computer gives up its wires.
         takeGrannysCard(s);
         shopAtMasas(s, {"pat"});
         sitAtComputer(s);
         const std::string code = readGrannysRecord(s);
         runVirus(s);
         tearWires(s);
         emptyGrannysAccount(s, code);
         walk(s, {"dös", "kysy", "ruut", "k"});
         // The gang's powder is marked by -1, while a good bag counts as 1.
         EXPECT_EQ(s.state().powderBags, -1);
         s.enter("dös");
         s.send("viri");
     },
     {{1, "Ostit väärää ruutia ja se räjähti sinun"}, {2, "silmillesi"}},
     9,
     [](const PlayerState& p) {
         // 50 less 7 for the battery, plus 500 from the account, makes 543. The powder takes 300,
         // which is why the account has to be emptied first.
         EXPECT_EQ(p.money, 243);
         EXPECT_EQ(p.batteries, 1);
         EXPECT_EQ(p.wires, 1);
         EXPECT_EQ(p.powderBags, -1);
         // The wrong powder kills at the first attempt, although caps, pipe and pen are still
         // missing.
         EXPECT_EQ(p.assemblyTries, 1);
     }},

    {"BanditFightWithNoLivesLeft",
     [](Session& s) {
         // Uses up all 5 lives. The player can still travel with 0, and it is the fight that ends
         // the game.
         walk(s, {"mummo", "vie"});
         shopAtMasas(s, {"p"});
         rideToCity(s);
         walk(s, {"band", "erä"});
         s.send("h");
     },
     {{3, "Bandiitti: 2 ▓lives"},
      {4, "You: 0 ▒lives"},
      {8, ": h"},
      {9, "bandiitti halkaisee kallosi kirveellä, tökkää veitsen"},
      {10, " aortan läpi ja polkee sinut viemärin kannesta läpi."}},
     5,
     [](const PlayerState& p) {
         EXPECT_EQ(p.lives, 0);
         EXPECT_EQ(p.banditLives, 2) << "no round was fought";
     }},

    {"BlackPowderAtMasas", [](Session& s) {
         walk(s, {"ma"});
         s.send("r");
     },
     {{1, "masa ojentaa ruudin muovikannella suljetussa"}},
     9,
     [](const PlayerState& p) { EXPECT_EQ(p.money, 50); }},

    {"AlcoholForTheGranny", [](Session& s) {
         walk(s, {"mummo"});
         s.send("ta");
     },
     {{1, "Menet tarjoamaan mummolle alkoholia ja hän"}, {4, "5kk päästä"}},
     9,
     [](const PlayerState& p) { EXPECT_EQ(p.beerBottles, 0); }},

    {"PrincipalKicked", [](Session& s) {
         walk(s, {"ka", "s", "p"});
         s.send("p");
     },
     {},
     0,
     [](const PlayerState& p) { EXPECT_EQ(p.pens, 0); }},

    {"CaughtInTheChase", [](Session& s) {
         // The route of `runToComputerClass` up to its last turn, where "e" would have reached the
         // class.
         walk(s, {"ka", "s", "p", "j", "e", "o"});
         s.send("v");
     },
     {{1, "Joudut rexin kynsiin ja joudut hautaan!!"}},
     6,
     [](const PlayerState& p) { EXPECT_EQ(p.lives, 5); }},

    {"WrongTurnInTheChase", [](Session& s) {
         // The second "e" is already the wrong turn, since the way through is "e", "o", "e". The
         // death only comes with the line after it.
         walk(s, {"ka", "s", "p", "j", "e", "e"});
         s.send("o");
     },
     {},
     0,
     [](const PlayerState& p) { EXPECT_EQ(p.lives, 5); }},

    {"SoupTastedTwice", [](Session& s) {
         walk(s, {"ka", "s", "r", "p", "k", "mai"});
         s.send("mai");
     },
     {},
     0,
     [](const PlayerState& p) { EXPECT_EQ(p.soupTastes, 2); }},
};

class DeathGame : public ::testing::TestWithParam<Death> {};

TEST_P(DeathGame, EndsAtTheGravestoneThenTheCredits) {
    const Death& d = GetParam();
    Session s(Session::Journalled{});
    // A failed ASSERT inside `newGame` only returns from that helper. This wrapper stops the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(newGame(s, kName));
    d.play(s);
    ASSERT_FALSE(s.ended()) << s.screenDump();
    // The rows come before `expectPause`, which moves the game on to the gravestone.
    for (const auto& [row, text] : d.rows) EXPECT_EQ(s.rowTrimmed(row), text) << "row " << row << "\n" << s.screenDump();
    if (d.pause > 0) expectPause(s, d.pause);
    expectGravestone(s, kName);
    d.check(s.state());
    expectCreditsThenEnd(s);
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

// The entry names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryKind, DeathGame, ::testing::ValuesIn(kDeaths),
                         [](const ::testing::TestParamInfo<Death>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace vorskala::test
