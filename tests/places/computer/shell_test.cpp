// The school computer's prompt: listings, commands and bad commands of C:,
// A:, c:\term and c:\f-prot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer_test_util.h"
#include "harness/param_names.h"

namespace vorskala::test {
namespace {

// Names the cases of a table after their `name` field.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& tc) {
    // Googletest takes only letters, digits and underscores here and wants the names within a
    // suite unique, so the `name` fields must keep to that.
    return tc.param.name;
}

// The full screen of C:, from row 1 to the prompt. The order matters: the piano stands before
// nhl97.exe and the virus after it, which puts the prompt on row 12 without the downloads and on
// row 14 with them.
std::vector<std::string> cListing(bool downloaded) {
    std::vector<std::string> rows = {
        "Volume in drive C is LevyC 15 MB   Serial number is 3F52:13F5",
        "Directory of c:\\*.*",
        "",
        ".          <DIR>     18.09.96  22.00 ",
        "..         <DIR>     18.09.96  22.00 ",
        "term       <DIR>     15,02.97  15.52 ",
        "f-prot     <DIR>      9.12.96  18.02 ",
    };
    if (downloaded) rows.push_back("piano.exe     20109   5.05.95  13.10 ");
    rows.push_back("nhl97.exe    674374   3.09.96  14.39 ");
    if (downloaded) rows.push_back("wiirus.exe     7233  31.12.96  23.59 ");
    // The totals are fixed text and say 2 files whether or not the downloads are listed.
    rows.push_back("   1 157 230 bytes in 2 files and 3 dirs    1 157 230 bytes allocated");
    rows.push_back("  5 242 770 bytes free");
    rows.push_back("TYPE help TO SEE HELP");
    rows.push_back("c:\\");
    return rows;
}

// The screen of A:, with the prompt on row 8, or on row 10 once both downloads are there. Its
// totals line is the same in both cases, and it has no help line.
std::vector<std::string> aListing(bool downloaded) {
    std::vector<std::string> rows = {
        "Volume in drive A is LevyA 15 MB   Serial number is 3F52:13F5",
        "Directory of A:\\*.*",
        "",
        ".          <DIR>     18.09.96  22.00 ",
        "..         <DIR>     18.09.96  22.00 ",
    };
    if (downloaded) {
        rows.push_back("Piano.exe    8341  18.10.95  15.00 ");
        rows.push_back("wiirus.exe     7233  31.12.96  23.59 ");
    }
    rows.push_back("   7233 bytes in 1 files and 2 dirs     7233 bytes allocated");
    rows.push_back("  1 433 877 bytes free");
    rows.push_back("a:\\");
    return rows;
}

// Ten rows with the prompt last, shared by c:\term and c:\f-prot. Other tests count on that height
// when they work out where the cursor ends up.
std::vector<std::string> subdirectoryListing(const std::string& name, const std::string& file,
                                             const std::string& bytes) {
    return {
        "Volume in drive C is LevyC 15 MB   Serial number is 3F52:13F5",
        "Directory of c:\\" + name + "\\*.*",
        "",
        ".          <DIR>     18.09.96  22.00 ",
        "..         <DIR>     18.09.96  22.00 ",
        file,
        "    " + bytes + " bytes in 1 files and 2 dirs    " + bytes + " bytes allocated",
        "  5 242 770 bytes free",
        "TYPE help TO SEE HELP",
        "c:\\" + name + ">",
    };
}

// The download flags show their files only at exactly 3.
// The directories of the school computer, by name, for the names of cases.
std::string directoryName(Scene directory) {
    const struct {
        Scene scene;
        const char* name;
    } known[] = {{driveC, "driveC"}, {driveA, "driveA"}, {termDirectory, "term"}, {fprotDirectory, "fprot"}};
    for (const auto& k : known)
        if (k.scene == directory) return k.name;
    // An unlisted directory gets this name, and two of them in one suite would clash, so a newly
    // tested directory needs a row in the table above.
    return "unknownDirectory";
}

// The parameter is the value given to both download flags. Besides 0 and 3 it takes 1, which shows
// that a flag being merely nonzero does not list the files.
class DriveListing : public ::testing::TestWithParam<int> {};

TEST_P(DriveListing, CShowsTheDownloadedFilesOnlyWhenFlaggedThree) {
    Session s;
    s.state().pianoDownloaded = static_cast<i16>(GetParam());
    s.state().virusDownloaded = static_cast<i16>(GetParam());
    s.start(driveC);
    expectRows(s, 1, cListing(GetParam() == 3));
    EXPECT_EQ(promptAtCursor(s), "c:\\");
    EXPECT_EQ(s.cursorCol(), 4);  // no blank after the prompt
}

TEST_P(DriveListing, AReadsTheDiskThreeSecondsThenLists) {
    Session s;
    // Without a disk the drive would not be read at all and the listing of C: would appear
    // instead.
    s.state().disks = 1;
    s.state().pianoDownloaded = static_cast<i16>(GetParam());
    s.state().virusDownloaded = static_cast<i16>(GetParam());
    s.start(driveA);
    // The screen must still be empty just before the three seconds are up.
    s.run(2.9);
    EXPECT_EQ(s.rowTrimmed(1), "") << "listed before the drive has read the disk";
    s.settle();
    expectRows(s, 1, aListing(GetParam() == 3));
    EXPECT_EQ(promptAtCursor(s), "a:\\");
    EXPECT_EQ(s.state().disks, 1);  // looking does not use the disk up
}

INSTANTIATE_TEST_SUITE_P(Flags, DriveListing, ::testing::Values(0, 1, 3),
                         [](const auto& tested) { return "flag" + numberName(tested.param); });

TEST(Subdirectories, ListTheirFixedFiles) {
    {
        // A session of its own gives each directory a clear screen; c:\term would otherwise list
        // below what was there, not from row 1.
        Session s;
        s.start(fprotDirectory);
        expectRows(s, 1, subdirectoryListing("f-prot", "f-prot.exe   115427   9.12.96  12.10 ", "115 427"));
    }
    {
        Session s;
        s.start(termDirectory);
        expectRows(s, 1, subdirectoryListing("term", "term.exe   515427   9.12.96  12.10 ", "515 427"));
    }
}

TEST(Subdirectories, TermListsBelowWhatIsOnScreen) {
    Session s;
    s.start(driveC);
    s.enter("cd term");
    // The listing of C: keeps its place, because c:\term does not clear the screen.
    expectRows(s, 1, {"Volume in drive C is LevyC 15 MB   Serial number is 3F52:13F5", "Directory of c:\\*.*"});
    EXPECT_EQ(s.rowTrimmed(12), "c:\\cd term");
    // The prompt of C: was on row 12, so the ten new rows fill 13 to 22 and still fit without
    // scrolling.
    expectRows(s, 13, subdirectoryListing("term", "term.exe   515427   9.12.96  12.10 ", "515 427"));
}

// Each directory's commands, by the prompt they end at.
struct CommandCase {
    const char* name;
    Scene start;
    const char* typed;
    const char* prompt;
};

class DirectoryCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DirectoryCommand, LeadsToItsDirectory) {
    const CommandCase& tc = GetParam();
    Session s;
    // Several cases lead to or start from A:, which needs a disk to list.
    s.state().disks = 1;
    s.start(tc.start);
    // A: prompts only after its three seconds of reading, so the command has to wait for that.
    s.settle();
    s.enter(tc.typed);
    EXPECT_EQ(promptAtCursor(s), tc.prompt) << s.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Commands, DirectoryCommand,
                         ::testing::Values(CommandCase{"CToTerm", driveC, "cd term", "c:\\term>"},
                                           CommandCase{"CToFprot", driveC, "cd f-prot", "c:\\f-prot>"},
                                           CommandCase{"CToA", driveC, "a:", "a:\\"},
                                           CommandCase{"TermToC", termDirectory, "cd..", "c:\\"},
                                           CommandCase{"TermToA", termDirectory, "a:", "a:\\"},
                                           CommandCase{"FprotToC", fprotDirectory, "cd..", "c:\\"},
                                           CommandCase{"FprotToA", fprotDirectory, "a:", "a:\\"},
                                           CommandCase{"AToC", driveA, "c:", "c:\\"}),
                         caseName<CommandCase>);

// What an unknown command does, by directory.
enum class AfterBad { pauseThenRedraw, relistBelow, redrawAtOnce };

struct BadCase {
    const char* name;
    Scene start;
    const char* typed;
    // Picks the branch of checks in the test, since the directories differ in whether they pause,
    // clear the screen or just list again.
    AfterBad after;
    const char* prompt;
};

class BadCommand : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommand, ShowsTheErrorAndTheDirectoryAgain) {
    const BadCase& tc = GetParam();
    Session s;
    s.state().disks = 1;
    s.start(tc.start);
    s.settle();
    // Taken before the command is sent, because the rows checked below are counted from the old
    // prompt.
    const int promptRow = s.cursorRow();
    s.send(tc.typed);
    switch (tc.after) {
        case AfterBad::pauseThenRedraw:
            EXPECT_EQ(s.rowTrimmed(promptRow + 1), "Bad command or file name") << s.screenDump();
            // Just before the pause ends the error must still be there.
            s.run(1.9);
            EXPECT_EQ(s.rowTrimmed(promptRow + 1), "Bad command or file name") << "the pause is 2 seconds";
            s.settle();
            EXPECT_EQ(s.rowTrimmed(1), "Volume in drive C is LevyC 15 MB   Serial number is 3F52:13F5");
            // The screen was cleared and listed from row 1 again, so the prompt comes back on the
            // same row.
            EXPECT_EQ(s.cursorRow(), promptRow);
            EXPECT_NE(s.rowTrimmed(promptRow + 1), "Bad command or file name");
            break;
        case AfterBad::relistBelow:
            // No pause, no clearing: the old prompt stays, the listing follows.
            EXPECT_TRUE(s.waitingForInput());
            EXPECT_EQ(s.rowTrimmed(promptRow), std::string(tc.prompt) + tc.typed);
            EXPECT_EQ(s.rowTrimmed(promptRow + 1), "Bad command or file name");
            // The error takes one row and the listing starts right after it, at promptRow + 2, so
            // its second line is at + 3.
            EXPECT_EQ(s.rowTrimmed(promptRow + 3), "Directory of c:\\term\\*.*");
            // Ten listing rows from + 2 on put the new prompt at + 11: from row 10 it moves to row
            // 21.
            EXPECT_EQ(s.cursorRow(), promptRow + 11);
            break;
        case AfterBad::redrawAtOnce:
            // Straight into the drive's redraw, which clears the error away.
            EXPECT_EQ(s.rowTrimmed(promptRow + 1), "") << s.screenDump();
            // Drive A: reads the disk again before it lists, so the screen stays empty until the
            // session has settled.
            s.settle();
            EXPECT_EQ(s.rowTrimmed(2), "Directory of A:\\*.*");
            EXPECT_EQ(s.cursorRow(), promptRow);
            break;
    }
    EXPECT_EQ(promptAtCursor(s), tc.prompt);
}

// Commands match exactly: capitals, a trailing blank and an empty line are all unknown. Each
// directory also has its own set, so C: rejects the plain "term" that c:\term accepts, and A:
// knows neither exit nor help.
INSTANTIATE_TEST_SUITE_P(
    Commands, BadCommand,
    ::testing::Values(BadCase{"COnUnknown", driveC, "dir", AfterBad::pauseThenRedraw, "c:\\"},
                      BadCase{"COnCapitals", driveC, "HELP", AfterBad::pauseThenRedraw, "c:\\"},
                      BadCase{"COnTrailingBlank", driveC, "exit ", AfterBad::pauseThenRedraw, "c:\\"},
                      BadCase{"COnEmpty", driveC, "", AfterBad::pauseThenRedraw, "c:\\"},
                      BadCase{"COnTermProgram", driveC, "term", AfterBad::pauseThenRedraw, "c:\\"},
                      BadCase{"FprotOnOtherDirectory", fprotDirectory, "cd term", AfterBad::pauseThenRedraw,
                              "c:\\f-prot>"},
                      BadCase{"TermHasNoExit", termDirectory, "exit", AfterBad::relistBelow, "c:\\term>"},
                      BadCase{"TermOnWiirus", termDirectory, "wiirus", AfterBad::relistBelow, "c:\\term>"},
                      BadCase{"AHasNoExit", driveA, "exit", AfterBad::redrawAtOnce, "a:\\"},
                      BadCase{"AHasNoHelp", driveA, "help", AfterBad::redrawAtOnce, "a:\\"}),
    caseName<BadCase>);

// A plain test may share this suite name, because googletest registers the parameterised one under
// its prefix, as Commands/BadCommand.
TEST(BadCommand, TermRelistingScrollsTheScreen) {
    Session s;
    s.start(termDirectory);
    for (int i = 0; i < 3; ++i) s.enter("x");
    // Three relistings of 11 rows each after the first 10 overflow the 24.
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_EQ(promptAtCursor(s), "c:\\term>");
    EXPECT_EQ(s.rowTrimmed(23), "TYPE help TO SEE HELP");
    // On an endless screen the prompt would reach row 10 + 3 * 11 = 43. Scrolling by 19 brings it
    // to row 24, which leaves the last typed command on 13, its error on 14 and the listing on 15
    // to 24.
    EXPECT_EQ(s.rowTrimmed(13), "c:\\term>x");
    EXPECT_EQ(s.rowTrimmed(14), "Bad command or file name");
    EXPECT_EQ(s.rowTrimmed(16), "Directory of c:\\term\\*.*");
}

// Help shows its screen for 15 seconds and always returns to the root of C:.
class ShellHelp : public ::testing::TestWithParam<Scene> {};

TEST_P(ShellHelp, ReturnsToTheRootOfC) {
    Session s;
    s.start(GetParam());
    s.send("help");
    expectRows(s, 1,
               {"exit = sulje tietokone", "help = tämä kuva", "cd f-prot = menee f-prot hakemistoon",
                "cd term = menee term hakemistoon", "cd.. = takas päin", "a: = a asemalle", ""});
    // Just short of the 15 seconds the help must still be up.
    s.run(14.9);
    EXPECT_EQ(s.rowTrimmed(1), "exit = sulje tietokone");
    s.settle();
    // The listing of C: comes from row 1 even when help was asked for in a subdirectory. No
    // download flag was set, so the short form is expected.
    expectRows(s, 1, cListing(false));
}

// Drive A: is left out because help is a bad command there.
INSTANTIATE_TEST_SUITE_P(FromEveryDirectory, ShellHelp, ::testing::Values(driveC, termDirectory, fprotDirectory),
                         [](const auto& tested) { return directoryName(tested.param); });

TEST(DriveA, WithoutADiskShowsCAtOnce) {
    Session s;
    s.start(driveC);
    // No disk is given to the session, which is what makes this command fall back to C:.
    s.send("a:");
    // "sul ei oo diskii" is cleared away at once by the C: listing.
    EXPECT_TRUE(s.waitingForInput());
    expectRows(s, 1, cListing(false));
}

TEST(DriveC, NhlDoesNotFitInMemory) {
    Session s;
    s.start(driveC);
    s.send("nhl97");
    expectRows(s, 1, {"Not enough memory", "need 4 000 843 bytes more", ""});
    // The notice must last to just before its seventh second.
    s.run(6.9);
    EXPECT_EQ(s.rowTrimmed(1), "Not enough memory");
    s.settle();
    expectRows(s, 1, cListing(false));
}

// "exit" leaves for the class on C: and in c:\f-prot (and nowhere else).
class ShellExit : public ::testing::TestWithParam<Scene> {};

TEST_P(ShellExit, LeavesForTheClass) {
    Session s;
    s.start(GetParam());
    s.enter("exit");
    // In c:\term and on A: the same word is a bad command, as the cases of BadCommand show.
    EXPECT_EQ(s.scene(), Scene{teacherGone}) << s.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Directories, ShellExit, ::testing::Values(driveC, fprotDirectory),
                         [](const auto& tested) { return directoryName(tested.param); });

TEST(DriveC, WreckedComputerSendsBackToTheClass) {
    Session s;
    // With this set, entering drive C: shows the refusal in place of the listing.
    s.state().schoolPcBroken = 1;
    s.start(driveC);
    expectRows(s, 1, {"Tietokone on jo hajalla eikä sitä voi enää käyttää", ""});
    // The refusal stays for nearly nine seconds before the class returns.
    s.run(8.9);
    EXPECT_EQ(s.rowTrimmed(1), "Tietokone on jo hajalla eikä sitä voi enää käyttää");
    s.settle();
    EXPECT_EQ(s.scene(), Scene{teacherGone});
}

// The piano returns to the drive it was started from.
struct PianoReturnCase {
    Scene drive;
    const char* prompt;
};

class PianoReturn : public ::testing::TestWithParam<PianoReturnCase> {};

TEST_P(PianoReturn, ToTheDriveItWasStartedFrom) {
    Session s;
    // Needed by the A: case and without effect on the C: one.
    s.state().disks = 1;
    s.start(GetParam().drive);
    s.settle();
    s.enter("piano");
    // rowTrimmed() drops blanks at the end only, so the ones that centre the title belong to the
    // expected text.
    EXPECT_EQ(s.rowTrimmed(1), "                     --==The Piano==--");
    s.press(Session::charKey('q'));
    s.settle();
    EXPECT_EQ(promptAtCursor(s), GetParam().prompt);
    // These are the prompt rows of the listings without downloads, 12 for C: and 8 for A:, so the
    // drive was drawn afresh from row 1.
    EXPECT_EQ(s.cursorRow(), GetParam().drive == driveC ? 12 : 8);
}

INSTANTIATE_TEST_SUITE_P(Drives, PianoReturn,
                         ::testing::Values(PianoReturnCase{driveC, "c:\\"}, PianoReturnCase{driveA, "a:\\"}),
                         [](const auto& tested) { return directoryName(tested.param.drive); });

}  // namespace
}  // namespace vorskala::test
