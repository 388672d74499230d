// The janitor: a kick, a song, or the story of his lost hex key, and a steel
// pipe for whoever brings him a tool kit.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

Scene janitorMenu(Game& g) {
    return menu(g, {" pois = back to kartsi", " p = puhu waxille ", " pot = potkaise waxia"}, ": ",
                {
                    {"pois", schoolDoor},
                    {"p", janitorTalk},
                    {"pot", janitorKick},
                },
                janitorMenu);
}

Scene janitorKick(Game& g) {
    Console& c = g.console;
    showLines(c, {"waxi vetää turpaan ja iskee ruuvarilla (ristipää)"_cp, " selkään"_cp});
    // No test here: the yard ends the game when lives have gone below zero.
    g.state.lives -= 2;
    c.sleepSeconds(6);
    return schoolDoor;
}

Scene janitorTalk(Game& g) {
    Console& c = g.console;
    PlayerState& s = g.state;
    // Once the clock is wrong he tells of the key on every talk, and the
    // kiosk takes each telling as a reason to offer a kit.
    const bool clockWrong = s.clockTurned == 1;
    if (clockWrong) s.toolKitWanted += 1;
    if (clockWrong)
        showLines(c, {"Waxi kertoo että on hukannut 8-kulma-avaimen"_cp, " jolla saisi koulun kellot asetettua aikaan",
                      " (minuutin jäljessä katso vaikka itse)"_cp});
    else
        showLines(c, {"waxi laulaa vaan :JA KITARA SOI joten et viitsi häiritä häntä"_cp});
    c.sleepSeconds(9);
    // A kit is welcome however it was come by, clock or no clock.
    return s.toolKits > 0 ? janitorReward : schoolDoor;
}

Scene janitorReward(Game& g) {
    Console& c = g.console;
    showLines(c, {"waxi ilahtuu kuulessaan että sinä olet löytänyt tuollaisen avaimen"_cp,
                  " ja antaa siitä hyvitykseksi teräsputken."_cp});
    g.state.pipes += 1;
    g.state.toolKits -= 1;
    c.sleepSeconds(9);
    return yardHub;
}

}  // namespace vorskala
