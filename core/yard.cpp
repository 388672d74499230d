// The yard hub, the centre of the game, and the two shared exits.
#include <string>

#include "core/scenes.h"
#include "places/bus_station/bus_station.h"
#include "places/home/home.h"
#include "places/school/school.h"

namespace vorskala {

namespace {

// The 19 rows of the hub's frame and menu, each after five blanks.
std::string hubRow(std::string_view inner) { return std::string(5, ' ') + std::string(inner); }

}  // namespace

// Draws the screen afresh on entry, so the lives and money shown are current, then turns the typed
// keyword into the next scene. An unknown word comes back here.
Scene yardHub(Game& g) {
    PlayerState& s = g.state;
    // Zero lives still play on: starting from 5, it takes the sixth loss of one life to reach -1.
    // The check runs on entry, so a scene that takes a life can simply return to the yard.
    if (s.lives < 0) return gameOver;
    Console& c = g.console;
    c.clearScreen();
    c.setColor(2);
    const std::string wall{"█"_cp};
    // 1 + 28 + 1 cells match the 30-wide menu rows and blocks(30).
    const std::string side = wall + std::string(28, ' ') + wall;
    // 30 blocks, 29 blanks and one block: after the five-cell indent the gap is columns 36 to 64
    // of row 1, where the answer is typed.
    c.printLine(hubRow(blocks(30) + std::string(29, ' ') + wall));
    c.printLine(hubRow(blocks(60) + " "));
    c.printLine(hubRow("█ Olet pihalla minne menet   █"_cp) + std::string(31, ' '));
    c.printLine(hubRow("█ dös = dösärille            █"_cp) + std::string(31, ' '));
    for (std::string_view item : {
             "█ arska = arskalle           █"_cp,
             "█ ka = kartsi koululle       █"_cp,
             "█ ma = masan ostos paratiisi █"_cp,
             "█ bar = baari                █"_cp,
             "█ bio = bio rex              █"_cp,
             "█ mummo = naapurin mummo     █"_cp,
             "█ pankki = pankkiautomaatti  █"_cp,
             "█ setup = setup              █"_cp,
         })
        c.printLine(hubRow(item) + " ");
    for (int i = 0; i < 3; ++i) c.printLine(hubRow(side) + " ");
    c.printLine(hubRow("█ i  = roinat                █"_cp) + " ");
    c.printLine(hubRow("█ pois= exit                 █"_cp) + " ");
    for (int i = 0; i < 2; ++i) c.printLine(hubRow(blocks(30)) + " ");
    c.printText("     █████ sinulla on "_cp);
    c.printInt(s.lives);
    c.printLine(" elämää██"_cp);
    c.printText("     ██sinulla on "_cp);
    c.printInt(s.money);
    c.printLine("MK  █████"_cp);
    // Back up to row 1: the colon replaces the last block at column 35, and typing starts in the
    // gap at column 37.
    c.moveCursor(1, 35);
    c.setColor(7);
    s.hubCommand = c.readLine(": ");
    return hubChoice(g, s.hubCommand,
                  {
                      {"mummo", grannyHouse},
                      {"bio", cinemaMenu},
                      {"bar", barEntrance},
                      {"vavev", vavevFlat},
                      {"pois", yardExit},
                      {"dös"_cp, busStop},
                      {"ka", schoolDoor},
                      {"ma", shopCounter},
                      {"pankki", cashMachine},
                      {"setup", quitMenu},
                  },
                  yardHub);
}

// Prints below the calling scene's screen without clearing it; the pause keeps the message up
// until yardHub clears.
Scene notEnoughMoney(Game& g) {
    Console& c = g.console;
    c.printLine("sul ei oo tarpeex rahaa ");
    c.sleepSeconds(5);
    return yardHub;
}

Scene noFirecrackers(Game& g) {
    Console& c = g.console;
    c.printLine("Sul ei oo papatteja!");
    c.sleepSeconds(6);
    return yardHub;
}

}  // namespace vorskala
