// The cinema: a free film that is a trap, and a paid one that gives most of
// its price back.
#include "core/scenes.h"
#include "core/tunes.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

constexpr int kEraserPrice = 60;
constexpr int kFoundMoney = 40;

// Printed below the menu: beaten and robbed, with no test on money or lives.
Scene freeFilm(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.printLine("se on ilmainen elokuva");
    c.printLine("Kun astut sisään joku tulee ja lyö sinua ja herätessäsi huomaat että"_cp);
    c.printLine("sinulta on hävinnyt 10mk ja menetit myös 2 elämää"_cp);
    s.money = static_cast<i16>(s.money - 10);
    s.lives = static_cast<i16>(s.lives - 2);
    scaleJingle(g);
    c.sleepSeconds(9);
    return yardHub;
}

Scene eraserPaid(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    if (!buy(s, kEraserPrice)) return notEnoughMoney;
    c.clearScreen();
    c.printLine("löydät 40mk "_cp);
    s.money = static_cast<i16>(s.money + kFoundMoney);
    c.printLine("ja lähdet pois"_cp);
    c.sleepSeconds(5);
    return yardHub;
}

// Answered with one key; the question scrolls below the menu once a second.
Scene eraserOffer(Game& g) {
    return keyLoop(g, {"eraser maksaa 60mk onko sinulla sen verran?", "k = kyllä"_cp, "e = ei"},
                   {{"k", eraserPaid}, {"e", yardHub}});
}

}  // namespace

Scene cinemaMenu(Game& g) {
    return menu(g,
                {
                    "Astut ja näet elokuva valikon"_cp,
                    "mihin elokuvaan menet? "_cp,
                    "eraser = eraser elokuva",
                    "notre = notre damen kellon soittaja",
                    "pois = alku",
                },
                ":  ", {{"eraser", eraserOffer}, {"notre", freeFilm}, {"pois", yardHub}}, cinemaMenu);
}

}  // namespace vorskala
