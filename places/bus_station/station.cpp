// The bus station: the arrival screen and what the gang can be asked.
#include "core/scenes.h"
#include "places/bus_station/gang.h"

namespace vorskala {

// Nothing is tested before the choice: "pa" is accepted without firecrackers and gangAttack itself
// refuses, while "viri" already counts as an attempt when bombPuzzle is entered, even with parts
// lacking. The scene names itself last, as the place to go when no keyword fits.
Scene busStop(Game& g) {
    return menu(g,
                {
                    "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"_cp,
                    "Menet pysäkin ohi ja näet jengi huomaat että he tulevat kohti mitä teet"_cp,
                    " kysy = kysy jengiltä jotain"_cp,
                    " pa  = heitä KARMO jengiä papateilla"_cp,
                    " viri = viritä POMMI "_cp,
                    " pois = takaisin pihalle",
                },
                ": ",
                {
                    {"kysy", gangQuestions},
                    {"pa", gangAttack},
                    {"viri", bombPuzzle},
                    {"pois", yardHub},
                },
                busStop);
}

// Asking is free; the scenes behind the keywords do their own charging. "pois" leads to the yard,
// not back to the stop. Powder bought through "ruut" sets powderBags to -1, which bombPuzzle later
// tests for.
Scene gangQuestions(Game& g) {
    return menu(g,
                {
                    "jengi kysyy mit sä oikeen haluut tietää"_cp,
                    "mu = mikä on naapurin mummon pankkikortin numeron"_cp,
                    "ruut = mistä saa ruutia"_cp,
                    "huume = kysy mistä saa huumeita"_cp,
                    "pois = alkuun",
                },
                ":",
                {
                    {"pois", yardHub},
                    {"ruut", powderOffer},
                    {"mu", infoTrade},
                    {"huume", drugMenu},
                },
                gangQuestions);
}

}  // namespace vorskala
