// The programs on the school computer: the virus, the granny's record, the piano.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer_test_util.h"
#include "core/tunes.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

// Expected on row 1 and again on row 22, directly below the seven rows of the figure.
const std::string virusMessage = "Sä käynnistit juuri viruxen ja koulun tietokone samahti";

// The figure with its top-left corner at column `col`, rows 15-21.
std::vector<std::string> figureAt(int col) {
    std::vector<std::string> rows;
    // Each line already starts with a blank, so at column 1 nothing is added and the drawing
    // itself begins in column 2.
    for (const char* line : {"        █", " █████████████", " █████ ████   \\", " ████   ███    \\ ", " █████ ███████████",
                             " █████████████████", " ██ OO █████ O ███"})
        rows.push_back(std::string(static_cast<std::size_t>(col - 1), ' ') + line);
    return rows;
}

TEST(Virus, DrivesItsFigureRightInGraphicsMode) {
    Session s;
    s.start(driveC);
    s.send("wiirus");
    // The first step: graphics mode (which cleared), the message on row 1.
    EXPECT_TRUE(s.console().screen().graphicsMode());
    expectRows(s, 1, {virusMessage, ""});
    // The computer counts as broken from the first step on, long before the figure has finished
    // its way.
    EXPECT_EQ(s.state().schoolPcBroken, 1);
    s.run(0.3);  // the first step drawn, the second's message below it
    std::vector<std::string> screen = figureAt(1);
    screen.push_back(virusMessage);
    expectRows(s, 15, screen);
    EXPECT_EQ(s.rowTrimmed(1), virusMessage);
    s.run(0.55);  // one step further right, with no trace of the last
    screen = figureAt(2);
    screen.push_back(virusMessage);
    // Whole rows are compared, blanks included, so a cell left over from the figure's previous
    // position would fail here.
    expectRows(s, 15, screen);
    s.settle();
    EXPECT_EQ(s.scene(), Scene{teacherGone});
    EXPECT_TRUE(s.console().screen().graphicsMode()) << "the later scenes stay in graphics mode";
    EXPECT_EQ(s.state().schoolPcBroken, 1);
    // Two beeps a step, twenty steps.
    ASSERT_EQ(s.notes().size(), 40U);
    // Even indexes hold the low beep of a step and odd ones the high beep.
    for (std::size_t i = 0; i < s.notes().size(); ++i) {
        EXPECT_EQ(s.notes()[i].note.frequency, i % 2 == 0 ? 1000 : 1500) << i;
        EXPECT_EQ(s.notes()[i].note.length, ticksToNanos(5)) << i;
    }
}

TEST(Virus, LeavesTheComputerWreckedAndItsWiresFree) {
    Session s;
    s.start(driveC);
    s.enter("wiirus");
    ASSERT_EQ(s.scene(), teacherGone);
    // send() leaves the refusal on screen to be read, and the settle() below lets its pause run
    // out, back to the class.
    s.send("tie");
    EXPECT_EQ(s.rowTrimmed(1), "Tietokone on jo hajalla eikä sitä voi enää käyttää") << s.screenDump();
    EXPECT_TRUE(s.console().screen().graphicsMode());
    s.settle();
    EXPECT_EQ(s.scene(), teacherGone);
    s.enter("revi");
    EXPECT_EQ(s.state().wires, 1);
    EXPECT_EQ(s.scene(), yardHub);
    // Not even leaving the school for the yard switches the graphics mode off.
    EXPECT_TRUE(s.console().screen().graphicsMode());
}

// Once wrecked, c:\term (behind the dial log) still reaches A:, where the
// virus runs again; the way to C: meets the wrecked computer.
struct WreckedCase {
    const char* typed;
    // The field counts virus runs and starts at 1 here: the refused way to C: keeps it at 1, while
    // another run from A: raises it to 2.
    int brokenAfter;
};

class WreckedFromTerm : public ::testing::TestWithParam<WreckedCase> {};

TEST_P(WreckedFromTerm, AStillWorks) {
    Session s;
    s.state().schoolPcBroken = 1;
    // Drive A: lists only with a disk; without one the command would lead to C: and its wrecked
    // computer.
    s.state().disks = 1;
    s.start(termDirectory);
    s.enter("a:");
    ASSERT_EQ(promptAtCursor(s), "a:\\");
    s.send(GetParam().typed);
    // Only the way to C: shows the refusal; the other case runs the virus again, yet both end in
    // the class.
    if (GetParam().brokenAfter == 1) {
        EXPECT_EQ(s.rowTrimmed(1), "Tietokone on jo hajalla eikä sitä voi enää käyttää");
    }
    s.settle();
    EXPECT_EQ(s.state().schoolPcBroken, GetParam().brokenAfter);
    EXPECT_EQ(s.scene(), Scene{teacherGone});
}

INSTANTIATE_TEST_SUITE_P(Virus, WreckedFromTerm, ::testing::Values(WreckedCase{"c:", 1}, WreckedCase{"wiirus", 2}),
                         [](const auto& tested) { return lineName(tested.param.typed); });

TEST(GrannyRecord, GivesAwayTheCardCodeInGreen) {
    Session s;
    s.start(fprotDirectory);
    s.send("f-prot");
    expectRows(s, 1,
               {"Nimi = Mummeli   Osoite = Pihlajatie 55", "Ikä  = 109V      SYNTYMÄAIKA = [47.26].1888",
                "Ammatti = Siivousväline suunnittelia", "Puh. = 09-472618  ", ""});
    EXPECT_EQ(s.cell(1, 1).attr.fg, 2);
    // Column 18 is the second of the two blanks after the number, so the green reaches the end of
    // the printed text.
    EXPECT_EQ(s.cell(4, 18).attr.fg, 2);
    // Just short of 22 seconds the record must still be up.
    s.run(21.9);
    EXPECT_EQ(s.rowTrimmed(1), "Nimi = Mummeli   Osoite = Pihlajatie 55");
    s.settle();
    // Back in c:\f-prot, and the listing is green too.
    EXPECT_EQ(s.rowTrimmed(2), "Directory of c:\\f-prot\\*.*");
    EXPECT_EQ(promptAtCursor(s), "c:\\f-prot>");
    EXPECT_EQ(s.cell(2, 1).attr.fg, 2);
    EXPECT_EQ(s.cell(s.cursorRow(), 1).attr.fg, 2);
}

TEST(Piano, ShowsItsKeysAndLeavesOnAnyOtherKey) {
    // The screen shows the keys as capitals, but only small letters play: a capital Z leaves just
    // as q or an arrow key does.
    for (KeyEvent key : {Session::charKey('Z'), Session::charKey('q'), KeyEvent::special(scan::up)}) {
        Session s;
        s.start(driveC);
        s.enter("piano");
        expectRows(s, 1,
                   {"                     --==The Piano==--", "       THE PLAY KEYS IS: ===========",
                    "                        ==Z,X,C,V,==", "                        ==B,N,M,A ==",
                    "                         ========== ", "IF YOU PRESS ANYTHING ELSE OF THESE KEYS THEN YOU GET ",
                    "OUT OF THIS PROGRAM", ""});
        s.press(key);
        s.settle();
        EXPECT_EQ(promptAtCursor(s), "c:\\");
        EXPECT_TRUE(s.notes().empty());
    }
}

// At tempo 120 a quarter note takes 0.5 seconds, of which seven eighths sound: 0.5 * 7 / 8 =
// 0.4375. The second value is the whole slot, with the silence before the next note.
Note quarterNote(int frequency) { return {frequency, Session::seconds(0.4375), Session::seconds(0.5)}; }

TEST(Piano, PlaysOneNoteAKey) {
    Session s;
    s.start(driveC);
    s.enter("piano");
    // The last key, d, is not on the piano's own list, yet it plays the same note as x. The q
    // after it ends the program.
    s.type("zxcvbnmad");
    s.press(Session::charKey('q'));
    s.settle();
    ASSERT_EQ(promptAtCursor(s), "c:\\");
    // Before any tune: quarter notes of octave 4 at tempo 120.
    std::vector<Note> played;
    for (const PlayedNote& n : s.notes()) played.push_back(n.note);
    // The pitch does not simply rise along the keys: n gives 1976, m falls back to the 1047 of z,
    // and a gives 1760.
    EXPECT_EQ(played, (std::vector<Note>{quarterNote(1047), quarterNote(1175), quarterNote(1319), quarterNote(1397),
                                         quarterNote(1568), quarterNote(1976), quarterNote(1047), quarterNote(1760),
                                         quarterNote(1175)}));
}

// A scene that plays the jingle and then hands over to drive C:, so the piano starts with the
// octave and note length the jingle left behind.
Scene jingleThenComputer(Game& g) {
    scaleJingle(g);
    return driveC;
}

TEST(Piano, PlaysWithWhatEarlierTunesLeftSet) {
    Session s;
    s.start(jingleThenComputer);
    s.settle();
    // Counted before the piano starts, so that the one note added by z can be told from the
    // jingle's own.
    const std::size_t jingleNotes = s.notes().size();
    ASSERT_GT(jingleNotes, 0U) << "the jingle plays";
    s.enter("piano");
    s.press(Session::charKey('z'));
    s.press(Session::charKey('q'));
    s.settle();
    // The jingle left octave 2 and sixteenth notes.
    ASSERT_EQ(s.notes().size(), jingleNotes + 1);
    // Two octaves below 1047 is about 262. A sixteenth is a quarter of the 0.5 second beat, 0.125,
    // and seven eighths of that, 0.109375, sound.
    EXPECT_EQ(s.notes().back().note, (Note{262, Session::seconds(0.109375), Session::seconds(0.125)}));
}

}  // namespace
}  // namespace vorskala::test
