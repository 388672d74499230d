// Every way the game ends: the gravestone, the timed death, the win, the quit
// menu and the credits.
#include <string>

#include "core/scenes.h"

namespace vorskala {

namespace {

struct Mark {
    int col;
    std::string_view text;
};

// A 65-column row, blank but for the marks.
std::string markedRow(std::initializer_list<Mark> marks) {
    std::string row(65, ' ');
    // Column 15 lands on index 14. Replacing as many blanks as the text has bytes keeps the row 65
    // wide, provided the mark ends by column 65; a longer one would stretch the row, and column 0
    // would throw.
    for (const Mark& m : marks) row.replace(static_cast<std::size_t>(m.col - 1), m.text.size(), m.text);
    return row;
}

}  // namespace

// The replacements have to be empty: a handler made by transferTo throws, which would abandon the
// ending in the middle of a pause.
void silenceTraps(Game& g) {
    g.console.armTimerTrap(86400, [] {});
    g.console.armHotKeyTrap(15, [] {});
}

// Draws the sky and the gravestone from the top down, then writes on the stone by moving the
// cursor back up. It names no next scene, because endProgram leaves by the ProgramEnd exception
// that playToEnd catches.
Scene gameOver(Game& g) {
    Console& c = g.console;
    silenceTraps(g);
    c.clearScreen();
    for (const auto& marks : {
             std::initializer_list<Mark>{{15, "YOU WERE SO CLOSE...*"}, {50, "."}},
             std::initializer_list<Mark>{{4, "."}, {15, "."}, {21, "-Naapurin mummo-"}},
             std::initializer_list<Mark>{{22, "."}, {28, "."}},
             std::initializer_list<Mark>{{39, "."}},
             std::initializer_list<Mark>{{54, "."}},
             std::initializer_list<Mark>{{10, "."}, {43, "*"}},
             std::initializer_list<Mark>{{24, "."}, {46, "."}},
         })
        c.printLine(markedRow(marks));
    c.moveCursor(8, 1);
    c.setColor(8);
    // The stone: its top on row 8, its sides on rows 9-19, its foot on row 20.
    const std::string block{"█"_cp};
    const std::string top = repeated(block, 21), foot = repeated(block, 23);
    // One entry for each row from 8 to 19, looked up as row - 8, so the loop bounds and this table
    // change together. The marks stay clear of columns 27 to 49, where the stone stands.
    const std::initializer_list<Mark> sky[] = {
        {{12, "."}, {51, "."}}, {{11, "."}, {58, "."}}, {{15, "."}, {52, "*"}}, {},
        {{16, "."}, {22, "."}}, {{2, "."}},             {{60, "."}},             {{9, "."}, {19, "."}, {53, "*"}},
        {{6, "."}},             {{14, "."}},            {{54, "*"}},             {},
    };
    for (int row = 8; row <= 19; ++row) {
        std::string line = markedRow(sky[row - 8]);
        if (row == 8) {
            // Index 27 is column 28: the top covers columns 28 to 48, one cell in from the sides
            // at 27 and 49.
            line.replace(27, 21, top);
        } else {
            line.replace(26, 1, block);
            line.replace(48, 1, block);
        }
        c.printLine(line);
    }
    c.printLine(std::string(26, ' ') + foot + std::string(16, ' '));
    c.setColor(2);
    auto ground = [](int dark, int light, int rest) {
        return repeated("▓"_cp, dark) + repeated("▒"_cp, light) + repeated("▓"_cp, rest);
    };
    // The three counts add up to 65 in each row; moving one cell from the last to the first shifts
    // the lighter patch one column right per row.
    c.printLine(ground(26, 24, 15));
    c.printLine(ground(27, 24, 14));
    c.printLine(ground(28, 24, 13));
    c.setColor(7);
    // Thirteen characters from column 28 leave columns 41 to 48 for the name before the stone's
    // right side.
    c.moveCursor(11, 28);
    c.printText("Tässä lepää: "_cp);
    c.printLine(g.state.playerName);
    int row = 12;
    for (std::string_view rip : {"███    █   ███"_cp, "█  █   █   █ █"_cp, "███    █   ███"_cp, "█  █ █ █ █ █  "_cp}) {
        c.moveCursor(row++, 32);
        c.printLine(rip);
    }
    c.sleepSeconds(5);
    creditsScreen(g);
    c.endProgram();
}

Scene timedDeath(Game& g) {
    Console& c = g.console;
    silenceTraps(g);
    c.clearScreen();
    c.printText(g.state.playerName);
    c.printLine("  Kuoli AIDS:IIN!!!!");
    c.sleepSeconds(4);
    return gameOver;
}

// Unlike the endings it leaves the traps armed, since answer 2 goes back into the game. Anything
// but 1 or 2 draws the menu again.
Scene quitMenu(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine("Valitse mitä teet?"_cp);
    c.printLine("lisää saat toisessa versiossa(ha ha ha, tai uudessa pelissä)"_cp);
    c.printLine("1 = lopeta");
    c.printLine("2 = alkuun");
    std::string answer = c.readLine(": ");
    if (answer == "1") c.endProgram();
    if (answer == "2") return yardHub;
    return quitMenu;
}

Scene yardExit(Game& g) {
    silenceTraps(g);
    creditsScreen(g);
    g.console.endProgram();
}

// Draws everything twice, the thanks one colour further on the second time, and leaves the
// farewell on screen without a pause. It doesn't silence the traps itself, so its callers do that
// first.
void creditsScreen(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    const struct {
        int col;
        std::string_view text;
        int offset;
    } thanks[] = {
        {1, "k", 0},  {2, "i", 2},   {3, "i", 1},   {4, "t", 3},       {5, "o", 4},
        {6, "s", 5},  {9, "e", 6},   {10, "t", 12}, {11, "t", 11},     {12, "ä"_cp, 10},
        {14, "p", 9}, {15, "e", 8},  {16, "lasit", 7},
    };
    for (int pass = 1; pass <= 2; ++pass) {
        for (const auto& t : thanks) {
            c.moveCursor(1, t.col);
            // The t with offset 12 is colour 13 in the first pass and 14 in the second.
            c.setColor(pass + t.offset);
            c.printLine(t.text);
        }
        c.sleepSeconds(1);
        const struct {
            int row, col, color;
            std::string_view letter;
        } title[] = {{2, 1, 15, "V"}, {3, 1, 12, "O"}, {4, 1, 13, "R"}, {5, 1, 11, "S"},
                     {14, 1, 28, "K"}, {14, 2, 27, "A"}, {14, 3, 26, "L"}, {14, 4, 25, "A"}};
        for (const auto& t : title) {
            // Holds the second word back halfway, after K and A, in both passes.
            if (t.letter == "L" && t.row == 14) c.sleepSeconds(2);
            c.moveCursor(t.row, t.col);
            c.setColor(t.color);
            c.printLine(t.letter);
        }
    }
    c.sleepSeconds(2);
    c.clearScreen();
    c.setColor(23);
    c.printLine("Nähdään jatko osassa!"_cp);
}

Scene winScreen(Game& g) {
    Console& c = g.console;
    silenceTraps(g);
    c.clearScreen();
    c.printLine("");
    c.printLine("");
    c.playMusic("MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D");
    c.printLine("Onitteluni!!! pääsit juuri läpi THE  VORSKALA"_cp);
    c.printLine("Nyt jäämme odottelemaan jatko osaa tälle pelille "_cp);
    c.printLine("PS:pelistä löytyy muitakin lisä juttuja kun jaksaa etsiä"_cp);
    c.printLine("Tämä peli oli tehty: kotona Suomessa, pitkinä talvi-iltoina"_cp);
    c.sleepSeconds(9);
    c.printLine("The End of this story ");
    c.printLine("You can email me at: vorskala@example.invalid");
    c.sleepSeconds(3);
    // Ends without the credits, unlike gameOver and yardExit.
    c.endProgram();
}

}  // namespace vorskala
