// The two bribes: the teacher's reseeds from the clock, the cooks' goes on
// with the generator as it is; both take floor(randomUnit x money).
#include <string>

#include "console/numbers.h"
#include "school_fixture.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

struct Bribe {
    const char* name;
    Scene place;        // where the offer is made
    std::string_view keyword;
    bool reseeds;
    i16 money;
    TimeOfDay time;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Bribe's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const Bribe& b, std::ostream* os) { *os << b.name << " with " << b.money << " mk"; }

class Bribes : public SchoolTest, public ::testing::WithParamInterface<Bribe> {
protected:
    // The line of the bribe for an amount, as the two scenes print it.
    static std::string offerLine(const Bribe& b, i16 amount) {
        // formatInt brings its own blanks, so 0 gives " 0 ". The teacher's line then has two
        // blanks before the number, the cooks' line two after it.
        const std::string number = cp437ToUtf8(formatInt(amount));
        if (b.reseeds) return "Annat maikalle " + number + "mk ja hän kiittää ja lupaa nostaa";
        return "Tarjoat rahaa" + number + " mk:ta heille he ottavat";
    }
};

TEST_P(Bribes, TakeAShareThatMovesMoneyTowardsZero) {
    const Bribe& b = GetParam();
    s.clock().setTimeOfDay(b.time);
    s.state().money = b.money;
    s.start(b.place);
    // Set after start, so that whatever was drawn on the way to the scene does not matter; both
    // predictions below copy this seed.
    s.console().random().setSeed(0x3A5C17);

    // What the generator gives with and without the reseed.
    Random reseeded;
    reseeded.setSeed(s.console().random().seed());
    reseeded.reseed(s.clock().timeOfDay());
    Random continued;
    continued.setSeed(s.console().random().seed());
    // The floor goes downwards for debts too. A draw of 0.25 takes 12 of 50 mk and leaves 38,
    // while with -50 mk the share is -13 and leaves -37. As the draw stays below 1, a positive
    // purse keeps at least 1 mk.
    const i16 withReseed = storeInt16(floorReal(reseeded.unit() * b.money));
    const i16 without = storeInt16(floorReal(continued.unit() * b.money));
    // An assertion, so the case stops here: with equal shares the checks below would pass
    // whichever generator state the scene used.
    ASSERT_NE(withReseed, without) << "the case must tell the two apart";
    const i16 expected = b.reseeds ? withReseed : without;
    if (b.money > 0) {
        ASSERT_GT(expected, 0) << "the case must take something";
    }
    if (b.money < 0) {
        ASSERT_LT(expected, 0) << "the case must give something back";
    }

    s.send(b.keyword);
    EXPECT_EQ(s.rowTrimmed(1), offerLine(b, expected)) << s.screenDump();
    EXPECT_EQ(s.state().money, b.money - expected);
    if (b.money >= 0) {
        EXPECT_GE(s.state().money, 1);
    } else {
        EXPECT_GE(s.state().money, b.money);
        EXPECT_LE(s.state().money, 0);
    }
    if (b.reseeds) {
        EXPECT_EQ(s.rowTrimmed(2), "Arvosanasi 10");
        expectPause(teacherBribe, 9);
        EXPECT_TRUE(at(computerClass));
    } else {
        EXPECT_EQ(s.rowTrimmed(2), "rahan vastaan mutta eivät kiitä ja tuskin");
        EXPECT_EQ(s.rowTrimmed(3), "käyttävät sitä oppilaitten hyväxi vaan itselleen");
        expectPause(cooksBribe, 15);
        EXPECT_TRUE(at(cooksTalk));
    }
}

// Money 0 does not fit this table: both shares would be 0 and the first assertion would fail, so
// it has a test of its own. Name and money form the test name, so that pair must be unique.
INSTANTIATE_TEST_SUITE_P(
    School, Bribes,
    ::testing::Values(Bribe{"teacher", computerClass, "ra", true, 50, {13, 37, 42, 17}},
                      Bribe{"teacher", computerClass, "ra", true, -50, {13, 37, 42, 17}},
                      Bribe{"teacher", computerClass, "ra", true, 30000, {8, 5, 0, 99}},
                      Bribe{"cooks", cooksTalk, "t", false, 50, {13, 37, 42, 17}},
                      Bribe{"cooks", cooksTalk, "t", false, -50, {13, 37, 42, 17}},
                      Bribe{"cooks", cooksTalk, "t", false, -32768, {8, 5, 0, 99}}),
    [](const auto& tested) { return std::string(tested.param.name) + "_" + numberName(tested.param.money) + "mk"; });

// With nothing in the purse there is nothing to take, roll what it may.
TEST_F(SchoolTest, BribesWithNoMoneyTakeNothing) {
    s.state().money = 0;
    s.start(computerClass);
    s.send("ra");
    EXPECT_EQ(s.rowTrimmed(1), "Annat maikalle  0 mk ja hän kiittää ja lupaa nostaa");
    EXPECT_EQ(s.state().money, 0);
    s.settle();
    // From the computer class out to the yard, then through door, corridor and canteen to the
    // cooks.
    walk({"sano", "pois", "ka", "s", "r", "p"});
    s.send("t");
    EXPECT_EQ(s.rowTrimmed(1), "Tarjoat rahaa 0  mk:ta heille he ottavat");
    EXPECT_EQ(s.state().money, 0);
}

}  // namespace
}  // namespace vorskala::test
