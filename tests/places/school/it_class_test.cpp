// The computer class: the teacher and the computer's wires.
#include "school_fixture.h"

namespace vorskala::test {
namespace {

using ItClass = SchoolTest;

TEST_F(ItClass, MenuAndItsWays) {
    struct Way {
        std::string_view typed;
        Scene next;
    };
    // The match is exact, and a miss here does not repeat the menu: wrong case, a trailing blank,
    // an empty line or another word starts the chase at chaseStepA.
    for (Way way : {Way{"sano", teacherGone}, Way{"pois", yardHub}, Way{"SANO", chaseStepA}, Way{"sano ", chaseStepA},
                    Way{"", chaseStepA}, Way{"x", chaseStepA}}) {
        Session fresh;
        fresh.start(computerClass);
        EXPECT_EQ(fresh.rowTrimmed(1), "juokset atk luokkaan turvaan");
        // 29 columns, to include the blank at the end that rowTrimmed cuts.
        EXPECT_EQ(fresh.text(1, 1, 29), "juokset atk luokkaan turvaan ");
        EXPECT_EQ(fresh.rowTrimmed(2), "jossa näet atk maikan");
        EXPECT_EQ(fresh.rowTrimmed(5), "sano2 = sano maikalle että nyt on ruoka tunti et lähe syömään");
        EXPECT_EQ(fresh.rowTrimmed(6), "pois = juoxe karkuun ikkunasta");
        fresh.enter(way.typed);
        EXPECT_TRUE(fresh.scene() == way.next) << "typed '" << way.typed << "'\n" << fresh.screenDump();
    }
}

TEST_F(ItClass, LunchExcuseIsRefusedUnderTheMenu) {
    s.start(computerClass);
    // The last argument is the first row compared. The menu is not cleared, so its final line
    // stands on row 6, the prompt with "sano2" on row 7 and the refusal on row 8.
    expectOutcome("sano2",
                  {"pois = juoxe karkuun ikkunasta", ": sano2", "Maikka sanoo että eihän vielä edes oo ruoka tunti."},
                  lunchExcuse, 7, chaseStepA, 6);
}

TEST_F(ItClass, TeacherGoneMenu) {
    s.start(teacherGone);
    EXPECT_EQ(s.rowTrimmed(1), "maikka lähtee pois mitä nyt teet");
    EXPECT_EQ(s.rowTrimmed(2), "revi = revi irti tietokoneen johdot");
    EXPECT_EQ(s.rowTrimmed(3), "pois = juoxe karkuun ikkunasta");
    EXPECT_EQ(s.rowTrimmed(4), "tie = mene käyttämään tietokonetta");
    walk({"Revi", " revi", "tie "});
    EXPECT_TRUE(at(teacherGone));
    walk({"pois"});
    EXPECT_TRUE(at(yardHub));
}

TEST_F(ItClass, WiresShockUntilTheComputerIsWrecked) {
    s.start(teacherGone);
    s.send("revi");
    EXPECT_EQ(s.row(1), std::string("saat säkärin johdoista ") + std::string(57, ' '));
    // A shock takes one life, leaving 4 after the first and 3 after the second, yields no wires
    // and returns to the same menu.
    EXPECT_EQ(s.state().lives, 4);
    EXPECT_EQ(s.state().wires, 0);
    expectPause(tearWires, 5);
    EXPECT_TRUE(at(teacherGone));
    walk({"revi"});
    EXPECT_EQ(s.state().lives, 3);

    // The virus has wrecked it: a pile of wires on every visit.
    s.state().schoolPcBroken = 1;
    // The same command now takes no life and ends at the yard instead of teacherGone, hence the
    // long walk back in. Wires go to 1 and then 2, while lives stay at 3 and schoolPcBroken stays
    // 1, so the second visit pays as well.
    for (int pile = 1; pile <= 2; ++pile) {
        expectOutcome("revi", {"revit johdot irti koneesta ja otat", "kasan johtoja mukaan"}, tearWires, 7, yardHub);
        EXPECT_EQ(s.state().wires, pile);
        // Back through the chase.
        walk({"ka", "s", "p", "j", "e", "o", "e", "sano"});
        EXPECT_TRUE(at(teacherGone));
    }
    EXPECT_EQ(s.state().lives, 3);
    EXPECT_EQ(s.state().schoolPcBroken, 1);
}

}  // namespace
}  // namespace vorskala::test
