// The den where the gang's drugs are used. A use does not use up the bag: it
// adds a dose to live on and starts that drug's withdrawal countdown, which
// replaces whatever the single timer was counting.
#include "places/bus_station/bus_station.h"
#include "places/city/city.h"

namespace vorskala {

namespace {

struct Drug {
    i16 PlayerState::*carried;
    i16 PlayerState::*doses;
    std::string_view missing;
    int seconds;  // the countdown's interval
    Scene countdown;
};

constexpr Drug kHeroin{&PlayerState::heroinBags, &PlayerState::heroinTimerCount, "ei sul oo heroiinia", 59,
                       heroinCountdown};
constexpr Drug kHash{&PlayerState::hashJoints, &PlayerState::hashTimerCount, "ei sul oo hassista", 29,
                     hashCountdown};

Scene use(Game& g, const Drug& drug) {
    Console& c = g.console;
    PlayerState& s = g.state;
    if (s.*drug.carried < 1) return outcome(g, {drug.missing}, 5, cityHub);
    ++(s.*drug.doses);
    showLines(c, {"Otat huumeen esille ja käytät sen"_cp, "Saat siitä hyvän fiilixen "_cp});
    for (int hz : {3000, 2000, 3000, 2000, 4000, 5000, 4000}) c.tone(hz, 10);
    c.sleepSeconds(5);
    c.armTimerTrap(drug.seconds, transferTo(drug.countdown));
    c.enableTimerTrap();
    return cityHub;
}

Scene useHeroin(Game& g) { return use(g, kHeroin); }
Scene useHash(Game& g) { return use(g, kHash); }

}  // namespace

Scene drugDen(Game& g) {
    return menu(g,
                {
                    "Menet huumeitten käyttö paikkaan"_cp,
                    "Siellä on jengejä käyttämässä huumeitaan"_cp,
                    "kay = käytä heroiini"_cp,
                    "kay2 = käytä hassis"_cp,
                    "pois = HESAN alkuun",
                },
                ":", {{"kay", useHeroin}, {"pois", cityHub}, {"kay2", useHash}}, drugDen);
}

}  // namespace vorskala
