// The Myyrmanni shopping centre: the way to the TV rental shop and the pawnshop.
#include "places/vantaa/vantaa.h"

namespace vorskala {

Scene shoppingCentre(Game& g) {
    return menu(g,
                {
                    "Astut myyrmanniin sisään ja näet kauppoja "_cp,
                    "Paljon kauppoja...JA jengejä"_cp,
                    "th = THORN LIIKE",
                    "pa = VANTAAN PANTTILAINAAMO",
                    "pois = VANTAAN alkuun",
                },
                ": ",
                {
                    {"th", tvRental},
                    {"pa", pawnshopMenu},
                    {"pois", vantaaHub},
                },
                shoppingCentre);
}

}  // namespace vorskala
