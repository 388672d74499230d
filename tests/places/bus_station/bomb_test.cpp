// Arming the bomb and the firecracker attack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/session.h"
#include "places/bus_station/bus_station.h"

namespace vorskala::test {
namespace {

const char* const kYardTitle = "     █ Olet pihalla minne menet   █";
const char* const kQuestion = "Missä järjestyxessä liität osaset";
const char* const kChased = "Jengi huomaa sinut ja ajaa sinut pois";
const char* const kMissing = "Sul ei oo tarpeex roinia pommin rakentamisexi!!";

bool atYard(const Session& s) { return s.rowTrimmed(3) == kYardTitle; }

void holdAllParts(PlayerState& p) {
    p.batteries = 1;
    p.wires = 1;
    p.powderBags = 2;
    p.pistolCaps = 1;
    p.pipes = 1;
    p.pens = 1;
}

struct Parts {
    i16 batteries, wires, powderBags, pistolCaps, pipes, pens;
    friend bool operator==(const Parts&, const Parts&) = default;
};

Parts partsOf(const PlayerState& p) {
    return {p.batteries, p.wires, p.powderBags, p.pistolCaps, p.pipes, p.pens};
}

TEST(BombPuzzle, WinningOrderEndsTheGameWithNothingUsedUp) {
    Session s;
    holdAllParts(s.state());
    s.start(yardHub);
    s.enter("dös");
    s.enter("viri");
    const char* question[] = {
        kQuestion,    "yhteen?",     " 1 = patteri", " 2 = johdot",       " 3 = ruuti",
        " 4 = nallit", " 5 = putki", " 6 = kynä",    "ESIMERKKI : 15324", ":",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.rowTrimmed(i + 1), question[i]) << s.screenDump();
    EXPECT_EQ(s.cursorRow(), 10);
    EXPECT_EQ(s.cursorCol(), 2);
    EXPECT_EQ(s.state().assemblyTries, 1);
    const Parts before = partsOf(s.state());

    s.enter("321068");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(3), "Onitteluni!!! pääsit juuri läpi THE  VORSKALA") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(7), "The End of this story");
    EXPECT_EQ(partsOf(s.state()), before);
}

TEST(BombPuzzle, OnlyTheExactLineWins) {
    for (const char* wrong : {" 321068", "321068 ", "15324", "", "3210680"}) {
        Session s;
        holdAllParts(s.state());
        s.start(busStop);
        s.enter("viri");
        s.enter(wrong);
        EXPECT_FALSE(s.ended()) << '"' << wrong << '"';
        EXPECT_EQ(s.rowTrimmed(1), kQuestion) << '"' << wrong << "\" asks again at once\n" << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(11), "") << "on a cleared screen";
        EXPECT_EQ(s.state().assemblyTries, 2) << "a wrong answer is a further attempt";
    }
}

// The attempt count runs over the whole game, and the third is always lost
// to the gang, before any part is looked at.
TEST(BombPuzzle, ThirdAttemptIsChasedAway) {
    Session s;
    holdAllParts(s.state());
    s.start(busStop);
    s.enter("viri");
    s.enter("15324");
    EXPECT_EQ(s.rowTrimmed(1), kQuestion);
    s.send("1");
    EXPECT_EQ(s.rowTrimmed(1), kChased) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "yritä myöhemmin uudelleen virittää pommia!!");
    EXPECT_EQ(s.rowTrimmed(3), "");
    EXPECT_EQ(s.state().assemblyTries, 3);
    s.run(8.9);
    EXPECT_FALSE(atYard(s));
    s.settle();
    EXPECT_TRUE(atYard(s));

    s.enter("dös");
    s.enter("viri");
    EXPECT_EQ(s.rowTrimmed(1), kQuestion) << "the fourth attempt reaches the question";
    EXPECT_EQ(s.state().assemblyTries, 4);
    s.enter("321068");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
}

TEST(BombPuzzle, ChaseComesBeforeThePartTests) {
    for (bool wrongPowder : {false, true}) {
        Session s;
        s.state().assemblyTries = 2;
        if (wrongPowder) {
            holdAllParts(s.state());
            s.state().powderBags = -1;
        }
        s.start(busStop);
        s.send("viri");
        EXPECT_EQ(s.rowTrimmed(1), kChased) << s.screenDump();
        s.settle();
        EXPECT_TRUE(atYard(s));
        EXPECT_FALSE(s.ended());
    }
}

TEST(BombPuzzle, MissingPartsListsEverythingMissingInOrder) {
    const struct {
        Parts held;
        std::vector<std::string> listed;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, {"patteri", "kasa johtoja", "N110 ruutia", "pistoolin nalleja", "putki", "kynä"}},
        {{1, 1, 0, 1, 1, 1}, {"N110 ruutia"}},
        {{0, 1, -1, 1, 1, 1}, {"patteri", "N110 ruutia"}},
        {{1, 0, -1, 0, 1, 1}, {"kasa johtoja", "N110 ruutia", "pistoolin nalleja"}},
        {{1, 1, 1, 1, 1, 0}, {"kynä"}},
        {{1, 1, 3, -4, 0, 2}, {"pistoolin nalleja", "putki"}},
        {{-1, 2, 1, 1, 1, 1}, {"patteri"}},
    };
    for (const auto& c : cases) {
        Session s;
        PlayerState& p = s.state();
        p.batteries = c.held.batteries;
        p.wires = c.held.wires;
        p.powderBags = c.held.powderBags;
        p.pistolCaps = c.held.pistolCaps;
        p.pipes = c.held.pipes;
        p.pens = c.held.pens;
        s.start(busStop);
        s.send("viri");
        std::vector<std::string> expected = {kMissing, "hanki nämä tarvittavat roinat viel:"};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expected.push_back("");
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(s.rowTrimmed(static_cast<int>(i) + 1), expected[i]) << s.screenDump();
        s.run(8.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
        EXPECT_EQ(partsOf(p), c.held);
        EXPECT_EQ(p.assemblyTries, 1) << "the attempt still counts";
    }
}

// The wrong powder goes off once battery and wires are there, whatever else
// is missing.
TEST(BombPuzzle, WrongPowderExplodes) {
    for (const Parts& held : {Parts{1, 1, -1, 1, 1, 1}, Parts{1, 1, -1, 0, 0, 0}}) {
        Session s;
        PlayerState& p = s.state();
        p.batteries = held.batteries;
        p.wires = held.wires;
        p.powderBags = held.powderBags;
        p.pistolCaps = held.pistolCaps;
        p.pipes = held.pipes;
        p.pens = held.pens;
        s.start(busStop);
        s.send("viri");
        EXPECT_EQ(s.row(1), "Ostit väärää ruutia ja se räjähti sinun " + std::string(40, ' ')) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "silmillesi");
        EXPECT_EQ(s.rowTrimmed(3), "");
        s.run(8.9);
        EXPECT_EQ(s.rowTrimmed(2), "silmillesi");
        s.run(0.3);
        EXPECT_EQ(s.row(1).substr(0, 35), "              YOU WERE SO CLOSE...*") << s.screenDump();
        s.settle();
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.exitStatus(), 0);
    }
}

// ---- the attack ----

TEST(GangAttack, NoFirecrackers) {
    for (i16 held : {i16{0}, i16{-3}}) {
        Session s;
        s.state().firecrackers = held;
        s.start(busStop);
        s.send("pa");
        EXPECT_EQ(s.rowTrimmed(1), "Sul ei oo papatteja!") << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "");
        s.run(5.9);
        EXPECT_FALSE(atYard(s));
        s.settle();
        EXPECT_TRUE(atYard(s));
        EXPECT_EQ(s.state().firecrackers, held);
    }
}

const char* const kAttack[] = {
    "heität KARMO jengiä papateilla",
    "he pyörtyvät kauhusta",
    "valitse nyt minne menet",
    "he   = HESAAN 8mk tai yksi bussi lippu",
    "va   = VANTAALLE 5mk tai yksi bussi lippu",
    "pois = ALKUUN",
};

// Every unknown answer throws another firecracker, untested, and prints the
// six lines again below.
TEST(GangAttack, EachPassThrowsOneWithoutANewTest) {
    Session s;
    s.state().firecrackers = 2;
    s.start(busStop);
    s.enter("pa");
    EXPECT_EQ(s.state().firecrackers, 1);
    s.enter("x");
    s.enter("HE");
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.rowTrimmed(7 * pass + i + 1), kAttack[i]) << "pass " << pass << "\n" << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(7), ": x");
    EXPECT_EQ(s.rowTrimmed(14), ": HE");
    EXPECT_EQ(s.rowTrimmed(21), ":");
    EXPECT_EQ(s.cursorCol(), 3);
    EXPECT_EQ(s.state().firecrackers, -1);
    s.enter("pois");
    EXPECT_TRUE(atYard(s));
    EXPECT_EQ(s.state().firecrackers, -1);
}

// The buses leave the station with the firecrackers thrown so far.
TEST(GangAttack, BusesLeaveTheStation) {
    for (const char* bus : {"he", "va"}) {
        Session s;
        s.state().firecrackers = 1;
        s.start(busStop);
        s.enter("pa");
        s.enter("x");
        s.send(bus);
        EXPECT_EQ(s.state().firecrackers, -1) << bus;
        EXPECT_NE(s.rowTrimmed(1), kAttack[0]) << bus << " left the attack\n" << s.screenDump();
        EXPECT_NE(s.rowTrimmed(15), kAttack[0]) << bus << " threw no third firecracker";
    }
}

}  // namespace
}  // namespace vorskala::test
