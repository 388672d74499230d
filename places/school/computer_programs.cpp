// The programs on the school computer: the virus that wrecks it, the f-prot
// record that gives away the granny's card code, and the piano.
#include <algorithm>
#include <string>

#include "core/world.h"
#include "places/school/computer.h"
#include "places/school/school.h"

namespace vorskala {

namespace {

struct PianoKey {
    std::string_view key;
    std::string_view note;  // a music string of one note letter
};

// "d" plays like "x" although the help lines do not offer it.
constexpr PianoKey pianoKeys[] = {
    {"z", "c"}, {"x", "d"}, {"c", "e"}, {"v", "f"}, {"b", "g"},
    {"n", "b"}, {"m", "c"}, {"a", "a"}, {"d", "d"},
};

}  // namespace

Scene virusRun(Game& g) {
    Console& c = g.console;
    g.state.schoolPcBroken = static_cast<i16>(g.state.schoolPcBroken + 1);
    // The figure below its top line; every line starts with a blank, so one
    // column further right it covers its previous step.
    static constexpr std::string_view figure[] = {
        " █████████████"_cp,      " █████ ████   \\"_cp,    " ████   ███    \\ "_cp,
        " █████ ███████████"_cp, " █████████████████"_cp, " ██ OO █████ O ███"_cp,
    };
    for (int col = 1; col <= 20; ++col) {
        // Only the first call changes the mode (and clears); the game stays
        // in graphics mode from here on.
        c.switchToGraphicsScreen();
        c.printLine("Sä käynnistit juuri viruxen ja koulun tietokone samahti"_cp);
        c.moveCursor(15, col);
        c.tone(1000, 5);
        c.tone(1500, 5);
        c.printLine("        █"_cp);
        int row = 16;
        for (std::string_view line : figure) {
            c.moveCursor(row++, col);
            c.printLine(line);
        }
    }
    c.clearScreen();
    return teacherGone;
}

Scene grannyRecord(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.setColor(2);  // stays green for the listings that follow
    const std::string code(kGrannyCardCode);
    c.printLine("Nimi = Mummeli   Osoite = Pihlajatie 55");
    c.printLine(std::string("Ikä  = 109V      SYNTYMÄAIKA = ["_cp) + code.substr(0, 2) + "." + code.substr(2) +
                "].1888");
    c.printLine("Ammatti = Siivousväline suunnittelia"_cp);
    c.printLine("Puh. = 09-" + code + "18  ");
    c.sleepSeconds(22);
    return fprotDirectory;
}

void pianoProgram(Game& g) {
    Console& c = g.console;
    for (;;) {
        c.clearScreen();
        for (std::string_view line : {
                 "                     --==The Piano==--",
                 "       THE PLAY KEYS IS: ===========",
                 "                        ==Z,X,C,V,==",
                 "                        ==B,N,M,A ==",
                 "                         ========== ",
                 "IF YOU PRESS ANYTHING ELSE OF THESE KEYS THEN YOU GET ",
                 "OUT OF THIS PROGRAM",
             })
            c.printLine(line);
        const std::string key = c.waitKey();
        const auto* hit = std::find_if(std::begin(pianoKeys), std::end(pianoKeys),
                                       [&key](const PianoKey& k) { return k.key == key; });
        if (hit == std::end(pianoKeys)) return;
        // Octave, length, tempo and mode are whatever earlier tunes left.
        c.playMusic(hit->note);
    }
}

}  // namespace vorskala
