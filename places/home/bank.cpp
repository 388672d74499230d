// The cash machine: the granny's card and code empty her account once. The
// machine counts every insertion of the game and swallows the card at the
// fourth. Its menu also offers a bank robbery left to chance.
#include <cmath>
#include <string>

#include "core/scenes.h"
#include "core/world.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

constexpr i16 kSwallowingInsertion = 4;
constexpr int kWithdrawal = 500;
constexpr int kRobberyTake = 80;

Scene cardInsertion(Game& game);

// At the cursor the code prompt left: the start of the frame's bottom row.
Scene withdrawal(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    if (s.accountEmptied > 0) {
        c.printLine("tili on tyhjä"_cp);
    } else {
        c.clearScreen();
        s.accountEmptied = 1;
        c.printLine("tyhjennät koko tilin"_cp);
        s.money = static_cast<i16>(s.money + kWithdrawal);
    }
    c.sleepSeconds(5);
    return cashMachine;
}

// The machine's screen: a frame of 23 by 10 on rows 2 to 11.
void drawMachineScreen(Console& c) {
    const std::string edge = blocks(23);
    const std::string wall{"█"_cp};
    const std::string side = wall + std::string(21, ' ') + wall;
    c.printLine(edge);
    for (int i = 0; i < 8; ++i) c.printLine(side);
    c.printLine(edge);
}

// Every pass counts as an insertion, a retry after a wrong code included.
Scene cardInsertion(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    ++s.pinAttempts;
    // Before the card test: the fourth insertion swallows even a missing card.
    if (s.pinAttempts == kSwallowingInsertion) {
        c.clearScreen();
        c.printLine("Kone imaisee kortin");
        c.printLine("ja et saa sitä ulos "_cp);
        c.printLine("nyt sinulla ei oo korttii");
        s.bankCards = 0;
        c.sleepSeconds(5);
        return yardHub;
    }
    if (s.bankCards < 1) return outcomeBelow(g, {"sul ei oo pankkikorttii"}, 5, yardHub);
    c.printLine("työnnät kortin sisään koneeseen..."_cp);
    drawMachineScreen(c);
    c.moveCursor(10, 3);
    return c.readLine("Anna koodi: ") == kGrannyCardCode ? Scene{withdrawal} : Scene{cardInsertion};
}

// Firecrackers narrow the roll and so raise the chance.
Scene bankRobbery(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    const int range = s.firecrackers > 0 ? 20 : 30;
    c.reseedFromClock();
    const float r = roll(c, range);
    c.clearScreen();
    if (r < 5) {
        c.printLine("ryöstit pankin ja sait 80 mk"_cp);
        s.money = static_cast<i16>(s.money + kRobberyTake);
        c.sleepSeconds(5);
        return yardHub;
    }
    return outcomeBelow(g, {"Jäit kiinni ja jouduit vankilaan "_cp, "5kk päästä sinut teloitettiin"_cp}, 5, gameOver);
}

}  // namespace

Scene cashMachine(Game& g) {
    return menu(g,
                {
                    "menet pankkiautomaatin luo mitä teet? "_cp,
                    "pois = alkuun ",
                    "r = yritä ryöstää pankki"_cp,
                    "t = työnnä pankkikortti koneeseen"_cp,
                },
                ": ", {{"t", cardInsertion}, {"pois", yardHub}, {"r", bankRobbery}}, cashMachine);
}

}  // namespace vorskala
