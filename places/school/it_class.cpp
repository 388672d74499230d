// The computer class at the end of the chase: the teacher, his bribe, and the
// computer's wires once he has gone.
#include "core/scenes.h"
#include "places/school/computer.h"
#include "places/school/rooms.h"

namespace vorskala {

Scene computerClass(Game& g) {
    // Anything the teacher does not understand sends the player back into
    // the corridors.
    return menu(g,
                {
                    "juokset atk luokkaan turvaan ",
                    "jossa näet atk maikan"_cp,
                    "sano = sano maikalle että rexillä on asiaa"_cp,
                    "ra = anna rahaa maikalle",
                    "sano2 = sano maikalle että nyt on ruoka tunti et lähe syömään"_cp,
                    "pois = juoxe karkuun ikkunasta",
                },
                ": ",
                {
                    {"ra", teacherBribe},
                    {"sano", teacherGone},
                    {"pois", yardHub},
                    {"sano2", lunchExcuse},
                },
                chaseStepA);
}

Scene teacherBribe(Game& g) {
    g.console.reseedFromClock();
    return bribe(g, "Annat maikalle ", "mk ja hän kiittää ja lupaa nostaa "_cp, {"Arvosanasi 10"}, 9, computerClass);
}

Scene lunchExcuse(Game& g) {
    Console& c = g.console;
    // Under the class menu, not on a screen of its own.
    c.printLine("Maikka sanoo että eihän vielä edes oo ruoka tunti."_cp);
    c.sleepSeconds(7);
    return chaseStepA;
}

Scene teacherGone(Game& g) {
    return menu(g,
                {
                    "maikka lähtee pois mitä nyt teet"_cp,
                    "revi = revi irti tietokoneen johdot",
                    "pois = juoxe karkuun ikkunasta",
                    "tie = mene käyttämään tietokonetta"_cp,
                },
                ": ",
                {
                    {"revi", tearWires},
                    {"tie", driveC},
                    {"pois", yardHub},
                },
                teacherGone);
}

Scene tearWires(Game& g) {
    // Only a computer the virus has wrecked is safe to strip.
    if (g.state.schoolPcBroken > 0)
        return outcome(g, {"revit johdot irti koneesta ja otat ", "kasan johtoja mukaan"}, 7, yardHub,
                    [](PlayerState& s) { s.wires += 1; });
    return outcome(g, {"saat säkärin johdoista "_cp}, 5, teacherGone, [](PlayerState& s) { s.lives -= 1; });
}

}  // namespace vorskala
