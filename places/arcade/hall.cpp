// The arcade's hall and its number game: a guess at a number from 0 to 19,
// free to play whatever the menu says, 10 marks for a hit.
#include "console/numbers.h"
#include "places/arcade/arcade.h"
#include "places/city/city.h"

namespace vorskala {

Scene arcadeHall(Game& g) {
    return menu(g,
                {
                    "Olet Pelikaanissa näet vain monen moista peliä mitä peleiä pelaat?"_cp,
                    "hed = Hedelmä peli 1/10mk"_cp,
                    "ar  = Arvonta peli 5mk",
                    "pois = Hesaan",
                },
                ":", {{"hed", stakeChoice}, {"ar", numberGame}, {"pois", cityHub}}, arcadeHall);
}

// The draw continues the generator's sequence: no reseed here. Either way the
// player is back in the city, not in the hall.
Scene numberGame(Game& g) {
    Console& c = g.console;
    showLines(c, {"Anna numero millä pelaat"_cp});
    const i16 guess = c.readNumber(":");
    const i16 drawn = storeInt16(roll(c, 20));
    if (guess != drawn) return outcome(g, {"et voittanut mitään"_cp}, 5, cityHub);
    return outcome(g, {"Voitit 10mk"}, 5, cityHub, [](PlayerState& s) { s.money = static_cast<i16>(s.money + 10); });
}

}  // namespace vorskala
