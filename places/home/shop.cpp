// Masa's corner shop: everyday goods, two traps and a robbery left to chance.
// Every purchase is a short screen that returns to the counter.
#include <cmath>

#include "core/scenes.h"
#include "places/home/home.h"

namespace vorskala {

namespace {

// Runs the shop as a chain of scenes: shopCounter reads an answer and moves to the scene it names,
// and a completed purchase leads back there. The scenes for paid goods only fill in a Goods and
// pass it to purchase, which tests the money, prints, delivers and pauses in one fixed order.
// Black powder bypasses that path and ends the game. A robbery hangs on a single roll in
// shopRobbery, which picks either a scene that hands out loot and leaves for the yard or one that
// ends the game.
struct Goods {
    int price;
    // Cleared before the money test, so a shortfall shows on a blank screen;
    // otherwise its line prints below the shop menu.
    bool clearFirst;
    // Only views an array that lives as long as the call expression building the Goods, so a Goods
    // must not be kept for later use.
    std::initializer_list<std::string_view> lines;
    int pause;
    // A plain function pointer, so the lambdas given here cannot capture; all they need comes in
    // through the PlayerState.
    void (*deliver)(PlayerState&);
    bool deliverAfterLines = false;
};

Scene purchase(Game& g, const Goods& goods) {
    Console& c = g.console;
    PlayerState& s = g.state;
    if (goods.clearFirst) c.clearScreen();
    if (!buy(s, goods.price)) return notEnoughMoney;
    // The other half of clearFirst: by now the screen has been cleared exactly once either way, so
    // the goods' lines start at the top.
    if (!goods.clearFirst) c.clearScreen();
    if (!goods.deliverAfterLines) goods.deliver(s);
    printLines(c, goods.lines);
    if (goods.deliverAfterLines) goods.deliver(s);
    c.sleepSeconds(goods.pause);
    return shopCounter;
}

Scene cigarettes(Game& g) {
    return purchase(g, {.price = 19,
                        .clearFirst = true,
                        .lines = {"ostat yhden askin tupakkaa"},
                        .pause = 5,
                        .deliver = [](PlayerState& s) { ++s.cigarettePacks; }});
}

Scene busTicket(Game& g) {
    return purchase(g, {.price = 50,
                        .clearFirst = true,
                        .lines = {"Masa irvailee sulle vittumaisesti", "Mutta ostat kuitenkin lipun"},
                        .pause = 5,
                        .deliver = [](PlayerState& s) { s.busTickets = static_cast<i16>(s.busTickets + 10); },
                        .deliverAfterLines = true});
}

Scene firecracker(Game& g) {
    return purchase(
        g,
        {.price = 5, .clearFirst = true, .lines = {"ostat yhden papaatin"}, .pause = 5, .deliver = [](PlayerState& s) {
             ++s.firecrackers;
         }});
}

Scene battery(Game& g) {
    return purchase(
        g,
        {.price = 7, .clearFirst = false, .lines = {"ostat yhden patterin"}, .pause = 5, .deliver = [](PlayerState& s) {
             ++s.batteries;
         }});
}

// The loss of a life is this item's delivery, so a player who cannot pay keeps it. Lives are not
// tested here: the counter follows whatever the count has become.
Scene sweets(Game& g) {
    return purchase(g, {.price = 5,
                        .clearFirst = false,
                        .lines = {"ostat irtokarkkeja ja syöt niitä "_cp, "karkeissa oli atso-värejä ja menetät "_cp,
                                  "siitä yhden elämän"_cp},
                        .pause = 8,
                        .deliver = [](PlayerState& s) { --s.lives; }});
}

// Handed over free of charge, and dropped.
Scene blackPowder(Game& g) {
    return outcome(
        g,
        {"masa ojentaa ruudin muovikannella suljetussa", " PELTIrasiassa. Tölkki lipeää käsistäsi jalkoihisi"_cp,
         " räjähdys silpoo jalkasi 1x1x1cm kokoisiksi paloiksi"_cp},
        9, gameOver);
}

Scene robberySucceeds(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    c.clearScreen();
    printLines(c, {
                      "Masa huutaa OTA KAIKKI MITÄ HALUUT"_cp,
                      "MUTTA ELÄ TAPA MINUA!!!"_cp,
                      "otat papatteja 5 , rahaa 50mk ja patterin"_cp,
                      "Lopuxi lyöt masaa päähän ja juoxet karkuun"_cp,
                      "juuri kun ehdit juosta 20metrin päähän"_cp,
                      "niin kuulet Poliisin sireenin äänen"_cp,
                  });
    // The loot must match the printed text: 5 firecrackers, one battery and 50 mk. Nothing records
    // the robbery, so it can be tried again later.
    s.firecrackers = static_cast<i16>(s.firecrackers + 5);
    ++s.batteries;
    s.money = static_cast<i16>(s.money + 50);
    c.sleepSeconds(9);
    return yardHub;
}

Scene robberyFails(Game& g) {
    return outcome(
        g,
        {"Huudat TÄMÄ ON RYÖSTÖ!!!"_cp, "masa hyppää tiskin takaa"_cp, "haulikon kanssa ja ampuu sinua",
         "keskelle otsaa.Joudut sairaalaan", "Kun pääset sairaalasta pois"_cp, "niin joudut teloitettavaxi."},
        9, gameOver);
}

// Carrying firecrackers widens the roll and so lowers the chance.
Scene shopRobbery(Game& g) {
    Console& c = g.console;
    const bool armed = g.state.firecrackers >= 1;
    c.clearScreen();
    c.reseedFromClock();
    // The range must be chosen together with the winning values below: 25 can win only because the
    // armed range is 30.
    const float r = roll(c, armed ? 30 : 20);
    // Exact comparisons, so only whole rolls can win. If each whole value is equally likely, armed
    // wins 3 in 30, or 10%, and unarmed 4 in 20, or 20%.
    const bool success = armed ? (r == 15 || r == 10 || r == 25) : (r == 10 || r == 15 || r == 5 || r == 11);
    return success ? Scene{robberySucceeds} : Scene{robberyFails};
}

}  // namespace

// Passing shopCounter as the last argument makes an answer that matches no entry ask again.
Scene shopCounter(Game& g) {
    return menu(g,
                {
                    "näet masan tiskin takana "_cp,
                    "menet masan luo ja Masa kysyy mitä sä haluut"_cp,
                    "p = papatteja 5 mk",
                    "r = mustaa ruutia 5 mk\\kilo",
                    "pat = 9v patteri 7 mk ",
                    "irto = irtokarkkeja 5 mk",
                    "tup  = tupakka aski 19 mk",
                    "bus  = 10 matkan bussi lippu 50mk",
                    "hd   = ryöstä masan kiska"_cp,
                    "pois = Alkuun",
                },
                ": ",
                {
                    {"tup", cigarettes},
                    {"hd", shopRobbery},
                    {"r", blackPowder},
                    {"irto", sweets},
                    {"pat", battery},
                    {"p", firecracker},
                    {"bus", busTicket},
                    {"pois", yardHub},
                },
                shopCounter);
}

}  // namespace vorskala
