// The neighbour granny's house: her wallet with the bank card lies in the
// porch. Taking the card is the plan; returning the wallet or offering her
// alcohol are traps.
#include "core/scenes.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

// Printed below the menu.
Scene takeCard(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    if (s.bankCards > 0) {
        c.printLine("sul on jo pankkikortteja tarpeex!!");
    } else {
        c.printLine("otat kortin ja häivyt"_cp);
        ++s.grannyCardTaken;
        ++s.bankCards;
    }
    c.sleepSeconds(5);
    return yardHub;
}

// Printed below the menu. The wallet is not tracked: this works every time.
Scene returnWallet(Game& g) {
    Console& c = g.console;
    printLines(c, {
                      "talo on tyhjän tuntuinen"_cp,
                      "päätät kutsua mummoa nimeltä"_cp,
                      "MUUUMMOOO",
                      "kuulet takaasi kirkaisun ",
                      " ehdit juuri kääntyä kun mummon vauhdilla"_cp,
                      "(110km/h) heittämä kaulin kolahtaa otsaasi"_cp,
                      " kaikki pimenee....",
                  });
    g.state.lives = static_cast<i16>(g.state.lives - 5);
    c.sleepSeconds(9);
    return yardHub;
}

// No bottle is needed: the offer alone ends the game.
Scene offerAlcohol(Game& g) {
    return outcome(g,
                   {"Menet tarjoamaan mummolle alkoholia ja hän"_cp, "saa alkoholi myrkytyxen ja sinua syytetään"_cp,
                    "murhasta ja joudut vankilaan jossa sinut teloitetaan", "5kk päästä"_cp},
                   9, gameOver);
}

}  // namespace

Scene grannyHouse(Game& g) {
    Console& c = g.console;
    const PlayerState& s = g.state;
    const bool cardTaken = s.grannyCardTaken > 0;
    c.clearScreen();
    c.printLine("Menet naapurin mummon luo ja näet "_cp);
    c.printLine("että ovi on auki "_cp);
    if (cardTaken) {
        c.printLine("mitä teet?"_cp);
    } else {
        c.printLine("Tuulikaapin lattialla on lompakko ");
        c.printLine("siinä ei ole yhtään rahaa vaan kuitteja ja"_cp);
        c.printLine("PANKKIKORTTI ");
    }
    c.printLine("pois = alkuun");
    if (!cardTaken) {
        c.printLine("ota = ota pankkikortti");
        c.printLine("vie = vie mummolle hänen lompakkonsa"_cp);
    }
    // Beer is always offered; vodka only once the card has been taken.
    if (s.beerBottles > 0 || (cardTaken && s.kossuBottles > 0)) c.printLine("ta = mene tarjoamaan MUMMOLLE ALKOHOLIA ");
    return choose(c.readLine(": "), {{"pois", yardHub}, {"ota", takeCard}, {"vie", returnWallet}, {"ta", offerAlcohol}},
                  grannyHouse);
}

}  // namespace vorskala
