// From the name prompt to the first yard hub.
#include <string>

#include "core/scenes.h"

namespace vorskala {

Scene nameEntry(Game& g) {
    PlayerState& s = g.state;
    // playGame's fresh Game already holds these values; fields not listed here, such as the items,
    // keep theirs if the scene is entered again.
    s.banditLives = 2;
    s.accountEmptied = 0;
    s.schoolPcBroken = 0;
    s.lives = 5;
    s.money = 50;
    Console& c = g.console;
    c.clearScreen();
    s.playerName = c.readLine("Anna nimesi: ");
    // Needs the exact capitals. The banner is left to bonusName, which shows it itself before
    // going on to the same welcome.
    if (s.playerName == "DUDUVORIV") return bonusName;
    c.clearScreen();
    titleBanner(g);
    c.sleepSeconds(5);
    return welcomeScreen;
}

Scene bonusName(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine("YOU ARE DUDUVORIV AND THAT GIVES YOU 15 LIVES AND 555 MK");
    // Added to what nameEntry has just set: 5 + 15 gives 20 lives and 50 + 555 gives 605 money.
    g.state.lives = static_cast<i16>(g.state.lives + 15);
    g.state.money = static_cast<i16>(g.state.money + 555);
    c.sleepSeconds(2);
    titleBanner(g);
    c.sleepSeconds(5);
    return welcomeScreen;
}

namespace {

// The title in block letters of █, seven columns wide, two blank columns
// between letters: VOR, SKA and LA, one band each.
using Glyph = std::initializer_list<std::string_view>;
// The digit in each name is the number of rows. Letters of one band have to share it, and these
// UTF-8 strings stay unconverted until printBand has joined a row.
const Glyph kV5 = {"█     █", "█     █", " █   █ ", "  █ █  ", "   █   "};
const Glyph kO5 = {" █████ ", "█     █", "█     █", "█     █", " █████ "};
const Glyph kR5 = {"██████ ", "█     █", "██████ ", "█   █  ", "█    ██"};
const Glyph kS6 = {" ██████", "█      ", " █████ ", "      █", "      █", "██████ "};
const Glyph kK6 = {"█    █ ", "█   █  ", "████   ", "█   █  ", "█    █ ", "█     █"};
const Glyph kA6 = {"  ███  ", " █   █ ", "█     █", "███████", "█     █", "█     █"};
const Glyph kL5 = {"█      ", "█      ", "█      ", "█      ", "███████"};
const Glyph kA5 = {"  ███  ", " █   █ ", "███████", "█     █", "█     █"};

// Builds the band row by row across the letters; three of them make 7 + 2 + 7 + 2 + 7 = 25 cells.
// The list must not be empty, and the first letter's height counts for all, so a shorter one after
// it would be read past its end.
void printBand(Console& c, std::initializer_list<const Glyph*> letters) {
    std::size_t height = (*letters.begin())->size();
    for (std::size_t r = 0; r < height; ++r) {
        std::string row;
        for (const Glyph* g : letters) {
            if (!row.empty()) row += "  ";
            row += *(g->begin() + r);
        }
        // Console text is CP437, and both the block and the blank exist there, so the conversion
        // has a result to unwrap.
        c.printLine(*utf8ToCp437(row));
    }
}

}  // namespace

// Pauses 2 seconds after the first band and 5 after the last, on top of the 5 its callers add.
void titleBanner(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.setColor(5);
    printBand(c, {&kV5, &kO5, &kR5});
    c.printLine("");
    c.printLine("");
    c.sleepSeconds(2);
    c.setColor(2);
    printBand(c, {&kS6, &kK6, &kA6});
    c.printLine("");
    c.setColor(20);
    c.printLine("");  // the accent row: no letter of the last band has two dots
    c.printLine("");
    printBand(c, {&kL5, &kA5});
    c.sleepSeconds(5);
}

Scene welcomeScreen(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    g.state.keyBuffer = c.pollKey();
    c.setColor(2);
    c.printLine("Tervetuloa pelaamaan VORSKALA:  ");
    // printLine has left row 1, so the cursor goes back up to put the name beside the greeting.
    c.moveCursor(1, 49);
    c.printLine(g.state.playerName);
    c.sleepSeconds(4);
    phoneIntro(g);
    return yardHub;
}

namespace {

struct PlacedLine {
    int row;
    std::string_view text;
};

void printPage(Console& c, std::initializer_list<PlacedLine> lines) {
    c.clearScreen();
    for (const PlacedLine& l : lines) {
        // Set for each line, since printLine would otherwise continue at column 1 instead of 15.
        c.moveCursor(l.row, 15);
        c.printLine(l.text);
    }
}

}  // namespace

void phoneIntro(Game& g) {
    Console& c = g.console;
    printPage(c, {
        {2, "███████████████████████████████████████████████ "_cp},
        {3, "█ Heräsit puhelimen soittoon "_cp},
        {4, "█ Se oli naapurin mummo joka sanoi : "_cp},
        {5, "█ Taas te nuoret olette riehuneet"_cp},
        {6, "█ koko yön ulkona ja olette siellä vieläkin!!"_cp},
        {7, "█ Eikö teillä nuorilla ole parempaa tekemistä kuin"_cp},
        {8, "█ hillua kadulla pitkin yötä JNE. ..."_cp},
        {9, "█ (katsot ulos ja näet KARMO jengiläisiä"_cp},
        {10, "█ taas sinua syytetään niiden tekemisistä)."_cp},
    });
    // The second page clears the first, so this pause is the time there is to read it.
    c.sleepSeconds(20);
    printPage(c, {
        {3, "TUNTIA MYÖHEMMIN"_cp},
        {4, ""},
        {5, "...Ensi kerralla soitan poliisin "_cp},
        {6, ""},
        {7, "tämä oli jo viides kerta kuin tuo mummo soitti"_cp},
        {8, " -asialle täytyy tehdä jotain."_cp},
        {9, "Muistit juuri että olit lukenut terroristin-"_cp},
        {10, "KÄSIKIRJASTA putkipommin rakennus ohjeen"_cp},
        {11, "SIINÄ RATKAISU!!!"_cp},
        {12, "tarvitaan:putki, pistoolin nalleja,150g"_cp},
        {13, "N110 ruutia, kasan johtoja , Kynän ja"_cp},
        {14, "9v:n pariston"_cp},
        {15, "Pommi pitäisi räjäyttää KARMO jengin "_cp},
        {16, "kokoontumis paikalla eli Dösärillä "_cp},
    });
    c.sleepSeconds(20);
}

}  // namespace vorskala
