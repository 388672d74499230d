// The modem terminal program, its dialling and the dial log behind its hot
// key, Alt+D. Every pass of the terminal that does not leave arms and enables
// the hot key, and nothing ever turns it off: Alt+D anywhere later opens the
// dial log.
#include <string>

#include "console/keys.h"
#include "places/school/computer.h"

namespace vorskala {

namespace {

constexpr int dialLogKey = 15;  // the user key slot of the hot key
constexpr std::string_view bbsPhoneNumber = "8732615";

// The terminal's screen up to its title: cleared, green on red, with the
// status line on row 23 where there is one.
void openModemScreen(Console& c, std::string_view statusLine) {
    c.clearScreen();
    c.moveCursor(23, 1);
    c.setColor(2, 4);
    if (!statusLine.empty()) c.printLine(statusLine);
    c.moveCursor(1, 1);
    c.setColor(2, 4);
}

// The title and the modem's answer to its reset.
void modemGreeting(Console& c) {
    c.printLine("EASY COMMUNICATE SYSTEM V.1.04                                                ");
    for (int i = 0; i < 14; ++i) c.printLine();
    c.setColor(7, 0);
    c.printLine("atz");
    c.printLine("OK");
}

}  // namespace

Scene terminalProgram(Game& g) {
    return outcome(g, {"PAINA NUMLOCK JA CAPS LOCK POIS PÄÄLTÄ!!!!"_cp}, 5, terminalScreen);
}

Scene terminalScreen(Game& g) {
    Console& c = g.console;
    openModemScreen(c, " Alt + d to go to dial log   PRESS: x TO EXIT THIS SYSTEM                     ");
    // The key that decides this pass: an "x" that ended the previous pass's
    // pause is read here, so the program leaves one pass later.
    g.state.keyBuffer = c.pollKey();
    modemGreeting(c);
    c.sleepSeconds(2);
    for (int i = 0; i < 7; ++i) c.printLine();
    if (g.state.keyBuffer == "x") return termDirectory;
    c.defineHotKey(dialLogKey, mods::alt, scan::letterD);
    c.armHotKeyTrap(dialLogKey, transferTo(dialLog));
    // A press remembered while the dial log or the BBS was up fires here.
    c.enableHotKeyTrap(dialLogKey);
    c.moveCursor(20, 1);
    return terminalScreen;
}

Scene dialLog(Game& g) {
    // Entered from the hot-key trap, which stays suspended until the next
    // terminal pass enables it. Waits for "x" or "1", redrawing once a second.
    return keyLoop(g,
                   {
                       "████████████████"_cp,
                       "█1 = conspiracy█"_cp,
                       "█x = back      █"_cp,
                       "████████████████"_cp,
                   },
                   {{"x", terminalScreen}, {"1", bbsDial}}, KeyPass::cleared);
}

Scene bbsDial(Game& g) {
    Console& c = g.console;
    openModemScreen(c, {});  // no status line while dialling
    modemGreeting(c);
    c.printLine("atdt" + std::string(bbsPhoneNumber));
    c.sleepSeconds(2);
    c.printLine();
    c.printLine();
    c.printLine("Connecting...");
    c.sleepSeconds(2);
    c.printLine("Pcb 15,22");
    c.printLine("Locking As:Deruv Ovava");
    c.sleepSeconds(3);
    return bbsMainBoard;
}

}  // namespace vorskala
