// The militaria dealer: the right powder, the paid word on the bomb's parts
// and their joining order, and two wrong approaches that he punishes.
#include "places/city/city.h"

namespace vorskala {

namespace {

// His own refusal keeps the player at his place, unlike the shared one.
Scene dealerNoMoney(Game& g) { return outcome(g, {"sul ei oo tarpeex rahaa"}, 5, dealerMenu); }

Scene lecture(Game& g) {
    return outcome(g, {"Olet alaikäinen ostaaxesi RUUTIA!!!"_cp, "JOTEN KORJAA LUUSI!!!!!!!"}, 9, dealerMenu);
}

// Nothing here looks at the lives: the city hub does, when it is drawn next.
Scene shot(Game& g) {
    return outcome(g,
                  {
                      "sinun pitäis tietää että psycho"_cp,
                      "EI voi sietää eläinaktivisteja "_cp,
                      "hän ampuu sinua upouudella "_cp,
                      " DESERT EAGLELLAAN (44mag, 1190joulea) AUTS",
                  },
                  10, dealerMenu, [](PlayerState& s) { s.lives = static_cast<i16>(s.lives - 5); });
}

// The word costs 5 marks and, like his powder, is not given on credit.
Scene informationPaid(Game& g) {
    g.console.clearScreen();
    if (!buy(g.state, 5)) return dealerNoMoney;
    return outcome(g,
                  {
                      "No tässä se tulee tarvitset putken,N110 RUUTIA,pistoolin nalleja,"_cp,
                      "johtoja,patterin JA TÄS TULEE SEN YHDISTÄMIS KAAVA : 321068"_cp,
                  },
                  9, dealerMenu);
}

// The slow powder spoils the bomb: it marks the powder as the wrong one,
// whatever good powder was held.
Scene slowPowder(Game& g) {
    PlayerState& s = g.state;
    if (s.money < 50) return dealerNoMoney;
    s.powderBags = -1;
    s.money = static_cast<i16>(s.money - 50);
    return outcome(g, {"Ostat yhden paketin 150g N160 ruutia "}, 5, dealerMenu);
}

// Each fast packet adds one, so after the slow powder two are needed.
Scene fastPowder(Game& g) {
    PlayerState& s = g.state;
    g.console.clearScreen();
    if (!buy(s, 85)) return dealerNoMoney;
    s.powderBags = static_cast<i16>(s.powderBags + 1);
    return outcome(g, {"Ostat yhden paketin 150g N<140 ruutia"}, 5, dealerMenu);
}

}  // namespace

Scene dealerMenu(Game& g) {
    return menu(g,
                {
                    "Menet psychon taloon ja näet"_cp,
                    "Paljon militaristi roinaa",
                    "mitä teet?"_cp,
                    "ke = kerro olevasi ostoaikeissa",
                    "ke2 = sano tarvitsevasi ruutia ",
                    "ke3 = kysy putki pommin rakennus ohjeita",
                    "ke4 = sano tarvitsevasi ruutia turkistarha-iskuun",
                    "pois = HESAN alkuun",
                },
                ": ",
                {{"pois", cityHub}, {"ke", dealerShop}, {"ke2", lecture}, {"ke3", dealerInfo}, {"ke4", shot}},
                dealerMenu);
}

Scene dealerShop(Game& g) {
    return menu(g,
                {
                    "ok, mitä sais olla:"_cp,
                    "kaikkea löytyy katapultista 100MT:n atomipommiin"_cp,
                    "mutta päivän tarjous on 150g N160 ruutia (50mk) "_cp,
                    " vai tarviitko nopeemmin palavaa esim N140 tai pienempi(85mk) ",
                    "r = 150g N160 ruutia",
                    "r2 = 150g N140 tai pienempi ",
                    "pois = HESAN alkuun",
                },
                ": ", {{"pois", cityHub}, {"r", slowPowder}, {"r2", fastPowder}}, dealerShop);
}

// Redrawn on a cleared screen once a second until k or e is pressed.
Scene dealerInfo(Game& g) {
    return keyLoop(g, {"Se tieto maksaisi sitten about 5mk", "maksatko?", "k = kyllä, e = en"_cp},
                   {{"e", dealerMenu}, {"k", informationPaid}}, KeyPass::cleared);
}

}  // namespace vorskala
