// Arming the bomb and the firecracker attack.
#include <string>
#include <vector>

#include "station_session.h"

namespace vorskala::test {
namespace {

const char* const kQuestion = "Missä järjestyxessä liität osaset";
const char* const kChased = "Jengi huomaa sinut ja ajaa sinut pois";
const char* const kMissing = "Sul ei oo tarpeex roinia pommin rakentamisexi!!";

// The six bomb parts, in the order the question numbers them.
struct Parts {
    // Cases fill these by position, so the order matters. A powderBags of -1 is the mark left by
    // buying the gang's powder.
    i16 batteries, wires, powderBags, pistolCaps, pipes, pens;
    friend bool operator==(const Parts&, const Parts&) = default;
};

// Two bags are more than needed: with one bag and no pen, only the pen is listed as missing.
constexpr Parts kAllParts = {1, 1, 2, 1, 1, 1};

Parts partsOf(const PlayerState& p) {
    return {p.batteries, p.wires, p.powderBags, p.pistolCaps, p.pipes, p.pens};
}

// The inverse of partsOf. A part added to Parts has to be added to both, or the checks that
// nothing was used up would not cover it.
void hold(PlayerState& p, const Parts& parts) {
    p.batteries = parts.batteries;
    p.wires = parts.wires;
    p.powderBags = parts.powderBags;
    p.pistolCaps = parts.pistolCaps;
    p.pipes = parts.pipes;
    p.pens = parts.pens;
}

// Walks in from the yard, while the other puzzle tests start at the bus stop, so the way to the
// bomb is covered too.
TEST(BombPuzzle, WinningOrderEndsTheGameWithNothingUsedUp) {
    Session s;
    hold(s.state(), kAllParts);
    s.start(yardHub);
    s.enter("dös");
    s.enter("viri");
    expectRows(s, 1, {kQuestion, "yhteen?", " 1 = patteri", " 2 = johdot", " 3 = ruuti", " 4 = nallit", " 5 = putki",
                      " 6 = kynä", "ESIMERKKI : 15324", ":"});
    EXPECT_EQ(s.cursorRow(), 10);
    EXPECT_EQ(s.cursorCol(), 2);
    // The attempt is counted when the question appears, before anything is answered.
    EXPECT_EQ(s.state().assemblyTries, 1);
    const Parts before = partsOf(s.state());

    // The digits 0 and 8 number no part and 4 and 5 are left out, so the winning line cannot be
    // worked out from the list on screen.
    s.enter("321068");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.rowTrimmed(3), "Onitteluni!!! pääsit juuri läpi THE  VORSKALA") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(7), "The End of this story");
    EXPECT_EQ(partsOf(s.state()), before);
}

TEST(BombPuzzle, OnlyTheExactLineWins) {
    // A leading blank, a trailing blank, the example shown on screen, an empty line and one digit
    // too many: neither trimming nor a prefix match may let these through.
    for (const char* wrong : {" 321068", "321068 ", "15324", "", "3210680"}) {
        Session s;
        hold(s.state(), kAllParts);
        s.start(busStop);
        s.enter("viri");
        s.enter(wrong);
        SCOPED_TRACE(testing::Message() << '"' << wrong << '"');
        EXPECT_FALSE(s.ended());
        EXPECT_EQ(s.rowTrimmed(1), kQuestion) << "asked again at once";
        expectRows(s, 10, {":"});  // on a cleared screen
        EXPECT_EQ(s.state().assemblyTries, 2) << "a wrong answer is a further attempt";
    }
}

// The attempt count runs over the whole game, and the third is always lost
// to the gang, before any part is looked at.
TEST(BombPuzzle, ThirdAttemptIsChasedAway) {
    Session s;
    hold(s.state(), kAllParts);
    s.start(busStop);
    s.enter("viri");
    s.enter("15324");
    EXPECT_EQ(s.rowTrimmed(1), kQuestion);
    // The wrong answer itself begins the next attempt. "viri" made the count 1, "15324" made it 2,
    // and this makes it 3, so the chase comes up instead of the question.
    s.send("1");
    expectRows(s, 1, {kChased, "yritä myöhemmin uudelleen virittää pommia!!"});
    EXPECT_EQ(s.state().assemblyTries, 3);
    expectPauseThenYard(s, 9);

    // Only a count of exactly 3 brings the gang. Later attempts go on as before and can still win.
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
        // With two attempts already counted, "viri" is the third. The first pass would otherwise
        // list missing parts and the second would explode, so seeing the chase in both shows that
        // it is tested first.
        s.state().assemblyTries = 2;
        if (wrongPowder) {
            hold(s.state(), {1, 1, -1, 1, 1, 1});
        }
        s.start(busStop);
        s.send("viri");
        EXPECT_EQ(s.rowTrimmed(1), kChased) << s.screenDump();
        expectPauseThenYard(s, 9);
    }
}

// A part is missing when its count is below 1, negative counts included: with -4 caps and 0 pipes,
// both are listed. The cases with -1 powder also lack the battery or the wires, since with both
// present the powder would explode instead of being listed.
TEST(BombPuzzle, MissingPartsListsEverythingMissingInOrder) {
    const struct {
        Parts held;
        std::vector<std::string_view> listed;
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
        hold(s.state(), c.held);
        s.start(busStop);
        s.send("viri");
        // Two fixed lines come first, then the missing parts. expectRows also wants a blank row
        // after the last, so a part listed too many fails as well: with nothing held, rows 1 to 8
        // are filled and row 9 is blank.
        std::vector<std::string_view> expected = {kMissing, "hanki nämä tarvittavat roinat viel:"};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expectRows(s, 1, expected);
        expectPauseThenYard(s, 9);
        EXPECT_EQ(partsOf(s.state()), c.held);
        EXPECT_EQ(s.state().assemblyTries, 1) << "the attempt still counts";
    }
}

// The wrong powder goes off once battery and wires are there, whatever else
// is missing.
TEST(BombPuzzle, WrongPowderExplodes) {
    for (const Parts& held : {Parts{1, 1, -1, 1, 1, 1}, Parts{1, 1, -1, 0, 0, 0}}) {
        Session s;
        hold(s.state(), held);
        s.start(busStop);
        s.send("viri");
        // Read untrimmed: 40 characters of text and 40 blanks fill the 80 columns, and the last
        // word stands on row 2.
        EXPECT_EQ(s.row(1), "Ostit väärää ruutia ja se räjähti sinun " + std::string(40, ' ')) << s.screenDump();
        EXPECT_EQ(s.rowTrimmed(2), "silmillesi");
        EXPECT_EQ(s.rowTrimmed(3), "");
        // Stopping at 8.9 and then at 9.2 seconds brackets a pause of nine seconds.
        s.run(8.9);
        EXPECT_EQ(s.rowTrimmed(2), "silmillesi");
        s.run(0.3);
        // The first 35 characters are 14 blanks and 21 of text. The ending is still running here,
        // so the session has to settle before its exit is tested.
        EXPECT_EQ(s.row(1).substr(0, 35), "              YOU WERE SO CLOSE...*") << s.screenDump();
        s.settle();
        EXPECT_TRUE(s.ended());
        EXPECT_EQ(s.exitStatus(), 0);
    }
}

// ---- the attack ----

TEST(GangAttack, NoFirecrackers) {
    // Zero and a negative count are both refused, and the refusal leaves the count as it was.
    for (i16 held : {i16{0}, i16{-3}}) {
        Session s;
        s.state().firecrackers = held;
        s.start(busStop);
        s.send("pa");
        expectRows(s, 1, {"Sul ei oo papatteja!"});
        expectPauseThenYard(s, 6);
        EXPECT_EQ(s.state().firecrackers, held);
    }
}

// In screen order, because the row checks below index this array.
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
    // "pa" brings the count to 1, "x" to 0 and "HE" to -1. Stock is tested only on the way in, so
    // the count can fall below zero.
    s.state().firecrackers = 2;
    s.start(busStop);
    s.enter("pa");
    EXPECT_EQ(s.state().firecrackers, 1);
    s.enter("x");
    s.enter("HE");
    // A pass takes seven rows, six lines and the prompt with its answer, so the passes begin on
    // rows 1, 8 and 15.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.rowTrimmed(7 * pass + i + 1), kAttack[i]) << "pass " << pass << "\n" << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(7), ": x");
    EXPECT_EQ(s.rowTrimmed(14), ": HE");
    EXPECT_EQ(s.rowTrimmed(21), ":");
    EXPECT_EQ(s.cursorCol(), 3);
    EXPECT_EQ(s.state().firecrackers, -1);
    s.enter("pois");
    EXPECT_TRUE(yardShown(s));
    EXPECT_EQ(s.state().firecrackers, -1);
}

// The buses leave the station with the firecrackers thrown so far.
TEST(GangAttack, BusesLeaveTheStation) {
    for (const char* bus : {"he", "va"}) {
        Session s;
        // "pa" uses the only firecracker and "x" takes the count to -1. The bus word must leave it
        // there.
        s.state().firecrackers = 1;
        s.start(busStop);
        s.enter("pa");
        s.enter("x");
        s.send(bus);
        EXPECT_EQ(s.state().firecrackers, -1) << bus;
        // The attack never clears the screen between passes, so its first line would still be on
        // row 1 if the word had not led away. A third pass would have begun on row 15.
        EXPECT_NE(s.rowTrimmed(1), kAttack[0]) << bus << " left the attack\n" << s.screenDump();
        EXPECT_NE(s.rowTrimmed(15), kAttack[0]) << bus << " threw no third firecracker";
    }
}

}  // namespace
}  // namespace vorskala::test
