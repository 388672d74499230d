/*
 * Plays the drug den as scripted sessions and checks what a use of either drug changes: the
 * screen, the dose counts, the tones and the countdown timer. A table of pointers to members lets
 * the same test body run for both drugs. Each test sets up the player's state first, starts a
 * scene, types commands and then reads state, notes and traps back from the session. The virtual
 * clock matters throughout, since the timer's next firing is compared with the moment the player
 * returns to the hub.
 */
#include <gtest/gtest.h>

#include "city_screens.h"
#include "places/city/city.h"

namespace vorskala::test {
namespace {

// One drug's command and the fields it touches. A use needs `carried`, raises `doses` and must
// leave `otherDoses` alone; `seconds` is the countdown it arms, and `missing` is the line shown
// without the drug.
struct DrugCase {
    const char* keyword;
    i16 PlayerState::*carried;
    i16 PlayerState::*doses;
    i16 PlayerState::*otherDoses;
    int seconds;
    const char* missing;
};

const DrugCase kDrugs[] = {
    {"kay", &PlayerState::heroinBags, &PlayerState::heroinTimerCount, &PlayerState::hashTimerCount, 59,
     "ei sul oo heroiinia"},
    {"kay2", &PlayerState::hashJoints, &PlayerState::hashTimerCount, &PlayerState::heroinTimerCount, 29,
     "ei sul oo hassista"},
};

TEST(DrugDen, TheMenuAsksAtAColonWithoutABlank) {
    Session s;
    s.start(cityHub);
    s.enter("rau");
    const char* rows[] = {"Menet huumeitten käyttö paikkaan", "Siellä on jengejä käyttämässä huumeitaan",
                          "kay = käytä heroiini", "kay2 = käytä hassis", "pois = HESAN alkuun", ":"};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(s.rowTrimmed(r), rows[r - 1]) << s.screenDump();
    // The colon fills column 1, so column 2 means that no blank was printed after it.
    EXPECT_EQ(s.cursorCol(), 2);
    s.enter("pois");
    EXPECT_TRUE(showsCityHub(s));
}

TEST(DrugDen, AUseAddsADosePlaysTheTonesAndArmsTheCountdown) {
    for (const DrugCase& d : kDrugs) {
        SCOPED_TRACE(d.keyword);
        Session s;
        s.state().*d.carried = 1;
        // Unequal starting counts show that a use adds to its own count (4 becomes 5) and does not
        // touch the other, which stays 2.
        s.state().*d.doses = 4;
        s.state().*d.otherDoses = 2;
        s.start(drugDen);
        s.send(d.keyword);
        EXPECT_EQ(s.rowTrimmed(1), "Otat huumeen esille ja käytät sen");
        EXPECT_EQ(s.rowTrimmed(2), "Saat siitä hyvän fiilixen");
        // The sentence fills 25 cells, so column 26 is the first one past it.
        EXPECT_EQ(s.text(2, 26, 1), " ");
        EXPECT_EQ(s.state().*d.doses, 5);
        s.settle();
        EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
        EXPECT_EQ(s.state().*d.carried, 1);  // the bag is not used up
        EXPECT_EQ(s.state().*d.otherDoses, 2);

        const int hz[] = {3000, 2000, 3000, 2000, 4000, 5000, 4000};
        ASSERT_EQ(s.notes().size(), 7u);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(s.notes()[i].note.frequency, hz[i]);
            EXPECT_EQ(s.notes()[i].note.length, ticksToNanos(10));
            // The tones follow one another without a gap: the last, at index 6, starts 60 ticks
            // after the first.
            EXPECT_EQ(s.notes()[i].start, s.notes()[0].start + static_cast<Nanos>(i) * ticksToNanos(10));
        }
        // The pause starts with the last tone: five seconds after it the hub.
        EXPECT_EQ(s.clock().now(), s.notes()[6].start + Traps::intervalOf(5));

        EXPECT_EQ(s.console().traps().timerState(), Traps::State::on);
        // The full interval still lies ahead on reaching the hub, so the tones and the pause take
        // nothing from the countdown.
        EXPECT_EQ(s.console().traps().nextTimerFire(), s.clock().now() + Traps::intervalOf(d.seconds));
    }
}

TEST(DrugDen, WithoutTheDrugNothingHappens) {
    for (const DrugCase& d : kDrugs) {
        SCOPED_TRACE(d.keyword);
        Session s;
        s.start(cityHub);
        s.enter("rau");  // its line is hidden, the den opens all the same
        s.send(d.keyword);
        EXPECT_EQ(s.rowTrimmed(1), d.missing);
        holdsFor(s, 5);
        EXPECT_TRUE(showsCityHub(s)) << s.screenDump();
        EXPECT_EQ(s.state().*d.doses, 0);
        EXPECT_EQ(s.console().traps().timerState(), Traps::State::off);
        EXPECT_TRUE(s.notes().empty());
    }
}

TEST(DrugDen, ThreeHeroinUsesAddThreeDosesAndRestartTheCount) {
    Session s;
    s.state().heroinBags = 1;
    s.start(drugDen);
    for (int i = 0; i < 3; ++i) {
        s.enter("kay");
        // A second use that kept the old countdown would leave less than 59 seconds here.
        EXPECT_EQ(s.console().traps().nextTimerFire(), s.clock().now() + Traps::intervalOf(59));
        s.enter("rau");
    }
    EXPECT_EQ(s.state().heroinTimerCount, 3);
    EXPECT_EQ(s.state().heroinBags, 1);
}

// The use in the den adds one dose and the firing takes one away, so the count ends where it
// began: 2, 3, 2 survives, while 0, 1, 0 is fatal.
struct Firing {
    i16 hashDosesBefore;
    bool dies;
};

// Hashish after heroin: the single timer now counts 29 seconds for the
// hashish countdown; heroin's count keeps its value. The countdown breaks
// into whatever is on screen, here the long raking south of the club yard,
// and uses up a dose: the last one ends the game, others send the player home.
TEST(DrugDen, TheLatestUseReplacesTheCountdownWhichBreaksIntoAnyScene) {
    for (const Firing& f : {Firing{2, false}, Firing{0, true}}) {
        SCOPED_TRACE(f.hashDosesBefore);
        Session s;
        s.state().heroinBags = 1;
        s.state().hashJoints = 1;
        s.state().hashTimerCount = f.hashDosesBefore;
        s.start(drugDen);
        s.enter("kay");
        s.enter("rau");
        s.enter("kay2");
        EXPECT_EQ(s.state().heroinTimerCount, 1);
        EXPECT_EQ(s.state().hashTimerCount, f.hashDosesBefore + 1);
        const double armed = s.now();
        EXPECT_EQ(s.console().traps().nextTimerFire(), s.clock().now() + Traps::intervalOf(29));

        s.enter("band");
        s.enter("työ");
        s.send("e");
        // Subtracting the present time leaves out whatever the commands since arming took, so this
        // stops 28.9 seconds after arming and the next run crosses 29.
        s.run(armed + 28.9 - s.now());
        EXPECT_EQ(s.rowTrimmed(1), "Haravoit 6 tuntia") << s.screenDump();
        EXPECT_EQ(s.state().hashTimerCount, f.hashDosesBefore + 1);
        s.run(0.2);  // past 29 seconds: the countdown has fired
        EXPECT_EQ(s.state().hashTimerCount, f.hashDosesBefore);
        EXPECT_EQ(s.rowTrimmed(1), "Haravoit 6 tuntia");  // the handler does not clear
        if (f.dies) {
            EXPECT_EQ(s.rowTrimmed(3), "Kuolet huumeen puutoxeen ...") << s.screenDump();
            s.run(5);
            EXPECT_TRUE(showsGravestone(s)) << s.screenDump();
        } else {
            s.run(2);
            EXPECT_TRUE(showsYard(s)) << s.screenDump();
        }
        EXPECT_EQ(s.state().heroinTimerCount, 1);
    }
}

}  // namespace
}  // namespace vorskala::test
