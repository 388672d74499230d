// The whole game won by playing alone: every bomb part fetched from the place
// that gives it, the code and the joining order read off the screens that
// tell them, and the bomb armed at the bus station.
#include <string>
#include <vector>

#include "harness/replay.h"
#include "play.h"

namespace vorskala::test {
namespace {

const char* const kMissing = "Sul ei oo tarpeex roinia pommin rakentamisexi!!";

// The six parts, in the order the bomb question numbers them.
struct Parts {
    i16 batteries, wires, powderBags, pistolCaps, pipes, pens;
    friend bool operator==(const Parts&, const Parts&) = default;
};

Parts partsOf(const PlayerState& p) { return {p.batteries, p.wires, p.powderBags, p.pistolCaps, p.pipes, p.pens}; }

// Yard to yard: "viri" at the bus station, which lists what is still missing.
void expectMissing(Session& s, const std::vector<std::string>& missing) {
    s.enter("dös");
    s.send("viri");
    EXPECT_EQ(s.rowTrimmed(1), kMissing) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(2), "hanki nämä tarvittavat roinat viel:");
    for (std::size_t i = 0; i < missing.size(); ++i) EXPECT_EQ(s.rowTrimmed(3 + static_cast<int>(i)), missing[i]);
    EXPECT_EQ(s.rowTrimmed(3 + static_cast<int>(missing.size())), "");
    s.settle();
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to yard: the school clock turned wrong from the clock room behind
// the canteen.
void turnSchoolClock(Session& s) {
    walk(s, {"ka", "s", "r", "k"});
    EXPECT_EQ(s.rowTrimmed(1), "Näet koulun kellon säätö taulun ja hämixen seittejä") << s.screenDump();
    s.enter("kä");
    EXPECT_EQ(s.state().clockTurned, 1);
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to yard: with the clock wrong, the janitor tells of his lost hex key.
void hearOfLostKey(Session& s) {
    walk(s, {"ka", "waxi"});
    s.send("p");
    EXPECT_EQ(s.rowTrimmed(1), "Waxi kertoo että on hukannut 8-kulma-avaimen") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().toolKitWanted, 1);
    EXPECT_EQ(s.rowTrimmed(1), "olet koulun ovella mitä teet?") << "no kit to give yet";
    s.enter("pois");
    EXPECT_TRUE(atYardPrompt(s));
}

// The Vantaa hub to the yard: the tool kit the kiosk now offers, and disks.
void shopAtKiosk(Session& s) {
    s.enter("r");
    EXPECT_EQ(s.rowTrimmed(3), " l = lasten työkalusarja (5mk)") << "offered once the janitor has told\n"
                                                                    << s.screenDump();
    s.enter("l");
    EXPECT_EQ(s.state().toolKits, 1);
    s.enter("d");
    EXPECT_EQ(s.state().disks, 5);
    s.enter("pois");
    EXPECT_TRUE(atVantaaHub(s));
    s.enter("pois");
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to yard: the kit handed to the janitor for his steel pipe.
void tradeToolKitForPipe(Session& s) {
    walk(s, {"ka", "waxi"});
    s.send("p");
    s.run(pauseOf(9));
    EXPECT_EQ(s.rowTrimmed(1), "waxi ilahtuu kuulessaan että sinä olet löytänyt tuollaisen avaimen") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().pipes, 1);
    EXPECT_EQ(s.state().toolKits, 0);
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to yard: the principal reminded of his saying, then asked for a pen.
void askPrincipalForPen(Session& s) {
    walk(s, {"ka", "s", "p", "mu"});
    EXPECT_EQ(s.rowTrimmed(6), "pyy = pyydä kynää rexiltä") << s.screenDump();
    s.send("pyy");
    EXPECT_EQ(s.rowTrimmed(1), "Rexi kaivaa taskuja ja sanoo samalla MISSÄ SE KYNÄ VOI");
    s.settle();
    EXPECT_EQ(s.state().pens, 1);
    EXPECT_TRUE(atYardPrompt(s));
}

// C:\ to C:\: the terminal program, Alt+D to its dial log, the bulletin
// board and its download onto the disk.
void downloadFromBbs(Session& s) {
    s.enter("cd term");
    EXPECT_EQ(promptAtCursor(s), "c:\\term>") << s.screenDump();
    s.send("term");
    EXPECT_EQ(s.rowTrimmed(1), "PAINA NUMLOCK JA CAPS LOCK POIS PÄÄLTÄ!!!!");
    s.run(10);  // the notice, then passes of the terminal screen, which arm Alt+D
    EXPECT_EQ(s.rowTrimmed(23), " Alt + d to go to dial log   PRESS: x TO EXIT THIS SYSTEM") << s.screenDump();
    s.press(altD());
    s.run(0.5);
    EXPECT_EQ(s.rowTrimmed(2), "█1 = conspiracy█") << s.screenDump();
    s.press(Session::charKey('1'));
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ") << s.screenDump();
    s.send("d");
    EXPECT_EQ(s.rowTrimmed(2), "Downloading...") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().virusDownloaded, 3);
    EXPECT_EQ(s.state().disks, 5) << "the download uses up no disk";
    EXPECT_EQ(promptAtCursor(s), "Main board 55min : ");
    s.send("g");
    s.press(Session::charKey('x'));
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "c:\\term>") << s.screenDump();
    s.enter("cd..");
    EXPECT_EQ(promptAtCursor(s), "c:\\");
    EXPECT_EQ(s.rowTrimmed(10), "wiirus.exe     7233  31.12.96  23.59") << "the virus on C: now\n" << s.screenDump();
}

// Yard to yard: the city's parts. Returns the joining order as the dealer
// tells it.
std::string shopInCity(Session& s) {
    rideToCity(s);
    walk(s, {"band", "työ"});
    s.send("l");  // west, where the caps lie
    EXPECT_EQ(s.rowTrimmed(1), "lakaistessasi heidän pihaansa näet kourallisen pistoolin-") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().pistolCaps, 10);
    EXPECT_EQ(s.rowTrimmed(1), "näet kilven jossa lukee trespassers will be SHOT");
    s.enter("pois");
    EXPECT_TRUE(atCityHub(s));

    s.enter("psy");
    s.send("ke3");
    EXPECT_EQ(s.rowTrimmed(1), "Se tieto maksaisi sitten about 5mk") << s.screenDump();
    s.press(Session::charKey('k'));
    s.run(0.5);
    const std::string told = s.rowTrimmed(2);
    EXPECT_TRUE(startsWith(told, "johtoja,patterin JA")) << s.screenDump();
    s.settle();
    s.enter("ke");
    s.send("r2");
    EXPECT_EQ(s.rowTrimmed(1), "Ostat yhden paketin 150g N<140 ruutia") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().powderBags, 1);
    EXPECT_EQ(s.rowTrimmed(1), "Menet psychon taloon ja näet");
    s.enter("pois");
    EXPECT_TRUE(atCityHub(s));
    s.enter("pois");
    EXPECT_TRUE(atYardPrompt(s));
    const auto colon = told.rfind(": ");
    return colon == std::string::npos ? "" : told.substr(colon + 2);
}

TEST(WinningGame, EveryPartFetchedFromItsPlaceThenTheRightOrder) {
    Session s(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(newGame(s, "Ville"));
    // A first look at the bomb: all six are missing (the first attempt).
    expectMissing(s, {"patteri", "kasa johtoja", "N110 ruutia", "pistoolin nalleja", "putki", "kynä"});

    takeGrannysCard(s);
    shopAtMasas(s, {"pat", "p", "p"});  // the battery, and a firecracker for each bus trip
    EXPECT_EQ(s.state().money, 33);
    turnSchoolClock(s);
    hearOfLostKey(s);
    rideToVantaa(s);
    shopAtKiosk(s);
    EXPECT_EQ(s.state().money, 8);
    tradeToolKitForPipe(s);
    askPrincipalForPen(s);

    sitAtComputer(s);
    const std::string code = readGrannysRecord(s);
    EXPECT_EQ(code.size(), 4u) << code;
    downloadFromBbs(s);
    runVirus(s);
    EXPECT_TRUE(s.console().screen().graphicsMode());
    tearWires(s);
    emptyGrannysAccount(s, code);
    ASSERT_EQ(s.state().money, 508) << s.screenDump();

    // The second attempt: only the city's parts are missing.
    expectMissing(s, {"N110 ruutia", "pistoolin nalleja"});
    const std::string order = shopInCity(s);
    EXPECT_EQ(order, "321068");
    ASSERT_TRUE(atYardPrompt(s)) << s.screenDump();

    // What the player carries to the station.
    expectInventory(s, {
                           "sinulla on  5 elämää",
                           "sinulla on  410 Mk",
                           "sinulla on  0 papatteja",
                           "sinulla on  1  patteria",
                           "sinulla on  1 kasa johtoja",
                           "sinulla on  1 pussillinen <N140ruutia",
                           "sinulla on  10 pistoolin-nalleja",
                           "sinulla on  1 putki(A)",
                           "sinulla on  1 kynää",
                           "pankkikortti",
                           " 5 Diskiä",
                       });
    ASSERT_TRUE(atYardPrompt(s));

    // The third attempt is always lost to the gang, everything held or not.
    s.enter("dös");
    s.send("viri");
    EXPECT_EQ(s.rowTrimmed(1), "Jengi huomaa sinut ja ajaa sinut pois") << s.screenDump();
    s.settle();
    ASSERT_TRUE(atYardPrompt(s));
    EXPECT_EQ(s.state().assemblyTries, 3);

    // The fourth reaches the question.
    const Parts held = partsOf(s.state());
    EXPECT_EQ(held, (Parts{1, 1, 1, 10, 1, 1}));
    s.enter("dös");
    s.enter("viri");
    EXPECT_EQ(s.rowTrimmed(1), "Missä järjestyxessä liität osaset") << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(10), ":");
    s.send(order);
    EXPECT_EQ(s.rowTrimmed(3), "Onitteluni!!! pääsit juuri läpi THE  VORSKALA") << s.screenDump();
    EXPECT_FALSE(s.notes().empty()) << "the victory tune plays under the text";
    s.settle();

    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exitStatus(), 0);
    EXPECT_EQ(s.scene(), Scene{winScreen});
    EXPECT_EQ(s.rowTrimmed(4), "Nyt jäämme odottelemaan jatko osaa tälle pelille");
    EXPECT_EQ(s.rowTrimmed(5), "PS:pelistä löytyy muitakin lisä juttuja kun jaksaa etsiä");
    EXPECT_TRUE(startsWith(s.rowTrimmed(6), "Tämä peli oli tehty: "));
    EXPECT_EQ(s.rowTrimmed(7), "The End of this story");
    EXPECT_TRUE(startsWith(s.rowTrimmed(8), "You can email me at: "));
    EXPECT_EQ(partsOf(s.state()), held) << "nothing is used up";
    EXPECT_EQ(s.state().assemblyTries, 4);
    EXPECT_TRUE(s.console().screen().graphicsMode()) << "the virus left the screen in graphics mode for good";
    // The run's journal replays it screen for screen.
    expectReplaysTheSame(s);
}

}  // namespace
}  // namespace vorskala::test
