// The canteen: the cooks, their bribe and their joke, and the kitchen while
// they are out catching a mouse for the soup.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

Scene canteen(Game& g) {
    return menu(g,
                {
                    "Kävelet rennosti ruokalaan ja keittäjät"_cp,
                    "katsovat pirullisesti sinua...",
                    "p = puhu keittäjien kanssa"_cp,
                    "k = mene kello huoneeseen",
                    "pois = alkuun",
                },
                ": ",
                {
                    {"pois", yardHub},
                    {"p", cooksTalk},
                    {"k", clockPanel},
                },
                canteen);
}

Scene cooksTalk(Game& g) {
    // "pois" is offered but not taken: the cooks just ask again.
    return menu(g,
                {
                    "Mitä kysyt tai sanot heille?"_cp,
                    "v = kerro vitsi",
                    "k = kerro heille että käytävässä on hyvä hiiri keittoon"_cp,
                    "t = tarjoa lahjuxia paremman ruoan hyväxi"_cp,
                    "pois = alkuun",
                },
                ": ",
                {
                    {"v", cooksJoke},
                    {"k", cooksGone},
                    {"t", cooksBribe},
                },
                cooksTalk);
}

Scene cooksBribe(Game& g) {
    // No reseed: the cooks' share continues the generator's sequence.
    return bribe(g, "Tarjoat rahaa", " mk:ta heille he ottavat",
                 {
                     "rahan vastaan mutta eivät kiitä ja tuskin"_cp,
                     "käyttävät sitä oppilaitten hyväxi vaan itselleen"_cp,
                 },
                 15, cooksTalk);
}

Scene cooksJoke(Game& g) {
    // The laugh ends the talk: back to the canteen, not to the cooks.
    return outcome(g,
                {"Kerrot vitsin...", "Tex Willer ja Nalle Puh pelasivat korttia. Nalle",
                 "Puh voitti ja Tex Willer hävisi koko ajan.Lopulta"_cp,
                 "Tex Willer ei enää jaksanut. Hän istahti lopen "_cp, "uupuneena sängyn laidalle ja huokaisi "_cp,
                 "- PUH HUIJAA.(EH HEH HEH)", "keittäjät nauraa ihan täbönä!!"_cp},
                15, canteen);
}

Scene cooksGone(Game& g) {
    return menu(g,
                {
                    "Keittäjät lähtevät nopeasti käytävään pyydystämään hiirtä keittoon"_cp,
                    "mitä nyt teet?"_cp,
                    "r = etsi jotain ryöstämisen arvoista "_cp,
                    "mai = maista keittoa",
                    "s = sylkäse keittoon"_cp,
                    "pois = alkuun",
                },
                ":",
                {
                    {"s", soupSpit},
                    {"pois", yardHub},
                    {"mai", soupTaste},
                    {"r", kitchenSearch},
                },
                cooksGone);
}

Scene kitchenSearch(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    // The knife hangs on the wall only once in a whole game.
    s.canteenSearches += 1;
    if (s.canteenSearches == 1) {
        s.knives += 1;
        c.printLine("Otat puukon seinästä.Siitä voi olla hyötyä"_cp);
        c.printLine("tappelemisessa.");
    }
    if (s.canteenSearches > 1) c.printLine("Näet vain turhia keittäjien roinia"_cp);
    c.sleepSeconds(9);
    return cooksGone;
}

Scene soupTaste(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    // The tastings add up over the whole game: the second one is fatal.
    g.state.soupTastes += 1;
    if (g.state.soupTastes == 2) return foodPoisoning;
    c.printLine("Maistat keittoa ja huomaat siellä pari rottaa ja muuta paskaa."_cp);
    c.printLine("joten ei kannata maistaa enää"_cp);
    c.sleepSeconds(9);
    return cooksGone;
}

Scene foodPoisoning(Game& g) {
    showLines(g.console, {"Sait ruoka myrkytyxen ja kuolit."});
    return gameOver;
}

Scene soupSpit(Game& g) { return outcome(g, {"sylkäset keittoon ja toivot että joku syö sen..."_cp}, 6, cooksGone); }

}  // namespace vorskala
