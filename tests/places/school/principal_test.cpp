// The principal and the chase through the corridors.
#include <vector>

#include "school_fixture.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

using Principal = SchoolTest;

// With no reminder given the menu has six rows and leaves the cursor on row 7. The first "mu" puts
// the pyy line on row 6 and moves pois down to row 7.
TEST_F(Principal, ThePenLineAppearsOnlyAfterAReminder) {
    s.start(principalMeeting);
    EXPECT_EQ(s.rowTrimmed(1), "Rexi on ihan nenäsi edessä mitä teet?");
    EXPECT_EQ(s.rowTrimmed(2), "mu = muistuta rexiä...");
    EXPECT_EQ(s.rowTrimmed(5), "j = potkase munille ja juokse karkuun");
    EXPECT_EQ(s.rowTrimmed(6), "pois = alkuun");
    EXPECT_EQ(s.cursorRow(), 7);

    // Each round ends back at the menu, so the next "mu" can follow directly. The count keeps
    // rising to 3, while the menu looks the same after the second and third reminder as after the
    // first.
    for (int reminder = 1; reminder <= 3; ++reminder) {
        expectOutcome("mu",
                      {"Kai sä REXI muistat mitä sä sanoitkaan siit matematiikosta?",
                       "TIETENKIN MUISTAN MATEMAATIKKO SÄÄSTÄÄ KYNÄÄ MUTTA TUHLAA PAPERIA",
                       "Mutta eihän toi pidä paskaakaa paikkaansa!!"},
                      principalReminder, 11, principalMeeting);
        EXPECT_EQ(s.state().penReminded, reminder);
        EXPECT_EQ(s.rowTrimmed(6), "pyy = pyydä kynää rexiltä");
        EXPECT_EQ(s.rowTrimmed(7), "pois = alkuun");
    }
    EXPECT_EQ(s.state().pens, 0);
}

// "pyy" is accepted while its line is still hidden. The scene principalPen shows two screens, for
// twenty and then six seconds, so row 1 tells them apart and the scene does not.
TEST_F(Principal, PenBeforeAnyReminderThenThreeHoursLater) {
    s.start(principalMeeting);
    s.send("pyy");
    const char* pen[] = {
        "Rexi kaivaa taskuja ja sanoo samalla MISSÄ SE KYNÄ VOI",
        "OLLA TIPPA RILLAA.Sitten hän löyttää kynän ja ojentaa sen sinulle",
        "Kiität rexi ja hän muistuttaa että sinun pitää mennä nyt",
        "chattailemaan rexin kanssa HENKEVISTÄ ASIOISTA!!!",
        "päätät mennä niskuroimatta rexin mukaan",
        "rexi alkaa puhu KUN MINÄ OLIN NUORI ...NIIN...",
    };
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(s.rowTrimmed(r), pen[r - 1]);
    // The pen is in hand as soon as the first screen is up, before either pause has run.
    EXPECT_EQ(s.state().pens, 1);
    s.run(pauseOf(20) - 0.01);
    EXPECT_EQ(s.rowTrimmed(1), pen[0]);
    s.run(0.02);
    EXPECT_EQ(s.rowTrimmed(1), "           -3TUNNIN PÄÄSTÄ-");
    EXPECT_EQ(s.rowTrimmed(2), "ja niin minä pärjäsin koulussa ja lähdet menemään pois koulusta.");
    // The run before this ended 0.01 s into the second pause, so taking off 0.03 stops 0.02 s
    // before its end, still inside principalPen.
    s.run(pauseOf(6) - 0.03);
    EXPECT_TRUE(at(principalPen));
    s.settle();
    EXPECT_TRUE(at(yardHub));

    // Every request gives another pen.
    walk({"ka", "s", "p", "pyy"});
    EXPECT_EQ(s.state().pens, 2);
}

TEST_F(Principal, JokeReturnsToHimAndKickingHimKillsAtOnce) {
    s.start(principalMeeting);
    expectOutcome("k",
                  {"Kerrot vitsin Kax rexii meni mansikkaan", "toinen ei mahtunu(heh heh)",
                   "Rexi kattoo sua ja nauraa happamesti."},
                  principalJoke, 10, principalMeeting);
    // A capital, a trailing blank and a longer word all miss the keywords and leave the meeting
    // open, so the "p" below is the first line that counts as the kick.
    walk({"P", "pyy ", "potki"});
    EXPECT_TRUE(at(principalMeeting));
    expectInstantDeath("p");
}

// One way through the corridors: the lines typed after "j", and the scene that stands right after
// the last of them. There must be at least one turn, since the test takes turns.back().
struct Route {
    std::vector<std::string_view> turns;
    Scene end;
};

class ChaseRoutes : public SchoolTest, public ::testing::WithParamInterface<Route> {};

TEST_P(ChaseRoutes, EndWhereTheMazeLeads) {
    s.start(principalMeeting);
    s.enter("j");
    const auto& turns = GetParam().turns;
    // The loop stops one short of the last turn. Writing the bound as i + 1 avoids size() - 1,
    // which would wrap round to a huge number for an empty list.
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) s.enter(turns[i]);
    // The last turn is sent without playing out what follows. For e, o, v the end is chaseCaught,
    // which lasts only six seconds before gameOver, so entering the line as above would run past
    // it.
    s.send(turns.back());
    EXPECT_TRUE(at(GetParam().end)) << s.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Principal, ChaseRoutes,
                         ::testing::Values(Route{{"e", "o", "e"}, computerClass}, Route{{"e", "e", "v"}, yardHub},
                                           Route{{"e", "o", "v"}, chaseCaught}, Route{{"e", "e", "o"}, gameOver}),
                         [](const auto& tested) { return linesName(tested.param.turns); });

// Starts straight at chaseStepC, so the screen and its pause are checked without walking the
// earlier turns.
TEST_F(Principal, CaughtInTheChaseShowsTheGraveLineForSixSeconds) {
    s.start(chaseStepC);
    expectOutcome("v", {"Joudut rexin kynsiin ja joudut hautaan!!"}, chaseCaught, 6, gameOver);
}

TEST_F(Principal, RunningOutTheWrongWayKillsAtOnce) {
    s.start(chaseStepD);
    expectInstantDeath("o");
}

// A step of the chase with the direction lines it offers, in screen order from row 3 down.
struct Step {
    Scene step;
    std::vector<std::string_view> ways;
};

class ChaseSteps : public SchoolTest, public ::testing::WithParamInterface<Step> {};

TEST_P(ChaseSteps, AskTheWayAndRedrawOnCapitals) {
    const Step& step = GetParam();
    s.start(step.step);
    // Used for the first drawing and again after each refused line, so a redraw must match the
    // first screen in full, cursor included.
    auto expectStep = [&] {
        EXPECT_TRUE(at(step.step));
        EXPECT_EQ(s.rowTrimmed(1), "Mihin suuntaan?");
        EXPECT_EQ(s.rowTrimmed(2), "PS:jos käyt kartsin koulua niin siit on paljon apua!");
        for (std::size_t i = 0; i < step.ways.size(); ++i)
            EXPECT_EQ(s.rowTrimmed(static_cast<int>(3 + i)), step.ways[i]);
        // The prompt sits right below the last direction: row 4 for the single way of chaseStepA,
        // row 5 for the steps with two.
        EXPECT_EQ(s.cursorRow(), static_cast<int>(3 + step.ways.size()));
    };
    expectStep();
    for (std::string_view wrong : {"E", "O", "V", " e", ""}) {
        s.enter(wrong);
        expectStep();
    }
}

// GoogleTest needs a distinct name made of letters, digits and underscores for each parameter, so
// the scene is looked up and its position becomes a letter: chaseStepC is at index 2 and gives
// "stepC".
std::string stepName(const ::testing::TestParamInfo<Step>& tested) {
    const Scene steps[] = {chaseStepA, chaseStepB, chaseStepC, chaseStepD};
    for (int i = 0; i < 4; ++i)
        if (tested.param.step == steps[i]) return std::string("step") + static_cast<char>('A' + i);
    return "unknownStep";
}

INSTANTIATE_TEST_SUITE_P(Principal, ChaseSteps,
                         ::testing::Values(Step{chaseStepA, {"e = suoraan"}},
                                           Step{chaseStepB, {"e = suoraan", "o = oikealle"}},
                                           Step{chaseStepC, {"v = vasemmalle", "e = suoraan"}},
                                           Step{chaseStepD, {"v = vasemalle (ULOS)", "o = oikealle"}}),
                         stepName);

}  // namespace
}  // namespace vorskala::test
