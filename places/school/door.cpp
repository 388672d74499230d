// The school door and the corridor inside it.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

// Nothing here looks at lives, although janitorKick returns to this scene after taking two, so a
// player below zero can still walk on until "pois" leads to the yard.
Scene schoolDoor(Game& g) {
    return menu(g,
                {
                    "olet koulun ovella mitä teet? "_cp,
                    "s = mene sisään"_cp,
                    "waxi = mene waxin luo",
                    "pois = ALKUUN",
                },
                ": ",
                {
                    {"pois", yardHub},
                    {"waxi", janitorMenu},
                    {"s", schoolCorridor},
                },
                schoolDoor);
}

Scene schoolCorridor(Game& g) {
    // The last argument is the scene for an answer that matches no key, so a typo asks again;
    // "pois" skips the door and goes straight to the yard.
    return menu(g,
                {
                    "näet talkkarin ja huomaat että rexi tulee ovesta ulos mitä teet"_cp,
                    "pois = ALKUUN",
                    "r = ruokalaan",
                    "p = puhu rexin kanssa",
                },
                ": ",
                {
                    {"p", principalMeeting},
                    {"r", canteen},
                    {"pois", yardHub},
                },
                schoolCorridor);
}

}  // namespace vorskala
