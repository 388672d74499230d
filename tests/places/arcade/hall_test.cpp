/*
 * Plays the arcade hall and its number game through scripted sessions, typing answers and reading
 * back screen rows, cursor and money. The hall cases check which words lead on and which only
 * redraw the menu. For the number game, a generator with the session's seed works out the winning
 * number beforehand, so the seed must be set before the game draws. The hall and both outcomes of
 * the game lead back to the city hub.
 */
#include <gtest/gtest.h>

#include <string>

#include "../city/city_screens.h"
#include "console/numbers.h"
#include "places/arcade/arcade.h"
#include "places/city/city.h"

namespace vorskala::test {
namespace {

const char* const kHallTop = "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?";

TEST(ArcadeHall, TheMenuAndItsWays) {
    Session s;
    s.start(cityHub);
    s.enter("peli");
    const char* rows[] = {kHallTop, "hed = Hedelmä peli 1/10mk", "ar  = Arvonta peli 5mk", "pois = Hesaan", ":"};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << s.screenDump();
    EXPECT_EQ(s.cursorCol(), 2);
    // A capital, an empty line and a trailing blank each bring the menu back, so the words are
    // compared exactly.
    for (const char* redraw : {"Hed", "", "ar "}) {
        s.enter(redraw);
        EXPECT_EQ(s.rowTrimmed(1), kHallTop) << "typed '" << redraw << "'";
    }
    s.enter("hed");
    EXPECT_EQ(s.rowTrimmed(1), "Anna paljon raha määrä paljon laitat koneeseen");
    EXPECT_EQ(s.rowTrimmed(2), "1/10 kumpi?");
    EXPECT_EQ(s.rowTrimmed(3), "1 saa 3creduu ja 10 saa 15 creduu");
    EXPECT_EQ(s.rowTrimmed(4), ":");

    Session out;
    out.start(arcadeHall);
    out.enter("pois");
    EXPECT_TRUE(showsCityHub(out));
}

// The draw continues the generator's sequence without a reseed, so the seed
// alone fixes it, whatever the time of day.
i16 drawnFrom(std::uint32_t seed) {
    Random r;
    r.setSeed(seed);
    // A unit of 0.37 gives 7.4, floored to 7. While unit() stays below 1 the result is 0 to 19, so
    // 20 and -1 are the nearest guesses outside the range.
    return storeInt16(floorReal(r.unit() * 20.0f));
}

struct Guess {
    std::uint32_t seed;
    int offset;        // from the drawn number
    const char* typed;  // instead, when set
    bool wins;
};

TEST(NumberGame, AHitPaysTenMarksAndEitherWayBackToTheCity) {
    const Guess guesses[] = {
        {1234, 0, nullptr, true},   {987654, 0, nullptr, true}, {1234, 1, nullptr, false},
        {1234, -1, nullptr, false}, {1234, 0, "20", false},     {1234, 0, "-1", false},
    };
    for (const Guess& g : guesses) {
        const i16 drawn = drawnFrom(g.seed);
        const std::string typed = g.typed ? g.typed : std::to_string(drawn + g.offset);
        SCOPED_TRACE("drawn " + std::to_string(drawn) + ", guessed " + typed);
        Session s;
        s.state().money = 0;  // the game is free, whatever the menu says
        s.console().random().setSeed(g.seed);
        // The first field is 10 for seed 1234 and 6 for 987654, so a draw that followed the clock
        // would spoil the expected hits.
        s.clock().setTimeOfDay({static_cast<int>(g.seed % 24), 17, 3, 99});
        s.start(arcadeHall);
        s.enter("ar");
        EXPECT_EQ(s.rowTrimmed(1), "Anna numero millä pelaat");
        EXPECT_EQ(s.rowTrimmed(2), ":?");
        // One blank follows ":?", which the trimmed row cannot show.
        EXPECT_EQ(s.cursorCol(), 4);
        s.send(typed);
        EXPECT_EQ(s.rowTrimmed(1), g.wins ? "Voitit 10mk" : "et voittanut mitään") << s.screenDump();
        EXPECT_EQ(s.state().money, g.wins ? 10 : 0);
        holdsFor(s, 5);
        EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
    }
}

TEST(NumberGame, LettersAreAskedAgain) {
    Session s;
    s.console().random().setSeed(42);
    s.start(numberGame);
    s.enter("kymmenen");
    EXPECT_EQ(s.rowTrimmed(2), ":? kymmenen");
    EXPECT_EQ(s.rowTrimmed(3), "");
    EXPECT_EQ(s.rowTrimmed(4), "Redo from start");
    EXPECT_EQ(s.rowTrimmed(5), ":?");
    EXPECT_EQ(s.console().random().seed(), 42u);  // nothing drawn yet
    s.send(std::to_string(drawnFrom(42)));
    EXPECT_EQ(s.rowTrimmed(1), "Voitit 10mk");
    // A session starts with 50 marks, and the win adds 10.
    EXPECT_EQ(s.state().money, 60);
}

}  // namespace
}  // namespace vorskala::test
