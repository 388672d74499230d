// The principal: a reminder of his saying about pens, a joke, the pen itself,
// and the chase through the corridors after a kick.
#include "core/scenes.h"
#include "places/school/rooms.h"

namespace vorskala {

Scene principalMeeting(Game& g) {
    Console& c = g.console;
    showLines(c, {"Rexi on ihan nenäsi edessä mitä teet?"_cp, "mu = muistuta rexiä..."_cp, "k = kerro vitsi",
                  "p = potki rexiä"_cp, "j = potkase munille ja juokse karkuun"});
    if (g.state.penReminded > 0) c.printLine("pyy = pyydä kynää rexiltä"_cp);
    c.printLine("pois = alkuun");
    // "pyy" works whether or not its line is offered.
    return choose(c.readLine(": "),
                  {
                      {"mu", principalReminder},
                      {"p", gameOver},
                      {"pois", yardHub},
                      {"j", chaseStepA},
                      {"k", principalJoke},
                      {"pyy", principalPen},
                  },
                  principalMeeting);
}

Scene principalReminder(Game& g) {
    return outcome(g,
                {"Kai sä REXI muistat mitä sä sanoitkaan siit matematiikosta?"_cp,
                 "TIETENKIN MUISTAN MATEMAATIKKO SÄÄSTÄÄ KYNÄÄ MUTTA TUHLAA PAPERIA"_cp,
                 "Mutta eihän toi pidä paskaakaa paikkaansa!!"_cp},
                11, principalMeeting, [](PlayerState& s) { s.penReminded += 1; });
}

Scene principalJoke(Game& g) {
    return outcome(g,
                {"Kerrot vitsin Kax rexii meni mansikkaan", "toinen ei mahtunu(heh heh)",
                 "Rexi kattoo sua ja nauraa happamesti."},
                10, principalMeeting);
}

Scene principalPen(Game& g) {
    Console& c = g.console;
    showLines(c, {"Rexi kaivaa taskuja ja sanoo samalla MISSÄ SE KYNÄ VOI"_cp,
                  "OLLA TIPPA RILLAA.Sitten hän löyttää kynän ja ojentaa sen sinulle"_cp,
                  "Kiität rexi ja hän muistuttaa että sinun pitää mennä nyt"_cp,
                  "chattailemaan rexin kanssa HENKEVISTÄ ASIOISTA!!!"_cp,
                  "päätät mennä niskuroimatta rexin mukaan"_cp,
                  "rexi alkaa puhu KUN MINÄ OLIN NUORI ...NIIN..."_cp});
    g.state.pens += 1;
    c.sleepSeconds(20);
    return outcome(g,
                {
                    "           -3TUNNIN PÄÄSTÄ-"_cp,
                    "ja niin minä pärjäsin koulussa ja lähdet menemään pois koulusta."_cp,
                },
                6, yardHub);
}

namespace {

// Every corridor of the chase asks the same question; only the ways differ.
Scene chaseStep(Game& g, std::initializer_list<std::string_view> ways, std::initializer_list<Choice> choices,
                Scene self) {
    Console& c = g.console;
    showLines(c, {"Mihin suuntaan?", "PS:jos käyt kartsin koulua niin siit on paljon apua!"_cp});
    for (std::string_view way : ways) c.printLine(way);
    return choose(c.readLine(": "), choices, self);
}

}  // namespace

// The maze: e, o, e reaches the computer class; e, e, v gets out; the other
// turns are fatal.
Scene chaseStepA(Game& g) { return chaseStep(g, {"e = suoraan"}, {{"e", chaseStepB}}, chaseStepA); }

Scene chaseStepB(Game& g) {
    return chaseStep(g, {"e = suoraan", "o = oikealle"}, {{"o", chaseStepC}, {"e", chaseStepD}}, chaseStepB);
}

Scene chaseStepC(Game& g) {
    return chaseStep(g, {"v = vasemmalle", "e = suoraan"}, {{"e", computerClass}, {"v", chaseCaught}}, chaseStepC);
}

Scene chaseStepD(Game& g) {
    return chaseStep(g, {"v = vasemalle (ULOS)", "o = oikealle"}, {{"o", gameOver}, {"v", yardHub}}, chaseStepD);
}

Scene chaseCaught(Game& g) { return outcome(g, {"Joudut rexin kynsiin ja joudut hautaan!!"}, 6, gameOver); }

}  // namespace vorskala
