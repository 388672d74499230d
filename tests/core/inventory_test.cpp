/*
 * Checks the inventory list through its printed rows: the fixed ones, the optional ones and the
 * pause that follows. Two tests call it from a small scene that ends the program afterwards, which
 * leaves the list on the screen; the third goes through the yard hub to see what becomes of a key
 * pressed during the pause.
 */
#include <gtest/gtest.h>

#include "harness/session.h"

namespace vorskala::test {
namespace {

// Calls the inventory and then ends, so the test sees the list.
Scene showInventory(Game& g) {
    // The inventory is a plain call that returns here after its pause, not a scene transfer. There
    // is no return statement, so endProgram must not come back.
    inventoryScreen(g);
    g.console.endProgram();
}

// Blank screen rows are dropped, so an index into the result is a place in the list and not a
// screen row.
std::vector<std::string> rows(Session& s) {
    std::vector<std::string> out;
    for (int r = 1; r <= 24; ++r)
        if (!s.rowTrimmed(r).empty()) out.push_back(s.rowTrimmed(r));
    return out;
}

TEST(Inventory, NewGameShowsTheNineFixedRows) {
    Session s;
    s.start(showInventory);
    std::vector<std::string> want = {
        "sinulla on  5 elämää",          "sinulla on  50 Mk",
        "sinulla on  0 papatteja",       "sinulla on  0  patteria",
        "sinulla on  0 kasa johtoja",    "sinulla on  0 pussillinen <N140ruutia",
        "sinulla on  0 pistoolin-nalleja", "sinulla on  0 putki(A)",
        "sinulla on  0 kynää",
    };
    EXPECT_EQ(rows(s), want);
    EXPECT_FALSE(s.ended());  // the 20-second pause
    s.run(20);
    EXPECT_TRUE(s.ended());
}

TEST(Inventory, OptionalRowsInTheirOrderAndOnlyAboveZero) {
    Session s;
    PlayerState& p = s.state();
    // Powder is a fixed row and is listed even below zero. The minus sign takes the blank that
    // stands before a positive number, hence "on -1" against "on  0".
    p.powderBags = -1;
    p.disks = 2;
    p.knives = -1;  // negative: not listed
    p.busTickets = 10;
    p.hashJoints = 0;
    p.heroinBags = 1;
    p.kossuBottles = 3;
    p.beerBottles = 1;
    p.cigarettePacks = 3;
    p.toolKits = 1;
    p.idCards = 1;
    p.bankCards = 1;
    p.condoms = 2;
    s.start(showInventory);
    auto all = rows(s);
    EXPECT_EQ(all[5], "sinulla on -1 pussillinen <N140ruutia");
    // The first nine rows are the fixed ones, so at least nine must have been read. Knives at -1
    // and hashJoints at 0 drop out, which leaves ten rows; Korzu shows no count although condoms
    // is 2.
    std::vector<std::string> optional(all.begin() + 9, all.end());
    std::vector<std::string> want = {
        "Korzu",          "pankkikortti",       "henkkari",       "8-kulma avain,saha ja vasara",
        " 3 aski(a) tupakkaa", " 1 kalja pullo(a)", " 3 kossu pullo(a)", " 1 pussia heroiinia",
        " 10  bussi lippuj(a)", " 2 Diskiä",
    };
    EXPECT_EQ(optional, want);
}

TEST(Inventory, AKeyCutsThePauseAndStaysForTheCaller) {
    Session s;
    s.start(yardHub);
    s.send("i");
    s.press(Session::charKey('x'));
    s.run(0);
    EXPECT_EQ(s.text(1, 35, 3), ": x");  // the hub again, the key typed into its prompt
}

}  // namespace
}  // namespace vorskala::test
