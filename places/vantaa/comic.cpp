// The kiosk's comic: Börje walks up to Viljo, who remembers an old debt.
#include <string_view>

#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

// Plays a fixed comic strip on the text console and returns to its caller when it ends. Each scene
// is a set of short texts placed at fixed rows and columns, so the spacing between the two figures
// rests on these constants. Börje is three columns wide and stops at 29 to 31, Viljo starts at 35,
// and columns 32 to 34 stay free for the shots.
constexpr int kWalkFrames = 29;
constexpr int kStepTicks = 3;  // about six steps a second
constexpr int kViljoCol = 35;

struct Figure {
    int row, col;
    std::string_view text;
};

// Every part sets its own cursor position, so where printLine leaves the cursor does not matter.
void draw(Console& c, std::initializer_list<Figure> parts) {
    for (const Figure& f : parts) {
        c.moveCursor(f.row, f.col);
        c.printLine(f.text);
    }
}

void walker(Console& c, int col) { draw(c, {{12, col, " o"}, {13, col, "<O>"}, {14, col, "/ \\"}}); }

void viljo(Console& c) { draw(c, {{12, kViljoCol, " 0"}, {13, kViljoCol, "<o> <=-viljo"}, {14, kViljoCol, "/ \\"}}); }

void bothStanding(Console& c) {
    walker(c, kWalkFrames);
    viljo(c);
}

}  // namespace

void viljoAnimation(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine("veijari Viljo Vilistäjän uudet seikkailut on "_cp);
    c.printLine("AIKA tylsä "_cp);
    c.sleepSeconds(6);

    // The delay keeps the traps served and costs no CPU; keys do not hurry it.
    for (int col = 1; col <= kWalkFrames; ++col) {
        c.delay(kStepTicks);
        // Without the clear, a step from column 4 to 5 would leave the "<" of the old arms behind.
        c.clearScreen();
        walker(c, col);
        viljo(c);
    }

    draw(c, {{11, 22, "Hei veijo"}});
    c.sleepSeconds(1);
    draw(c, {{11, 35, "Heipä hei BÖRJE"_cp}});
    c.sleepSeconds(5);
    c.clearScreen();

    bothStanding(c);
    draw(c, {{10, 35, "Muistinkin juuri että unohdit maksaa "_cp}, {11, 35, "Velkasi eilen!!"}});
    c.sleepSeconds(5);
    c.clearScreen();

    bothStanding(c);
    // The 24 letters fill columns 10 to 33, so the answer at column 36 fits on the same row with
    // both visible.
    draw(c, {{10, 10, "Mitä minähän maksoin sen"_cp}});
    c.sleepSeconds(1);
    draw(c, {{10, 36, "Etkä maksanut joten YOU MUST ..."_cp}});
    c.sleepSeconds(5);
    c.clearScreen();

    walker(c, kWalkFrames);
    draw(c, {{12, kViljoCol, "  0"}, {13, kViljoCol, "═╗o> <=-viljo"_cp}, {14, kViljoCol, " / \\"}});
    draw(c, {{13, 34, "."}, {13, 33, "."}, {13, 32, "."}});  // three shots, no pause between

    c.clearScreen();
    // The clear above is needed because no part here covers Börje's old head on row 12. Starting
    // the gun at 34 puts Viljo's "o" at 36, where it stood before he drew.
    draw(c, {{13, 29, "Rip  "},
             {14, 25, "████████"_cp},
             {12, kViljoCol, " 0"},
             {13, 34, "═╗o> <=-viljo"_cp},
             {14, kViljoCol, "/ \\"}});
    c.sleepSeconds(6);
    c.clearScreen();

    c.printLine("The end of viljo vilistäjä"_cp);
    c.sleepSeconds(9);
}

}  // namespace vorskala
