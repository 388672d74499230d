// The bar: in with an ID card, then a beer or a vodka, drunk on the spot or
// taken along. The drink is paid as soon as it is chosen.
#include "core/scenes.h"
#include "core/tunes.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

constexpr int kBeerPrice = 6;
constexpr int kKossuPrice = 20;

Scene beerChoice(Game& game);
Scene kossuChoice(Game& game);

// The money is tested before the screen clears and taken after, so a trap
// that fires at the clear leaves the player unpaid and undelivered.
Scene payForDrink(Game& g, int price, Scene question) {
    PlayerState& s = g.state;
    if (s.money < price) return notEnoughMoney;
    g.console.clearScreen();
    s.money = static_cast<i16>(s.money - price);
    return question;
}

// Thrown out drunk: the same words for either drink.
Scene drunkOut(Game& g) {
    Console& c = g.console;
    c.printLine("kun olet juonut saat pahat kännit ja sut heitetään ulos "_cp);
    scaleJingle(g);
    c.sleepSeconds(9);
    return yardHub;
}

// A bottle goes into the pocket.
Scene takeAlong(Game& g, std::string_view line, i16& bottles) {
    Console& c = g.console;
    c.clearScreen();
    ++bottles;
    c.printLine(line);
    c.printLine("ja lähdet lätkimään."_cp);
    c.sleepSeconds(9);
    return yardHub;
}

// On the screen the entrance cleared.
Scene barTooYoung(Game& g) {
    return outcomeBelow(
        g, {" Menet baariin ja menet istumaan ", "myyjä sanoo että olet liian nuori ja heittää sinut ulos"_cp}, 9,
        yardHub);
}

Scene barCounter(Game& g) {
    return menu(g,
                {
                    "Näytät henkkareita Ovi mikolle ja pääset sisään mitä teet ?"_cp,
                    "pois =alkuun",
                    "ka = kalja (6mk)",
                    "k = kossu (20mk)",
                },
                ": ", {{"ka", beerChoice}, {"k", kossuChoice}, {"pois", yardHub}}, barCounter);
}

Scene beerDrink(Game& g) {
    g.console.clearScreen();
    g.console.printLine("pyydät yhden kaljan"_cp);
    return drunkOut(g);
}

Scene beerTake(Game& g) { return takeAlong(g, "otat kaljan povariin mukaan", g.state.beerBottles); }

// Asked again below the earlier answer until it is one of the two.
Scene beerQuestion(Game& g) {
    Console& c = g.console;
    c.printLine("juo = juo heti kalja");
    c.printLine("ota = ota mukaan kalja");
    return choose(c.readLine(":"), {{"juo", beerDrink}, {"ota", beerTake}}, beerQuestion);
}

Scene beerChoice(Game& g) { return payForDrink(g, kBeerPrice, beerQuestion); }

// Drunk below the vodka question, without clearing.
Scene kossuDrink(Game& g) {
    g.console.printLine("pyydät yhden kossun"_cp);
    return drunkOut(g);
}

Scene kossuTake(Game& g) { return takeAlong(g, "otat kossun povariin mukaan", g.state.kossuBottles); }

// Asked again on a cleared screen until it is one of the two.
Scene kossuQuestion(Game& g) {
    return menu(g, {"juo = juo heti kossu", "ota = ota mukaan kossu"}, ":", {{"juo", kossuDrink}, {"ota", kossuTake}},
                kossuQuestion);
}

Scene kossuChoice(Game& g) { return payForDrink(g, kKossuPrice, kossuQuestion); }

}  // namespace

Scene barEntrance(Game& g) {
    g.console.clearScreen();
    return g.state.idCards > 0 ? Scene{barCounter} : Scene{barTooYoung};
}

}  // namespace vorskala
