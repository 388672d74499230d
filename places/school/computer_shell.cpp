// The school computer's prompt. There is no file system: every listing is a
// fixed text, the byte counts never change, and the current directory is the
// scene. The shell sets no colours; it prints in whatever is in effect.
#include "core/scenes.h"
#include "places/school/computer.h"
#include "places/school/school.h"

namespace vorskala {

namespace {

// A listing line; one with a flag is shown only while that flag equals 3,
// which the BBS download sets.
struct ListingLine {
    std::string_view text;
    i16 PlayerState::* shownBy = nullptr;
};

void printListing(Game& g, std::initializer_list<ListingLine> lines) {
    for (const ListingLine& line : lines)
        if (!line.shownBy || g.state.*line.shownBy == 3) g.console.printLine(line.text);
}

constexpr i16 PlayerState::* piano = &PlayerState::pianoDownloaded;
constexpr i16 PlayerState::* virus = &PlayerState::virusDownloaded;

constexpr std::string_view volumeC = "Volume in drive C is LevyC 15 MB   Serial number is 3F52:13F5";
constexpr std::string_view dot = ".          <DIR>     18.09.96  22.00 ";
constexpr std::string_view dotDot = "..         <DIR>     18.09.96  22.00 ";
constexpr std::string_view virusFile = "wiirus.exe     7233  31.12.96  23.59 ";
constexpr std::string_view freeOnC = "  5 242 770 bytes free";
constexpr std::string_view helpHint = "TYPE help TO SEE HELP";

// The directory's answer to the typed line: the scene its command names; an
// unknown command prints the error under the prompt and shows the directory
// again, after `pause` seconds or (0) at once.
Scene command(Game& g, std::string_view line, std::initializer_list<Choice> commands, int pause, Scene again) {
    if (Scene next = choose(line, commands, Scene{})) return next;
    g.console.printLine("Bad command or file name");
    if (pause > 0) g.console.sleepSeconds(pause);
    return again;
}

// The piano returns to the drive it was started from.
Scene pianoFromC(Game& g) {
    pianoProgram(g);
    return driveC;
}

Scene pianoFromA(Game& g) {
    pianoProgram(g);
    return driveA;
}

}  // namespace

Scene driveC(Game& g) {
    // Every ordinary way in passes here, so a wrecked computer stops here.
    if (g.state.schoolPcBroken > 0) return computerBroken;
    Console& c = g.console;
    c.clearScreen();
    printListing(g, {
                        {volumeC},
                        {"Directory of c:\\*.*"},
                        {""},
                        {dot},
                        {dotDot},
                        {"term       <DIR>     15,02.97  15.52 "},
                        {"f-prot     <DIR>      9.12.96  18.02 "},
                        {"piano.exe     20109   5.05.95  13.10 ", piano},
                        {"nhl97.exe    674374   3.09.96  14.39 "},
                        {virusFile, virus},
                        {"   1 157 230 bytes in 2 files and 3 dirs    1 157 230 bytes allocated"},
                        {freeOnC},
                        {helpHint},
                    });
    return command(g, c.readLine("c:\\"),
                   {
                       {"cd term", termDirectory},
                       {"a:", driveA},
                       {"piano", pianoFromC},
                       {"nhl97", nhlProgram},
                       {"wiirus", virusRun},
                       {"cd f-prot", fprotDirectory},
                       {"help", shellHelp},
                       {"exit", teacherGone},
                   },
                   2, driveC);
}

Scene driveA(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    if (g.state.disks < 1) return noDisk;
    c.sleepSeconds(3);  // the drive reads the disk, every time it is listed
    printListing(g, {
                        {"Volume in drive A is LevyA 15 MB   Serial number is 3F52:13F5"},
                        {"Directory of A:\\*.*"},
                        {""},
                        {dot},
                        {dotDot},
                        {"Piano.exe    8341  18.10.95  15.00 ", piano},
                        {virusFile, virus},
                        {"   7233 bytes in 1 files and 2 dirs     7233 bytes allocated"},
                        {"  1 433 877 bytes free"},
                    });
    // The redraw clears the error away at once.
    return command(g, c.readLine("a:\\"),
                   {
                       {"wiirus", virusRun},
                       {"piano", pianoFromA},
                       {"c:", driveC},
                   },
                   0, driveA);
}

Scene noDisk(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine("sul ei oo diskii");
    return driveC;
}

Scene termDirectory(Game& g) {
    // No clearing: the listing follows what is on screen, as after a change
    // of directory, and a bad command lists it again below.
    Console& c = g.console;
    printListing(g, {
                        {volumeC},
                        {"Directory of c:\\term\\*.*"},
                        {""},
                        {dot},
                        {dotDot},
                        {"term.exe   515427   9.12.96  12.10 "},
                        {"    515 427 bytes in 1 files and 2 dirs    515 427 bytes allocated"},
                        {freeOnC},
                        {helpHint},
                    });
    return command(g, c.readLine("c:\\term>"),
                   {
                       {"help", shellHelp},
                       {"a:", driveA},
                       {"cd..", driveC},
                       {"term", terminalProgram},
                   },
                   0, termDirectory);
}

Scene fprotDirectory(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    printListing(g, {
                        {volumeC},
                        {"Directory of c:\\f-prot\\*.*"},
                        {""},
                        {dot},
                        {dotDot},
                        {"f-prot.exe   115427   9.12.96  12.10 "},
                        {"    115 427 bytes in 1 files and 2 dirs    115 427 bytes allocated"},
                        {freeOnC},
                        {helpHint},
                    });
    return command(g, c.readLine("c:\\f-prot>"),
                   {
                       {"f-prot", grannyRecord},
                       {"a:", driveA},
                       {"help", shellHelp},
                       {"cd..", driveC},
                       {"exit", teacherGone},
                   },
                   2, fprotDirectory);
}

Scene shellHelp(Game& g) {
    // Back to the root, whichever directory asked.
    return outcome(g,
                   {
                       "exit = sulje tietokone",
                       "help = tämä kuva"_cp,
                       "cd f-prot = menee f-prot hakemistoon",
                       "cd term = menee term hakemistoon",
                       "cd.. = takas päin"_cp,
                       "a: = a asemalle",
                   },
                   15, driveC);
}

Scene nhlProgram(Game& g) { return outcome(g, {"Not enough memory", "need 4 000 843 bytes more"}, 7, driveC); }

Scene computerBroken(Game& g) {
    return outcome(g, {"Tietokone on jo hajalla eikä sitä voi enää käyttää"_cp}, 9, teacherGone);
}

}  // namespace vorskala
