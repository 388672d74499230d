// The bulletin board the dial log calls: its main board, files, help, doors
// and the download that puts the piano and the virus on the school computer.
#include "places/school/computer.h"

namespace vorskala {

Scene bbsMainBoard(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.setColor(2, 4);
    c.moveCursor(20, 1);
    c.printLine("CONSPIRACY   Alt + d to go to dial log  LOCKED 14400 BPS                      ");
    c.setColor(2, 0);
    c.moveCursor(1, 1);
    for (std::string_view line : {
             "███████████████████████████████████████"_cp,
             "█ f = files                           █"_cp,
             "█ door = doors                        █"_cp,
             "█ d = download                        █"_cp,
             "█ h = help                            █"_cp,
             "█                                     █"_cp,
             "█ g = goodbye                         █"_cp,
             "█                                     █"_cp,
             "███████████████████████████████████████"_cp,
         })
        c.printLine(line);
    return choose(c.readLine("Main board 55min : "),
                  {
                      {"d", bbsDownload},
                      {"g", terminalScreen},
                      {"door", bbsDoors},
                      {"f", bbsFiles},
                      {"h", bbsHelp},
                  },
                  bbsMainBoard);
}

Scene bbsHelp(Game& g) {
    return outcome(g,
                   {
                       "Miten imuroida tiedosto?",
                       "menet files valikkoo ja siel kirjotat tiedoston numeron ja niin imuroidaan",
                   },
                   11, bbsMainBoard);
}

Scene bbsDoors(Game& g) { return outcome(g, {"No doors available at this moment!"}, 5, bbsMainBoard); }

Scene bbsFiles(Game& g) {
    // Either file flags the same download.
    Scene next = menu(g,
                      {
                          "FILENAME   SIZE  DATE     DESCRIPTION ",
                          "",
                          "1) wiirus.exe 10283 12.01.97 WIIRUS!!!",
                          "2) piano.exe  10910 31.01.97 Piano player",
                      },
                      "input file 'code' to flag the file  ", {{"1", bbsDownload}, {"2", bbsDownload}}, Scene{});
    if (next) return next;
    g.console.sleepSeconds(1);
    return bbsMainBoard;
}

Scene bbsDownload(Game& g) {
    if (g.state.disks < 1) return bbsNoDisk;
    Console& c = g.console;
    c.clearScreen();
    // The first step prints the notice on rows 1-2, the later ones on rows
    // 4-5, where the end marker leaves the cursor; row 3 fills with the bar.
    for (int step = 1; step <= 20; ++step) {
        c.printLine("Please Wait   ");
        c.printLine("Downloading...");
        c.moveCursor(3, step);
        c.printLine("▒"_cp);
        c.moveCursor(3, 21);
        c.printLine("█"_cp);
        c.sleepSeconds(1);
    }
    // Both programs arrive, whichever file was chosen; the disk is kept.
    g.state.pianoDownloaded = 3;
    g.state.virusDownloaded = 3;
    c.sleepSeconds(1);
    return bbsMainBoard;
}

Scene bbsNoDisk(Game& g) {
    return outcome(g, {"Sul ei oo diski joten ei voida imuttaa sitä diskille hanki diski!!"_cp}, 8, bbsMainBoard);
}

}  // namespace vorskala
