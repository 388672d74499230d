// The janitor: a kick, a song, or the story of his lost hex key, and a steel
// pipe for whoever brings him a tool kit.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

Scene janitorMenu(Game& g) {
    return menu(g,
                {
                    " pois = back to kartsi",
                    " p = puhu waxille ",
                    " pot = potkaise waxia",
                }, ": ",
                {
                    {"pois", schoolDoor},
                    {"p", janitorTalk},
                    {"pot", janitorKick},
                },
                janitorMenu);
}

Scene janitorKick(Game& g) {
    // No test here: the yard ends the game when lives have gone below zero.
    return outcome(g, {"waxi vetää turpaan ja iskee ruuvarilla (ristipää)"_cp, " selkään"_cp}, 6, schoolDoor,
                [](PlayerState& s) { s.lives -= 2; });
}

Scene janitorTalk(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    // Once the clock is wrong he tells of the key on every talk (counted
    // before the screen clears), and the kiosk takes each telling as a
    // reason to offer a kit.
    if (s.clockTurned == 1) {
        s.toolKitWanted += 1;
        showLines(c, {"Waxi kertoo että on hukannut 8-kulma-avaimen"_cp, " jolla saisi koulun kellot asetettua aikaan",
                      " (minuutin jäljessä katso vaikka itse)"_cp});
    } else {
        showLines(c, {"waxi laulaa vaan :JA KITARA SOI joten et viitsi häiritä häntä"_cp});
    }
    c.sleepSeconds(9);
    // A kit is welcome however it was come by, clock or no clock.
    return s.toolKits > 0 ? janitorReward : schoolDoor;
}

Scene janitorReward(Game& g) {
    return outcome(g,
                {"waxi ilahtuu kuulessaan että sinä olet löytänyt tuollaisen avaimen"_cp,
                 " ja antaa siitä hyvitykseksi teräsputken."_cp},
                9, yardHub, [](PlayerState& s) {
                    s.pipes += 1;
                    s.toolKits -= 1;
                });
}

}  // namespace vorskala
