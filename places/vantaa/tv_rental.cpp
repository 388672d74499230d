// The TV rental shop: 90 marks for a TV that breaks on the way out.
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

constexpr int kRent = 90;

Scene rentTv(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    if (!buy(g.state, kRent)) return vantaaNoMoney;
    c.printLine("kävellessäsi liikkeestä ulos tv kainalossasi"_cp);
    c.printLine("liukastut paskaan ja tv hajoaa");
    c.sleepSeconds(9);
    return vantaaHub;
}

}  // namespace

Scene tvRental(Game& g) {
    return menu(g,
                {
                    "Menet thorn liikkeeseen näet kodinkoneita yms. ja myyjän."_cp,
                    " Haluatko vuokrata TV:n 90mk\\kk?",
                    " k = kyllä, e = ei "_cp,
                },
                ": ",
                {
                    {"k", rentTv},
                    {"e", vantaaHub},
                },
                shoppingCentre);  // not the shop again
}

}  // namespace vorskala
