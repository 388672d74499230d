// The terminal program, the dial log behind Alt+D and the bulletin board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer_test_util.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

const std::string title = "EASY COMMUNICATE SYSTEM V.1.04";
// The coloured band runs on in blanks to column 78, past the end of this text, so the tests check
// its colours cell by cell.
const std::string statusLine = " Alt + d to go to dial log   PRESS: x TO EXIT THIS SYSTEM";
const std::vector<std::string> dialBox = {"████████████████", "█1 = conspiracy█", "█x = back      █",
                                          "████████████████"};

// The dialling screen also has these two rows; what sets the terminal apart from it is the status
// line on row 23.
bool onTerminalScreen(const Session& s) { return s.rowTrimmed(1) == title && s.rowTrimmed(16) == "atz"; }

// Checks each cell from `fromCol` to `toCol`, both included, so blanks count as much as letters.
void expectColours(const Session& s, int row, int fromCol, int toCol, int fg, int bg) {
    for (int col = fromCol; col <= toCol; ++col) {
        EXPECT_EQ(s.cell(row, col).attr.fg, fg) << "row " << row << " col " << col;
        EXPECT_EQ(s.cell(row, col).attr.bg, bg) << "row " << row << " col " << col;
    }
}

TEST(TerminalProgram, AsksForTheLocksOffThenDrawsItsScreen) {
    Session s;
    s.start(termDirectory);
    s.send("term");
    EXPECT_EQ(s.rowTrimmed(1), "PAINA NUMLOCK JA CAPS LOCK POIS PÄÄLTÄ!!!!");
    // The notice stays for five seconds, and this looks just before its end.
    s.run(4.9);
    EXPECT_EQ(s.rowTrimmed(1), "PAINA NUMLOCK JA CAPS LOCK POIS PÄÄLTÄ!!!!");
    s.run(1);  // the first pass, in its pause
    expectRows(s, 1, {title});
    for (int r = 2; r <= 15; ++r) EXPECT_EQ(s.rowTrimmed(r), "") << r;
    expectRows(s, 16, {"atz", "OK", ""});
    expectRows(s, 23, {statusLine});
    // The title and the status line are green on red to their last blank.
    expectColours(s, 1, 1, 78, 2, 4);
    expectColours(s, 23, 1, 78, 2, 4);
    // The coloured band stops at column 78, so the next cell has a black background.
    EXPECT_EQ(s.cell(23, 79).attr.bg, 0);
    // Below the title the text is back to grey on black.
    expectColours(s, 16, 1, 3, 7, 0);
    // The first pass runs before the hot key is armed.
    EXPECT_EQ(s.console().traps().hotKeyState(), Traps::State::off);
    // Long enough for the first pass to end and the second to arm the key.
    s.run(2);
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
    EXPECT_EQ(s.console().traps().hotKeyState(), Traps::State::on);
}

TEST(TerminalProgram, AnXInThePauseLeavesOnePassLater) {
    Session s;
    s.start(terminalProgram);
    s.pressAt(6, Session::charKey('x'));  // in the first pass's pause
    s.run(7.5);                           // the next pass, which read it
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
    // The terminal runs in timed passes that look for a key; it does not stop at a prompt.
    EXPECT_FALSE(s.waitingForInput());
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "c:\\term>");
    // The listing follows the terminal's screen without clearing.
    EXPECT_EQ(s.rowTrimmed(s.cursorRow() - 8), "Directory of c:\\term\\*.*");
    // The pass that ended the pause armed the hot key, and it stays armed.
    EXPECT_EQ(s.console().traps().hotKeyState(), Traps::State::on);
}

TEST(TerminalProgram, AnXInTheNoticeLeavesFromTheFirstPassUnarmed) {
    Session s;
    s.start(terminalProgram);
    // Pressed during the five-second notice, the key waits until the first pass reads it. That
    // pass leaves before a later one could arm the hot key.
    s.pressAt(1, Session::charKey('x'));
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "c:\\term>");
    EXPECT_EQ(s.console().traps().hotKeyState(), Traps::State::off);
}

TEST(TerminalProgram, CapitalXDoesNotLeave) {
    Session s;
    s.start(terminalProgram);
    s.pressAt(6, Session::charKey('X'));
    // Spans several passes, so a capital that was merely read late would show up too.
    s.run(20);
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
    EXPECT_FALSE(s.waitingForInput());
}

// Runs the terminal from c:\term and leaves it after a pass armed the hot key.
void leaveTerminalArmed(Session& s) {
    // Starts past the notice about the locks, so the passes begin at once.
    s.start(terminalScreen);
    s.pressAt(3, Session::charKey('x'));  // after the first pass armed it
    s.settle();
    // A failed ASSERT returns from this helper only; the calling test would still go on.
    ASSERT_EQ(promptAtCursor(s), "c:\\term>");
}

TEST(HotKey, AltDInTheYardOpensTheDialLogInsteadOfTheCommand) {
    Session s;
    leaveTerminalArmed(s);
    // The way out of the computer: c:\term to C:, then the class, then the yard. The hot key stays
    // armed all along.
    s.enter("cd..");
    s.enter("exit");
    s.enter("pois");
    ASSERT_EQ(s.scene(), yardHub);
    s.type("ma");
    // The key comes while a command is half typed. The dial log opens, and the "ma" is not carried
    // out even though Enter follows.
    s.press(altD());
    s.typeEnter();
    s.run(0.5);
    EXPECT_EQ(s.scene(), dialLog);
    expectRows(s, 1, dialBox);
    // The box has four rows, so an empty fifth shows that the yard's screen was cleared.
    EXPECT_EQ(s.rowTrimmed(5), "");
}

TEST(HotKey, PressedOnTheBoardFiresOnceAfterGoodbye) {
    Session s;
    s.start(terminalScreen);
    s.pressAt(3, altD());  // ends the second pass's pause
    s.run(3.5);
    ASSERT_EQ(s.scene(), dialLog);
    s.press(Session::charKey('1'));
    s.settle();
    ASSERT_EQ(promptAtCursor(s), "Main board 55min : ");
    // The trap is suspended while the dial log's chain runs: remembered only.
    s.press(altD());
    // A suspended trap remembers that the key was pressed, not how often, so this second press
    // adds nothing.
    s.press(altD());
    s.send("g");
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
    s.run(2.5);  // step 11 of that pass turns the trap on again
    EXPECT_EQ(s.scene(), dialLog);
    expectRows(s, 1, dialBox);
    // Two presses were one event: back in the terminal nothing fires again.
    s.press(Session::charKey('x'));
    // Several passes go by, each a chance for a second remembered press to fire.
    s.run(10);
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
    EXPECT_EQ(s.scene(), terminalScreen);
}

TEST(DialLog, WaitsForOneOrXRedrawingItsBox) {
    Session s;
    s.start(dialLog);
    expectRows(s, 1, dialBox);
    s.press(Session::charKey('q'));
    // Only the small x goes back; a capital one is ignored like any other key.
    s.press(Session::charKey('X'));
    s.run(5);
    // Redrawn on a cleared screen every second, not piled up below.
    expectRows(s, 1, dialBox);
    // A second box drawn without clearing would start on row 5.
    expectRows(s, 5, {"", "", "", ""});
    EXPECT_EQ(s.scene(), dialLog);
    s.press(Session::charKey('x'));
    s.run(0.5);
    EXPECT_TRUE(onTerminalScreen(s)) << s.screenDump();
}

TEST(DialLog, OneDialsTheBoard) {
    Session s;
    s.start(dialLog);
    s.press(Session::charKey('1'));
    // The dialling is looked at in steps, 1.5, 3.5, 5.5 and 6.5 seconds after the key, to catch
    // each stage while it shows.
    s.run(1.5);
    expectRows(s, 1, {title});
    expectRows(s, 16, {"atz", "OK", "atdt8732615", "", "", ""});
    expectColours(s, 1, 1, 78, 2, 4);
    EXPECT_EQ(s.rowTrimmed(23), "") << "no status line while dialling";
    s.run(2);
    // Two rows stay blank below the number on row 18, so the connection text starts on row 21.
    expectRows(s, 19, {"", "", "Connecting...", ""});
    s.run(2);
    expectRows(s, 21, {"Connecting...", "Pcb 15,22", "Locking As:Deruv Ovava"});
    s.run(1);
    EXPECT_EQ(s.rowTrimmed(22), "Pcb 15,22") << "the connection shows for 3 seconds";
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
}

const std::vector<std::string> boardBox = {
    "███████████████████████████████████████", "█ f = files                           █",
    "█ door = doors                        █", "█ d = download                        █",
    "█ h = help                            █", "█                                     █",
    "█ g = goodbye                         █", "█                                     █",
    "███████████████████████████████████████",
};

TEST(BbsMainBoard, ShowsItsStatusAndMenuAndRedrawsOnUnknownInput) {
    // The board takes the single small letter only: an empty line, a capital, the full word and a
    // leading blank are all unknown.
    for (const char* typed : {"", "D", "goodbye", " g"}) {
        Session s;
        s.start(bbsMainBoard);
        s.enter(typed);
        expectRows(s, 1, boardBox);
        expectRows(s, 20, {"CONSPIRACY   Alt + d to go to dial log  LOCKED 14400 BPS"});
        expectColours(s, 20, 1, 78, 2, 4);
        expectColours(s, 1, 1, 39, 2, 0);
        // The box fills nine rows and the prompt follows on row 10. It would stand lower if the
        // unknown input had not led to a cleared screen.
        EXPECT_EQ(s.cursorRow(), 10) << "after " << typed;
        EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
    }
}

// The board's notices: their lines for so many seconds, then the board.
struct NoticeCase {
    const char* name;
    const char* typed;
    std::vector<std::string> lines;
    double seconds;
    // Matters for "d" alone: 0 brings the refusal, while with a disk the same command would start
    // the download.
    int disks;
};

class BbsNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(BbsNotice, ShowsForItsTimeThenTheBoard) {
    const NoticeCase& tc = GetParam();
    Session s;
    s.state().disks = static_cast<i16>(tc.disks);
    s.start(bbsMainBoard);
    s.send(tc.typed);
    // An empty last entry in `lines` also checks that nothing is printed below the notice.
    expectRows(s, 1, tc.lines);
    s.run(tc.seconds - 0.1);
    EXPECT_EQ(s.rowTrimmed(1), tc.lines.front());
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
    // No notice may mark a program as downloaded, least of all the refused download.
    EXPECT_EQ(s.state().pianoDownloaded, 0);
    EXPECT_EQ(s.state().virusDownloaded, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, BbsNotice,
    ::testing::Values(
        NoticeCase{"Help", "h",
                   {"Miten imuroida tiedosto?",
                    "menet files valikkoo ja siel kirjotat tiedoston numeron ja niin imuroidaan"},
                   11, 1},
        NoticeCase{"Doors", "door", {"No doors available at this moment!", ""}, 5, 1},
        NoticeCase{"DownloadWithoutDisk", "d",
                   {"Sul ei oo diski joten ei voida imuttaa sitä diskille hanki diski!!", ""}, 8, 0}),
    [](const ::testing::TestParamInfo<NoticeCase>& tc) { return std::string(tc.param.name); });

TEST(BbsFiles, ListsTheFilesAndAnUnknownCodeGoesBack) {
    Session s;
    s.start(bbsMainBoard);
    s.enter("f");
    expectRows(s, 1,
               {"FILENAME   SIZE  DATE     DESCRIPTION ", "", "1) wiirus.exe 10283 12.01.97 WIIRUS!!!",
                "2) piano.exe  10910 31.01.97 Piano player"});
    EXPECT_EQ(promptAtCursor(s), "input file 'code' to flag the file  ");
    // The list has codes 1 and 2 only, so 3 flags nothing and leads back to the board.
    s.send("3");
    EXPECT_EQ(s.rowTrimmed(1), "FILENAME   SIZE  DATE     DESCRIPTION") << "one second before the board";
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
    EXPECT_EQ(s.state().pianoDownloaded, 0);
}

// Every way to the download brings both programs.
class BbsDownload : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BbsDownload, FillsTheBarAndFlagsBothPrograms) {
    Session s;
    s.state().disks = 1;
    s.start(bbsMainBoard);
    const std::vector<std::string>& typed = GetParam();
    // All but the last command are entered in full to reach the right menu; the last one is only
    // sent, so that the bar can be watched from its first step. Each list must hold at least one
    // command, because back() needs an element.
    for (std::size_t i = 0; i + 1 < typed.size(); ++i) s.enter(typed[i]);
    s.send(typed.back());
    expectRows(s, 1, {"Please Wait", "Downloading...", "▒                   █", ""});
    // One step a second, the first at once: after 5.5 seconds the steps of seconds 0 to 5 are
    // drawn, six marks out of twenty.
    s.run(5.5);  // six steps
    expectRows(s, 1, {"Please Wait", "Downloading...", "▒▒▒▒▒▒              █", "Please Wait",
                      "Downloading...", ""});
    EXPECT_EQ(s.state().pianoDownloaded, 0) << "flagged before the download ended";
    // 5.5 + 14.4 = 19.9 seconds, the end of the pause that follows the step at second 19.
    s.run(14.4);  // the pause after the twentieth step
    expectRows(s, 1, {"Please Wait", "Downloading...", "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒█", "Please Wait",
                      "Downloading...", ""});
    // 3 is the one value at which the drives list the files.
    EXPECT_EQ(s.state().pianoDownloaded, 3);
    EXPECT_EQ(s.state().virusDownloaded, 3);
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
    EXPECT_EQ(s.state().disks, 1) << "the download keeps the disk";
}

INSTANTIATE_TEST_SUITE_P(Ways, BbsDownload,
                         ::testing::Values(std::vector<std::string>{"d"}, std::vector<std::string>{"f", "1"},
                                           std::vector<std::string>{"f", "2"}),
                         [](const auto& tested) { return linesName(tested.param); });

TEST(BbsDownload, ShowsTheFilesOnBothDrives) {
    Session s;
    s.state().disks = 1;
    s.start(bbsMainBoard);
    s.enter("d");
    // Goodbye leads into the terminal, and the x a second later leaves it for c:\term.
    s.send("g");
    s.pressAt(s.now() + 1, Session::charKey('x'));
    s.settle();
    s.enter("cd..");
    // The two downloads stand on either side of nhl97.exe, which moves down to row 9.
    EXPECT_EQ(s.rowTrimmed(8), "piano.exe     20109   5.05.95  13.10");
    EXPECT_EQ(s.rowTrimmed(10), "wiirus.exe     7233  31.12.96  23.59");
    s.enter("a:");
    // On A: they follow the five heading rows directly, so they take rows 6 and 7.
    EXPECT_EQ(s.rowTrimmed(6), "Piano.exe    8341  18.10.95  15.00");
    EXPECT_EQ(s.rowTrimmed(7), "wiirus.exe     7233  31.12.96  23.59");
}

}  // namespace
}  // namespace vorskala::test
