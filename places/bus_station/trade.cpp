// What the gang sells: a kilo of the wrong powder, three drugs and, for drink
// or cigarettes, the truth about the granny's bank card.
#include "core/scenes.h"
#include "places/bus_station/gang.h"

namespace vorskala {


namespace {

// ---- powder ----

Scene powderPurchase(Game& g) {
    g.console.clearScreen();
    if (!buy(g.state, 300)) return notEnoughMoney;
    g.state.powderBags = -1;  // whatever was held: the gang's powder is the wrong kind
    return outcomeBelow(g, {"ostat ruutia 1000grammaa"}, 5, yardHub);
}

// ---- taking a drug along, or using it here ----

Scene takeAlong(Game& g, i16 PlayerState::*stash, std::initializer_list<std::string_view> lines, int seconds) {
    g.console.clearScreen();
    ++(g.state.*stash);
    return outcomeBelow(g, lines, seconds, yardHub);
}

// Asked again below after any other answer, without clearing and without a
// second charge.
Scene takeOrUse(Game& g, std::string_view useLine, Scene use, Scene take, Scene self) {
    printLines(g.console, {"ota = ota mukaan", useLine});
    return choose(g.console.readLine(":"), {{"kay", use}, {"ota", take}}, self);
}

// ---- hashish ----

Scene hashTakeAlong(Game& g) {
    return takeAlong(g, &PlayerState::hashJoints,
                     {
                         "muistit lukeneesi myös jostain lehdestä"_cp,
                         "että jos käyttää huumetta niin sitä"_cp,
                         "tarvii 29sekunnin välein muuten kuolee"_cp,
                     },
                     15);
}

// The leader takes the joint back; the 10 marks stay spent.
Scene hashSmokeHere(Game& g) {
    g.console.clearScreen();
    return outcomeBelow(g,
                {
                    "Poltat hassista mutta juuri kun",
                    "olet sytyttämässä hassista niin"_cp,
                    "Jengin leaderi huuttaa että"_cp,
                    "ÄLÄ POLTA TÄÄLLÄ VAI YRITÄX"_cp,
                    "SÄ ILMIN ANTAA MEIJÄT?"_cp,
                    "Hän ottaa hassixen takaisin ja"_cp,
                    "sinä lähet menemään sieltä."_cp,
                },
                16, yardHub);
}

Scene hashChoice(Game& g) { return takeOrUse(g, "kay = käytä hassis"_cp, hashSmokeHere, hashTakeAlong, hashChoice); }

Scene hashPurchase(Game& g) {
    g.console.clearScreen();
    if (!buy(g.state, 10)) return notEnoughMoney;
    return hashChoice;
}

// ---- heroin ----

Scene heroinTakeAlong(Game& g) {
    return takeAlong(g, &PlayerState::heroinBags,
                     {
                         "Otat heroiinin mukaan ja lähdet takisin"_cp,
                         "muistit lukeneesi myös jostain lehdestä"_cp,
                         "että jos käyttää huumetta niin sitä"_cp,
                         "tarvii 59sekunnin välein muuten kuolee"_cp,
                     },
                     17);
}

// A dirty needle: the one timer now counts down to the timed death, replacing
// any withdrawal countdown. The dose counters stay as they are.
Scene heroinUseHere(Game& g) {
    Console& c = g.console;
    c.clearScreen();
    printLines(c, {"Käytät heroiinin ja saat likaisen neulan"_cp, "Ja saat aidsin sinulla on 35s aikaa elää!!"_cp});
    c.armTimerTrap(35, transferTo(timedDeath));
    c.enableTimerTrap();
    c.sleepSeconds(9);
    return yardHub;
}

Scene heroinChoice(Game& g) {
    return takeOrUse(g, "kay = käytä heroiini"_cp, heroinUseHere, heroinTakeAlong, heroinChoice);
}

// No clear: a refusal is printed below the drug menu.
Scene heroinPurchase(Game& g) {
    if (!buy(g.state, 30)) return notEnoughMoney;
    return heroinChoice;
}

// ---- LSD ----

// Money is tested before the clear, so a refusal shows below the drug menu.
Scene lsdTrip(Game& g) {
    if (!buy(g.state, 50)) return notEnoughMoney;
    g.console.clearScreen();
    return outcomeBelow(g,
                {
                    "Alat nähdä näkö harhoja ja samassa kaadut maahan"_cp,
                    "Heräät 9 tunnin päästä pihaltasi hakattuna!"_cp,
                },
                9, yardHub);
}

// ---- the bank card ----

// No test: the gang takes 10 marks even from an empty pocket.
Scene payMoney(Game& g) {
    g.console.clearScreen();
    printLines(g.console, {"Tarjoat rahaa heille ja he sanovat että: "_cp,
                           "Me emme tee rahalla mitään ja ottavat kuitenkin 10mk"_cp});
    g.state.money = static_cast<i16>(g.state.money - 10);
    g.console.sleepSeconds(9);
    return yardHub;
}

// One bottle of each kind held goes, whichever was offered. The drunk
// leader's code is a false lead and sets nothing.
Scene giveBottle(Game& g) {
    PlayerState& s = g.state;
    g.console.clearScreen();
    if (s.kossuBottles > 0) --s.kossuBottles;
    if (s.beerBottles > 0) --s.beerBottles;
    return outcomeBelow(g,
                {
                    "Karmo jengin leaderi tulee ihan känniin 1 pullosta!!!!"_cp,
                    "ja kertoo koodin SE ON 1 SIT PAINAT ENTERII JA SIT",
                    "2 JA PAINAT ENTERII JA SIT 3 JA PAINAT ENTERII",
                    "JA SIT 4 JA PAINAT ENTERII SE ON SE NUMBA",
                },
                20, yardHub);
}

// Every pack is handed over, and the hint is the true one.
Scene giveCigarettes(Game& g) {
    g.console.clearScreen();
    g.state.cigarettePacks = 0;
    return outcomeBelow(g,
                {
                    "Annat heille tupakkaa ja sitten...",
                    "Jengi kertoo että he ovat tallentaneet mummon"_cp,
                    "pankkikortin numeron koulun tietokoneeseen.",
                    "He myös kertovat että mummo käyttää pankkinumeronaan"_cp,
                    "Syntymä päiväänsä ja se on merkitty hakasulkuihin!"_cp,
                },
                20, yardHub);
}

}  // namespace

Scene powderOffer(Game& g) {
    return menu(g,
                {
                    "AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK",
                    "HALUUX SÄ OSTAA?"_cp,
                    "k = kyllä"_cp,
                    "e = ei",
                },
                ":", {{"e", yardHub}, {"k", powderPurchase}}, powderOffer);
}

Scene drugMenu(Game& g) {
    return menu(g,
                {
                    "hän kysyy mit huumetta haluut?"_cp,
                    "lsd = lsd:tä"_cp,
                    "her = heroiiniia",
                    "has = hassista",
                    "pois = alkuun",
                },
                ":",
                {
                    {"has", hashPurchase},
                    {"lsd", lsdTrip},
                    {"her", heroinPurchase},
                    {"pois", yardHub},
                },
                drugMenu);
}

// Only the gifts the player holds are offered, but every keyword is accepted.
Scene infoTrade(Game& g) {
    Console& c = g.console;
    const PlayerState& s = g.state;
    c.clearScreen();
    c.printLine("Mitä annat siitä tiedosta ?"_cp);
    if (s.beerBottles > 0) c.printLine("ka = anna heille kalja pullo");
    if (s.kossuBottles > 0) c.printLine("ko = anna heille kossu pullo");
    if (s.cigarettePacks > 0) c.printLine("t = anna heille tupakkaa");
    printLines(c, {"r = rahaa", "pois = alkuun"});
    return choose(c.readLine(":"),
                  {
                      {"r", payMoney},
                      {"t", giveCigarettes},
                      {"ka", giveBottle},
                      {"ko", giveBottle},
                      {"pois", yardHub},
                  },
                  infoTrade);
}

}  // namespace vorskala
