// The pawnshop: the menu lists what the player carries; an offer names a
// random price once and waits for k or e.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "console/numbers.h"
#include "places/vantaa/vantaa.h"

namespace vorskala {

namespace {

// One kind of item the pawnbroker takes.
struct PawnKind {
    std::string_view menuLine;
    int shownAbove;  // the menu line is shown while the counter is above this
    std::string_view keyword;
    i16 PlayerState::*counter;
    int bound;  // prices are 0 .. bound - 1 marks
    std::string_view offer;
    std::string_view pawned;
    int amount;              // taken per deal
    bool takenAfterPause;    // lowered only after the 5-second pause
    // Powder only: the text for the wrong powder (the counter's -1 marker),
    // which is pawned too and leaves the counter at 0.
    std::string_view wrongPowderPawned = {};
};

// In menu order. Every keyword is distinct, so matching order does not matter.
// "ko" opens the condom offer whatever the kossu line says; the kossu bottles
// answer to their own name.
constexpr PawnKind kKinds[] = {
    {"pa = papatti(t)", 0, "pa", &PlayerState::firecrackers, 4, "Antaisin papateist", "panttasit papatit", 1, false},
    {"patt = patteri(t)", 0, "patt", &PlayerState::batteries, 6, "Antaisin pattereista", "panttasit patterit", 1,
     false},
    {"jo = johdot", 0, "jo", &PlayerState::wires, 3, "Antaisin johdoista", "panttasit johdot", 1, false},
    {"nall = nallit", 0, "nall", &PlayerState::pistolCaps, 5, "Antaisin nalleista", "panttasit nallit", 10, false},
    {"pu = putki", 0, "pu", &PlayerState::pipes, 11, "Antaisin putkesta", "panttasit putken", 1, false},
    {"ko = korzu(t)", 0, "ko", &PlayerState::condoms, 3, "Antaisin kortzuista", "panttasit korzut", 1, false},
    {"pan = pankkikortti", 0, "pan", &PlayerState::bankCards, 41, "Antaisin pankkikortista", "panttasit pankkikortin",
     1, false},
    {"hen = henkkari", 0, "hen", &PlayerState::idCards, 11, "Antaisin henkkarista", "panttasit henkkarit", 1, false},
    {"ro = 8-kulma avain,saha ja vasara", 0, "ro", &PlayerState::toolKits, 9, "Antaisin kulma avaimesta yms.",
     "panttasit kulma avaimen yms.", 1, false},
    {"tu = tupakka", 1, "tu", &PlayerState::cigarettePacks, 18, "Antaisin Tupakasta yms.", "panttasit Tupakan", 1,
     false},
    {"ka = kalja(t)", 0, "ka", &PlayerState::beerBottles, 5, "Antaisin kaljasta ", "panttasit kaljan", 1, false},
    {"ko = kossu(t)", 0, "kossu", &PlayerState::kossuBottles, 19, "Antaisin kossusta ", "panttasit kossun", 1, false},
    {"he = heroiini", 0, "he", &PlayerState::heroinBags, 28, "Antaisin heroiinista ", "panttasit heroiinin", 1,
     false},
    {"ha = hassis", 0, "ha", &PlayerState::hashJoints, 9, "Antaisin hassixesta ", "panttasit hassixen", 1, true},
    {"ruut = ruuti", 0, "ruut", &PlayerState::powderBags, 80, "Antaisin Ruudista", "panttasit ruudin", 1, false,
     "panttasit n160 ruudin"},
    {"puuk = puukko", 0, "puuk", &PlayerState::knives, 5, "Antaisin puukosta ", "puukon", 1, true},
    {"dis = diskit", 0, "dis", &PlayerState::disks, 13, "Antaisitko sen ", "Panttasit diskit", 5, true},
    {"ky = kynä"_cp, 0, "ky", &PlayerState::pens, 4, "Antaisitko sen ", "Panttasit kynan", 1, true},
};

Scene offer(Game& g, const PawnKind& kind) {
    Console& c = g.console;
    PlayerState& s = g.state;
    i16& count = s.*kind.counter;
    c.clearScreen();
    const bool wrongPowder = !kind.wrongPowderPawned.empty() && count == -1;
    if (count < 1 && !wrongPowder) return pawnshopMenu;

    // Rolled once, without a reseed, and kept while the offer is redrawn.
    const float pawnPrice = roll(c, kind.bound);
    bool yes = false;
    keyQuestion(
        g, KeyPass::cleared,
        [&](Console& con) {
            con.printText(kind.offer);
            con.printReal(pawnPrice);
            con.printLine("MK");
            con.printLine("Sopisko se");
            con.printLine("   k/e");
        },
        [&](const std::string& key) {
            yes = key == "k";
            return yes || key == "e";
        });
    if (!yes) return pawnshopMenu;

    c.clearScreen();
    c.printText(wrongPowder ? kind.wrongPowderPawned : kind.pawned);
    c.printReal(pawnPrice);
    c.printLine("MK:sta");
    auto take = [&] { count = wrongPowder ? i16{0} : static_cast<i16>(count - kind.amount); };
    if (!kind.takenAfterPause) take();
    s.money = storeInt16(static_cast<float>(s.money) + pawnPrice);
    // A timer that fires in this pause leaves with the money paid and, for the
    // kinds taken afterwards, the item still in hand.
    c.sleepSeconds(5);
    if (kind.takenAfterPause) take();
    return pawnshopMenu;
}

template <std::size_t K>
Scene pawnOffer(Game& g) {
    return offer(g, kKinds[K]);
}

template <std::size_t... K>
constexpr std::array<Scene, sizeof...(K)> offerScenes(std::index_sequence<K...>) {
    return {Scene(pawnOffer<K>)...};
}

constexpr auto kOffers = offerScenes(std::make_index_sequence<std::size(kKinds)>{});

}  // namespace

Scene pawnshopMenu(Game& g) {
    Console& c = g.console;
    const PlayerState& s = g.state;
    c.clearScreen();
    c.printLine("Menet Vantaan panttilainaamoon mitä haluat pantata?"_cp);
    for (const PawnKind& kind : kKinds)
        if (s.*kind.counter > kind.shownAbove) c.printLine(kind.menuLine);
    c.printLine("pois = VANTAAN alkuun");
    const std::string line = c.readLine(":");
    if (line == "pois") return vantaaHub;
    for (std::size_t k = 0; k < std::size(kKinds); ++k)
        if (line == kKinds[k].keyword) return kOffers[k];
    return pawnshopMenu;
}

}  // namespace vorskala
