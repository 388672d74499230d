// What the player carries. Returns to the scene that called it.
#include "core/scenes.h"

namespace vorskala {

// The first table prints in full, even a count of zero or below, so powderBags at -1 shows as -1;
// the second lists just what the player has. Both copy the counts when the screen is drawn.
void inventoryScreen(Game& g) {
    Console& c = g.console;
    const PlayerState& s = g.state;
    c.clearScreen();
    const struct {
        i16 value;
        std::string_view label;
    } always[] = {
        {s.lives, "elämää"_cp},
        {s.money, "Mk"},
        {s.firecrackers, "papatteja"},
        {s.batteries, " patteria"},
        {s.wires, "kasa johtoja"},
        {s.powderBags, "pussillinen <N140ruutia"},
        {s.pistolCaps, "pistoolin-nalleja"},
        {s.pipes, "putki(A)"},
        {s.pens, "kynää"_cp},
    };
    for (const auto& row : always) {
        c.printText("sinulla on ");
        c.printInt(row.value);
        c.printLine(row.label);
    }
    const struct {
        i16 value;
        bool counted;
        std::string_view label;
    } optional[] = {
        {s.condoms, false, "Korzu"},
        {s.bankCards, false, "pankkikortti"},
        {s.idCards, false, "henkkari"},
        {s.toolKits, false, "8-kulma avain,saha ja vasara"},
        {s.cigarettePacks, true, "aski(a) tupakkaa"},
        {s.beerBottles, true, "kalja pullo(a)"},
        {s.kossuBottles, true, "kossu pullo(a)"},
        {s.heroinBags, true, "pussia heroiinia"},
        {s.hashJoints, true, "sätkää hassista"_cp},
        {s.busTickets, true, " bussi lippuj(a)"},
        {s.knives, true, "puukko(a)"},
        {s.disks, true, "Diskiä"_cp},
    };
    for (const auto& row : optional) {
        if (row.value <= 0) continue;
        // Items marked false show their label without a number, however many there are: two bank
        // cards print one plain label, while three knives print the 3 first.
        if (row.counted) {
            c.printText("");
            c.printInt(row.value);
        }
        c.printLine(row.label);
    }
    c.sleepSeconds(20);
}

Scene hubChoice(Game& g, std::string_view answer, std::initializer_list<Choice> choices, Scene hub) {
    // Tested before the table, so no hub can use i as a keyword of its own. The inventory has
    // cleared the screen, and returning the hub makes the runner draw it again.
    if (answer == "i") {
        inventoryScreen(g);
        return hub;
    }
    return choose(answer, choices, hub);
}

}  // namespace vorskala
