/*
 * Drives the bandits' yard through its menu, the raking outcomes and the fight. Raking and the
 * one-screen outcomes are checked by moving the session's clock to either side of a pause's end
 * and reading the screen. The fight is checked by prediction: Dice copies the game's random
 * generator, rolls the same blows at the same time of day, and its totals are subtracted from the
 * starting lives. That works only if Dice is copied after start and before the first blow, and
 * rolled in the game's own order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "city_screens.h"
#include "console/numbers.h"
#include "places/city/city.h"

namespace vorskala::test {
namespace {

TEST(ClubYard, TheSignAndTheOffers) {
    Session s;
    s.start(clubYard);
    const char* rows[] = {
        "näet kilven jossa lukee trespassers will be SHOT",
        " and survivors will be shot AGAIN",
        "erä = mene ottamaan erää bandiitin kanssa(papaatein tai nyrkein)",
        "työ = tarjoudu haravoimaan heidän pihansa ILMAISEKSI",
        "il = tarjoudu JÄSENEKSI",
        "pois = HESAN alkuun",
        ":",
    };
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << s.screenDump();
    EXPECT_EQ(s.cursorCol(), 3);
    // Keywords are case-sensitive, so the capital letter just draws the yard again.
    s.enter("Pois");
    EXPECT_EQ(s.rowTrimmed(1), rows[0]);
    s.enter("pois");
    EXPECT_TRUE(showsCityHub(s));
}

// ---- raking ----

Session& rakeFrom(Session& s) {
    s.start(clubYard);
    s.enter("työ");
    EXPECT_EQ(s.rowTrimmed(1), "Mistä haravoit pihan?");
    EXPECT_EQ(s.rowTrimmed(5), "p = pohjoinen");
    return s;
}

TEST(Raking, WestFindsTheCapsOnce) {
    Session s;
    rakeFrom(s).send("l");
    // The text is read at 0, 1, 2, 3 and 4 seconds. Row 3 must stay empty, which would fail if the
    // message were printed again beneath itself.
    for (int second = 0; second < 5; ++second) {
        EXPECT_EQ(s.rowTrimmed(1), "lakaistessasi heidän pihaansa näet kourallisen pistoolin-") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), " nalleja");
        EXPECT_EQ(s.rowTrimmed(3), "");
        s.run(1);
    }
    EXPECT_EQ(s.state().pistolCaps, 10);
    // Nine more seconds follow the five above. The caps are counted before and after this pause,
    // so neither the wait nor the return to the yard may add another 10.
    holdsFor(s, 9);
    EXPECT_EQ(s.rowTrimmed(1), "näet kilven jossa lukee trespassers will be SHOT") << s.screenDump();
    EXPECT_EQ(s.state().pistolCaps, 10);
}

TEST(Raking, WestAgainFindsNothingAndLeavesTheYard) {
    Session s;
    // Caps already in hand are what turns the west side into plain raking.
    s.state().pistolCaps = 10;
    rakeFrom(s).send("l");
    for (int hour = 1; hour <= 5; ++hour) {
        EXPECT_EQ(s.rowTrimmed(1), "Haravoit " + std::to_string(hour) + " tuntia") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "No tulipa kuitenki haravoitua");
        EXPECT_EQ(s.rowTrimmed(3), "");
        // Stops at 4.9 seconds, just inside the fifth one-second screen; the 0.2 after the loop
        // crosses its end.
        s.run(hour < 5 ? 1 : 0.9);
    }
    EXPECT_FALSE(s.waitingForInput());
    s.run(0.2);
    EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    EXPECT_EQ(s.state().pistolCaps, 10);
}

TEST(Raking, SouthIsTenScreensOfFiveSecondsForNothing) {
    Session s;
    rakeFrom(s).send("e");
    const double start = s.now();
    for (int hour = 1; hour <= 10; ++hour) {
        // Aims at the middle of the screen, counted from start: hour 1 is read at 2.5 seconds and
        // hour 10 at 47.5. Working from start keeps the reading points fixed however far the clock
        // has already moved.
        s.run(start + 5 * (hour - 1) + 2.5 - s.now());
        EXPECT_EQ(s.rowTrimmed(1), "Haravoit " + std::to_string(hour) + " tuntia") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "No tulipa kuitenki haravoitua");
    }
    s.run(start + 52.9 - s.now());  // three more seconds after the tenth screen
    EXPECT_EQ(s.rowTrimmed(1), "Haravoit 10 tuntia");
    s.run(0.2);
    EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    EXPECT_EQ(s.state().money, 50);
}

enum class Then { clubYard, cityHub, gravestone };

// One path through the yard: the answers that lead to a screen, its complete text, how long it
// stays, and the scene and money that follow.
struct Outcome {
    const char* name;
    std::initializer_list<const char*> way;  // typed from the club yard
    std::initializer_list<const char*> rows;
    int seconds;
    Then then;
    i16 money;
};

// The club yard's one-screen outcomes: the lines, their pause, where they lead.
TEST(ClubYard, OneScreenOutcomes) {
    const Outcome outcomes[] = {
        {"join",
         {"il"},
         {"kysyt voisitko päästä kerhon jäseneksi mutta", "kun kerhon presidentti kysyy hoodeesi mallia",
          "ja kerrot että sinulla on pappa-tunturi vm.74", " hän käskee sinun PAINUA VITTUUN (miksi ihmeessä)"},
         9,
         Then::clubYard,
         50},
        {"north", {"työ", "p"}, {"Haravoit 5 tuntia no pää asia että löysit 1mk"}, 6, Then::cityHub, 51},
        {"east",
         {"työ", "i"},
         {"Siivoessasi maata löydät miinan viritetyn miinan", "Yrität astua varovaisesti pois mutta miina räjäyttää",
          "Sinut palasixi...", "That was your end"},
         9,
         Then::gravestone,
         50},
    };
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.name);
        Session s;
        s.start(clubYard);
        for (const char* typed : o.way) s.send(typed);
        // Runs one past the last expected row, so the check after the loop proves that the message
        // ends there.
        int r = 1;
        for (const char* row : o.rows) EXPECT_EQ(s.rowTrimmed(r++), row) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(r), "");
        // Read before the pause runs out: the mark found in the north, 50 to 51, is credited as
        // soon as the text is up.
        EXPECT_EQ(s.state().money, o.money);
        holdsFor(s, o.seconds);
        switch (o.then) {
            case Then::clubYard:
                EXPECT_EQ(s.rowTrimmed(1), "näet kilven jossa lukee trespassers will be SHOT") << s.screenDump();
                break;
            case Then::cityHub:
                EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
                break;
            case Then::gravestone:
                EXPECT_TRUE(showsGravestone(s)) << s.screenDump();
                break;
        }
    }
}

// ---- the bandit fight ----

std::string banditRow(int lives) { return "Bandiitti:" + formatInt(static_cast<i16>(lives)) + "▓lives"; }
std::string playerRow(int lives) { return "You:" + formatInt(static_cast<i16>(lives)) + "▒lives"; }

// Takes the lives left, not the losses. Row 8 must hold the bare colon, so a previous answer still
// standing there would fail, and the game must be waiting for the next one.
void expectFightScreen(const Session& s, int bandit, int player) {
    EXPECT_EQ(s.rowTrimmed(1), "");
    EXPECT_EQ(s.rowTrimmed(2), "");
    EXPECT_EQ(s.rowTrimmed(3), banditRow(bandit)) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(4), playerRow(player));
    EXPECT_EQ(s.rowTrimmed(5), "");
    EXPECT_EQ(s.rowTrimmed(6), "p = lyö puukolla");
    EXPECT_EQ(s.rowTrimmed(7), "h = lyö");
    EXPECT_EQ(s.rowTrimmed(8), ":");
    EXPECT_TRUE(s.waitingForInput());
}

// The rounds as the fight rolls them: each blow reseeds from the time of
// day, then rolls the bandit's loss, then the player's.
struct Dice {
    // Held by value: rolling ahead here leaves the game's own generator where it was.
    Random r;
    // Lives lost so far, added up over the blows; a test subtracts them from the starting lives.
    int bandit = 0, player = 0;
    // A roll is the unit value times the sides, rounded down: 0.5 gives 1 with 3 sides and 3 with
    // 6. The bandit's roll has to come first, or the two sides would swap numbers. The player's
    // loss uses 6 sides whatever the weapon.
    void blow(const TimeOfDay& t, int banditSides) {
        r.reseed(t);
        bandit += static_cast<int>(floorReal(r.unit() * static_cast<float>(banditSides)));
        player += static_cast<int>(floorReal(r.unit() * 6.0f));
    }
    void fist(const TimeOfDay& t) { blow(t, 3); }
    // Both blows take the same time, as the game reseeds twice within one answer.
    void knife(const TimeOfDay& t) {
        blow(t, 6);
        blow(t, 3);
    }
};

TEST(BanditFight, TheFightScreen) {
    Session s;
    s.start(cityHub);
    s.enter("band");
    s.enter("erä");
    expectFightScreen(s, 2, 5);
    EXPECT_EQ(s.cursorCol(), 3);
    s.enter("x");  // neither blow: no round is fought
    expectFightScreen(s, 2, 5);
    // A blow reseeds the generator, so an unchanged seed proves that none was struck.
    EXPECT_EQ(s.console().random().seed(), Random::kInitialSeed);
}

struct Verdict {
    i16 lives, bandit;
    const char* typed;
    bool playerDies;
};

// The deaths are looked at after the answer, the player's first, and before
// any blow is struck.
TEST(BanditFight, DeathsAreTestedAfterTheAnswerThePlayersFirst) {
    // With 0 lives on both sides the player's death wins, and even an empty answer brings it on.
    // One life is still alive, so {1, 0} is a kill. {5, -4} with "x" shows that the kill does not
    // depend on choosing a blow.
    const Verdict verdicts[] = {
        {0, 2, "h", true}, {0, 0, "p", true}, {-3, -1, "", true}, {1, 0, "h", false}, {5, -4, "x", false},
    };
    for (const Verdict& v : verdicts) {
        SCOPED_TRACE(std::string("lives ") + std::to_string(v.lives) + " bandit " + std::to_string(v.bandit));
        Session s;
        s.state().lives = v.lives;
        s.state().banditLives = v.bandit;
        s.start(banditFight);
        // Lives of zero or below are still shown as an ordinary fight screen until an answer is
        // given.
        expectFightScreen(s, v.bandit, v.lives);
        s.send(v.typed);
        EXPECT_EQ(s.console().random().seed(), Random::kInitialSeed);  // no blow struck
        EXPECT_EQ(s.state().lives, v.lives);
        if (v.playerDies) {
            EXPECT_EQ(s.rowTrimmed(9), "bandiitti halkaisee kallosi kirveellä, tökkää veitsen") << s.screenDump();
            EXPECT_EQ(s.rowTrimmed(10), " aortan läpi ja polkee sinut viemärin kannesta läpi.");
            EXPECT_EQ(s.rowTrimmed(3), banditRow(v.bandit));  // not cleared
            holdsFor(s, 5);
            EXPECT_TRUE(showsGravestone(s)) << s.screenDump();
        } else {
            EXPECT_EQ(s.rowTrimmed(9), "tapoit Bandiidin") << s.screenDump();
            EXPECT_EQ(s.state().banditsKilled, 1);
            // The next bandit's 2 lives are set at once, while the kill is still being told.
            EXPECT_EQ(s.state().banditLives, 2);
        }
    }
}

struct KillCase {
    i16 killedBefore;
    bool anotherComes;
};

// The gang is six bandits the first time; the count is never reset, so every
// later fight is one bandit, and every kill from the sixth on pays 10 marks.
TEST(BanditFight, TheSixthAndEveryLaterKillPays) {
    // With 4 killed before, this is the fifth and another bandit comes; with 5 it is the sixth and
    // the fight ends. 6 and 40 show that later kills end it too.
    const KillCase kills[] = {{0, true}, {4, true}, {5, false}, {6, false}, {40, false}};
    for (const KillCase& k : kills) {
        SCOPED_TRACE(std::string("killed before ") + std::to_string(k.killedBefore));
        Session s;
        s.state().banditsKilled = k.killedBefore;
        s.state().banditLives = 0;
        s.start(banditFight);
        s.send("h");
        EXPECT_EQ(s.rowTrimmed(9), "tapoit Bandiidin") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(10), k.anotherComes ? "UUSI bandiidi tulee kimppuusi..." : "");
        EXPECT_EQ(s.state().banditsKilled, k.killedBefore + 1);
        EXPECT_EQ(s.state().banditLives, 2);
        s.run(4.9);
        EXPECT_EQ(s.rowTrimmed(9), "tapoit Bandiidin");
        if (k.anotherComes) {
            s.run(0.2);
            expectFightScreen(s, 2, 5);
            EXPECT_EQ(s.state().money, 50);
        } else {
            // Reaches 9.9 seconds after the kill with the money still at 50; the next 0.2 brings
            // the hub and the 10 marks together.
            s.run(5);  // five seconds more before the pay
            EXPECT_FALSE(s.waitingForInput());
            EXPECT_EQ(s.state().money, 50);
            s.run(0.2);
            EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
            EXPECT_EQ(s.state().money, 60);
        }
    }
}

// A whole first fight with fists, the rolls fixed by the time of day: six
// bandits, the player's wounds kept, 10 marks at the end.
TEST(BanditFight, AFistFightWonAgainstTheWholeGang) {
    Session s;
    s.state().lives = 300;
    s.clock().setTimeOfDay({15, 30, 0, 0});
    s.start(banditFight);
    // Copied once the fight is on screen but before any blow, so both generators start level.
    Dice dice{s.console().random()};
    int bandit = 2;
    for (int answers = 0; answers < 400 && s.state().banditsKilled < 6; ++answers) {
        // A fallen bandit is noticed at the next answer, which strikes no blow. The dice must
        // therefore not be rolled on this pass, or they would run ahead of the game.
        if (bandit < 1) {
            s.send("h");
            ASSERT_EQ(s.rowTrimmed(9), "tapoit Bandiidin") << s.screenDump();
            bandit = 2;
            // The new bandit starts from 2 lives, so his losses restart at zero, while dice.player
            // keeps adding up across the gang.
            dice.bandit = 0;
            if (s.state().banditsKilled < 6) {
                s.settle();
                expectFightScreen(s, 2, 300 - dice.player);
            }
            continue;
        }
        // Rolled before the answer is entered, at the clock reading the game will reseed from.
        dice.fist(s.clock().timeOfDay());
        s.enter("h");
        bandit = 2 - dice.bandit;
        expectFightScreen(s, bandit, 300 - dice.player);
        EXPECT_EQ(s.state().banditLives, bandit);
        EXPECT_EQ(s.state().lives, 300 - dice.player);
        // Catches a roll too many or too few even when the lives happen to agree.
        EXPECT_EQ(s.console().random().seed(), dice.r.seed());
    }
    EXPECT_EQ(s.state().banditsKilled, 6);
    s.settle();
    EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    EXPECT_EQ(s.state().money, 60);
    EXPECT_EQ(s.state().lives, 300 - dice.player);
    // Without a wound, the check that wounds are kept from bandit to bandit would prove nothing.
    EXPECT_LT(s.state().lives, 300);
}

// Knife rounds against a bandit who outlasts the player: each "p" is a knife
// blow and a fist blow, two reseeds at the same moment; the player dies at
// the first answer after falling below one life.
TEST(BanditFight, AKnifeFightLost) {
    Session s;
    s.state().lives = 12;
    // Far more lives than the player's 12, so that the player is the one to fall.
    s.state().banditLives = 200;
    s.clock().setTimeOfDay({9, 5, 17, 40});
    s.start(banditFight);
    Dice dice{s.console().random()};
    for (int answers = 0; answers < 100 && 12 - dice.player >= 1; ++answers) {
        dice.knife(s.clock().timeOfDay());
        s.enter("p");
        expectFightScreen(s, 200 - dice.bandit, 12 - dice.player);
        EXPECT_EQ(s.console().random().seed(), dice.r.seed());
    }
    // Makes sure the loop ended because the player fell and not because it reached 100 answers.
    ASSERT_LT(s.state().lives, 1);
    const std::uint32_t seed = s.console().random().seed();
    s.send("p");
    EXPECT_EQ(s.rowTrimmed(9), "bandiitti halkaisee kallosi kirveellä, tökkää veitsen") << s.screenDump();
    EXPECT_EQ(s.console().random().seed(), seed);
    s.settle();
    EXPECT_TRUE(s.ended());
}

// The knife's round is followed by the fist round whatever it did: here the
// knife leaves the bandit at 1 life, the fists take him below 1 and the
// player too, and the player's death is what is told.
TEST(BanditFight, WhenBothFallInOneRoundThePlayersDeathIsTold) {
    const TimeOfDay when{12, 0, 0, 3};
    Session s;
    s.state().lives = 2;
    s.console().random().setSeed(0);
    s.clock().setTimeOfDay(when);
    s.start(banditFight);
    // A separate copy for the knife alone. It starts from the same state as dice below, so its
    // single blow equals the first of the two.
    Dice knifeOnly{s.console().random()};
    knifeOnly.blow(when, 6);
    // These assertions guard the setup: the knife must take exactly 1 of the bandit's 2 lives, and
    // the fists must finish both. Should the rolls change, the test stops here instead of passing
    // on a different situation.
    ASSERT_EQ(2 - knifeOnly.bandit, 1) << "the knife alone leaves the bandit alive";
    Dice dice{s.console().random()};
    dice.knife(when);
    ASSERT_LT(2 - dice.bandit, 1);
    ASSERT_LT(2 - dice.player, 1);

    s.enter("p");
    expectFightScreen(s, 2 - dice.bandit, 2 - dice.player);
    s.send("h");
    EXPECT_EQ(s.rowTrimmed(9), "bandiitti halkaisee kallosi kirveellä, tökkää veitsen") << s.screenDump();
    // The bandit is below 1 life as well, yet he is not counted as killed.
    EXPECT_EQ(s.state().banditsKilled, 0);
}

}  // namespace
}  // namespace vorskala::test
