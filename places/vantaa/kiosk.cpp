// The R-kiosk: sweets that cost a life, the children's tool kit the janitor
// needs, the comic, condoms and disks.
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

// Runs the kiosk counter as a loop of scenes: kioskMenu reads a word, a purchase scene clears the
// screen, checks the money, hands over the goods, pauses and returns to kioskMenu. Too little
// money leads to vantaaNoMoney before anything is handed over. The scenes share nothing but the
// player's state in g.state, and goods are counted before the closing pause, so leaving during
// that pause does not lose them.
Scene buyDisks(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.money < 15) return vantaaNoMoney;
    c.printLine("Ostat 5 diskiä"_cp);
    s.disks = static_cast<i16>(s.disks + 5);
    s.money = static_cast<i16>(s.money - 15);
    c.sleepSeconds(5);
    return kioskMenu;
}

// Money is left to buy, as no line here changes it. The life goes between the two pauses, so a
// timer that ends the scene in the first one spares it.
Scene buySweets(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (!buy(s, 15)) return vantaaNoMoney;
    c.printLine("mutustellessasi kourallista karkkeja ");
    c.printLine("luet tuoteselostetta :");
    c.printLine(" sokeria, luontaisenkaltaista aromia e199,e2010");
    c.printLine("keinotekoisia väriaineita e444,e611"_cp);
    c.printLine(" sekä 90% BRITTILÄISTÄ gelatiinia!!!!!"_cp);
    c.sleepSeconds(5);
    c.printLine(" jalkasi alkavat täristä kun törmailet katulamppuihin "_cp);
    c.printLine("toivottavasti hullun lehmän tautiin keksitään pian lääke "_cp);
    // No lives test here: the Vantaa hub ends the game when it is next drawn.
    s.lives = static_cast<i16>(s.lives - 1);
    c.sleepSeconds(7);
    return kioskMenu;
}

// The counter raised here is the one the pawnshop lists under "ro".
Scene buyToolKit(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (!buy(s, 5)) return vantaaNoMoney;
    c.printLine("lasten työkalusarjasta löytyy 8-kulma avain,saha ja vasara"_cp);
    c.printLine("kukahan niitä tarvitsikaan....."_cp);
    c.printLine("otat sen mukaan");
    s.toolKits = static_cast<i16>(s.toolKits + 1);
    c.sleepSeconds(9);
    return kioskMenu;
}

// The price is settled before the comic starts, and viljoAnimation returns after its last screen,
// so the menu follows it directly.
Scene buyComic(Game& g) {
    g.console.clearScreen();
    if (!buy(g.state, 10)) return vantaaNoMoney;
    viljoAnimation(g);
    return kioskMenu;
}

// Exactly 10 marks is enough and leaves 0. One purchase adds two, though a single one already
// satisfies redLightDeal, which does not use it up.
Scene buyCondoms(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    if (s.money < 10) return vantaaNoMoney;
    c.printLine("ostit sultan kondomin");
    s.money = static_cast<i16>(s.money - 10);
    s.condoms = static_cast<i16>(s.condoms + 2);
    c.sleepSeconds(6);
    return kioskMenu;
}

}  // namespace

Scene kioskMenu(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    c.printLine(" mitä haluut ostaa "_cp);
    c.printLine(" i = irtokarkkeja (15mk)");
    // Offered once the janitor has told of his lost key; sold to anyone who asks.
    if (g.state.toolKitWanted > 0) c.printLine(" l = lasten työkalusarja (5mk)"_cp);
    c.printLine(" s = sarjakuvalehden(10mk)");
    c.printLine(" k = kortonki (10mk)");
    c.printLine(" d = 5 diskiä (15mk)"_cp);
    c.printLine(" pois = takas vantaan valikkoon");
    // The last argument is the scene for an answer outside the table, so a mistyped word redraws
    // the menu.
    return choose(c.readLine(": "),
                  {
                      {"d", buyDisks},
                      {"i", buySweets},
                      {"l", buyToolKit},
                      {"s", buyComic},
                      {"k", buyCondoms},
                      {"pois", vantaaHub},
                  },
                  kioskMenu);
}

}  // namespace vorskala
