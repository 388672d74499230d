// Whole games played from the name prompt by typing only, as a player does,
// and the legs of the routes they share. Each leg starts and ends where its
// comment says and checks what the player would see on the way.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "harness/play_helpers.h"

namespace vorskala::test {

// Types each line in turn, playing through the pauses after it.
inline void walk(Session& s, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) s.enter(line);
}

// A new game: the name at the prompt, then the whole start up to the yard.
inline void newGame(Session& s, std::string_view name) {
    s.start();
    ASSERT_EQ(s.rowTrimmed(1), "Anna nimesi:");
    s.enter(name);
    ASSERT_TRUE(atYardPrompt(s)) << s.screenDump();
    EXPECT_EQ(s.rowTrimmed(20), "     █████ sinulla on  5  elämää██");
    EXPECT_EQ(s.rowTrimmed(21), "     ██sinulla on  50 MK  █████");
}

inline bool startsWith(std::string_view text, std::string_view start) { return text.starts_with(start); }

// The gravestone with the player's name on it.
inline void expectGravestone(const Session& s, std::string_view name) {
    EXPECT_EQ(s.scene(), Scene{gameOver});
    EXPECT_EQ(s.rowTrimmed(1), "              YOU WERE SO CLOSE...*              .") << s.screenDump();
    EXPECT_EQ(s.text(11, 28, 13 + static_cast<int>(name.size())), "Tässä lepää: " + std::string(name));
    EXPECT_EQ(s.rowTrimmed(20), "                          ███████████████████████");
}

// From the gravestone: its pause, to the tick, the credits for as long as
// their own pauses last, and the end of the program.
inline void expectCreditsThenEnd(Session& s) {
    expectPause(s, 5);
    EXPECT_EQ(s.rowTrimmed(1), "kiitos  että pelasit") << "the credits follow the gravestone\n" << s.screenDump();
    expectCreditsToTheEnd(s);
}

// ---- legs of the routes ----

// Yard to yard: "i", the inventory exactly these rows (trimmed, from row 1,
// a blank row after them), then the yard again after its pause.
inline void expectInventory(Session& s, const std::vector<std::string>& rows) {
    s.send("i");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = 1 + static_cast<int>(i);
        EXPECT_EQ(s.rowTrimmed(r), rows[i]) << "inventory row " << r << "\n" << s.screenDump();
    }
    EXPECT_EQ(s.rowTrimmed(1 + static_cast<int>(rows.size())), "");
    s.settle();
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to yard: the granny's bank card from her porch.
inline void takeGrannysCard(Session& s) {
    s.enter("mummo");
    EXPECT_EQ(s.rowTrimmed(5), "PANKKIKORTTI") << s.screenDump();
    s.send("ota");
    EXPECT_EQ(s.rowTrimmed(10), "otat kortin ja häivyt") << s.screenDump();
    s.settle();
    EXPECT_TRUE(atYardPrompt(s));
    EXPECT_EQ(s.state().bankCards, 1);
}

// Yard to yard: each of `goods` bought in turn at Masa's counter.
inline void shopAtMasas(Session& s, std::initializer_list<std::string_view> goods) {
    s.enter("ma");
    for (std::string_view item : goods) {
        s.enter(item);
        EXPECT_EQ(s.rowTrimmed(1), "näet masan tiskin takana") << "after " << item << "\n" << s.screenDump();
    }
    s.enter("pois");
    EXPECT_TRUE(atYardPrompt(s));
}

// Yard to the bus leaving the station: a firecracker thrown at the gang and
// the bus to "he" (the city) or "va" (Vantaa).
inline void takeBus(Session& s, std::string_view destination) {
    const i16 firecrackers = s.state().firecrackers;
    s.enter("dös");
    s.enter("pa");
    EXPECT_EQ(s.rowTrimmed(1), "heität KARMO jengiä papateilla") << s.screenDump();
    EXPECT_EQ(s.state().firecrackers, firecrackers - 1);
    s.enter(destination);
}

inline bool atCityHub(const Session& s) {
    return s.rowTrimmed(1) == "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█" && s.waitingForInput();
}

inline bool atVantaaHub(const Session& s) {
    return s.text(2, 1, 38) == "█Nouset dösästä pois Vantaan puolella█" && s.waitingForInput();
}

// Yard to the city hub.
inline void rideToCity(Session& s) {
    takeBus(s, "he");
    EXPECT_TRUE(atCityHub(s)) << s.screenDump();
}

// Yard to the Vantaa hub.
inline void rideToVantaa(Session& s) {
    takeBus(s, "va");
    EXPECT_TRUE(atVantaaHub(s)) << s.screenDump();
}

// Yard to the computer class: the principal kicked, then the one way
// through the corridors that ends in the class.
inline void runToComputerClass(Session& s) {
    walk(s, {"ka", "s", "p", "j", "e", "o", "e"});
    EXPECT_EQ(s.rowTrimmed(1), "juokset atk luokkaan turvaan") << s.screenDump();
}

// Yard to the C:\ prompt of the school computer, the teacher sent away.
inline void sitAtComputer(Session& s) {
    runToComputerClass(s);
    s.enter("sano");
    EXPECT_EQ(s.rowTrimmed(1), "maikka lähtee pois mitä nyt teet");
    s.enter("tie");
    EXPECT_EQ(promptAtCursor(s), "c:\\") << s.screenDump();
}

// C:\ to C:\: the granny's record in f-prot. Returns the code of her card
// as the player reads it there: her birth date in square brackets.
inline std::string readGrannysRecord(Session& s) {
    s.enter("cd f-prot");
    s.send("f-prot");
    const std::string record = s.rowTrimmed(2);
    s.settle();
    EXPECT_EQ(promptAtCursor(s), "c:\\f-prot>") << s.screenDump();
    s.enter("cd..");
    EXPECT_EQ(promptAtCursor(s), "c:\\");
    const auto open = record.find('[');
    const auto close = record.find(']');
    if (open == std::string::npos || close == std::string::npos) {
        ADD_FAILURE() << "no date in brackets: " << record;
        return "";
    }
    std::string code;
    for (char ch : record.substr(open + 1, close - open - 1))
        if (ch != '.') code += ch;
    return code;
}

// Yard to yard: the granny's account emptied at the cash machine.
inline void emptyGrannysAccount(Session& s, std::string_view code) {
    const i16 money = s.state().money;
    s.enter("pankki");
    s.enter("t");
    EXPECT_EQ(s.text(10, 3, 12), "Anna koodi: ") << s.screenDump();
    s.send(code);
    EXPECT_EQ(s.rowTrimmed(1), "tyhjennät koko tilin") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().money, money + 500);
    s.enter("pois");
    EXPECT_TRUE(atYardPrompt(s));
}

// C:\ to the computer class: the virus started (whether or not it was
// downloaded, it runs), which wrecks the computer.
inline void runVirus(Session& s) {
    s.enter("wiirus");
    EXPECT_EQ(s.state().schoolPcBroken, 1);
    EXPECT_EQ(s.rowTrimmed(1), "maikka lähtee pois mitä nyt teet") << s.screenDump();
}

// The computer class to the yard: the wires of the wrecked computer.
inline void tearWires(Session& s) {
    const i16 wires = s.state().wires;
    s.send("revi");
    EXPECT_EQ(s.rowTrimmed(1), "revit johdot irti koneesta ja otat") << s.screenDump();
    s.settle();
    EXPECT_EQ(s.state().wires, wires + 1);
    EXPECT_TRUE(atYardPrompt(s));
}

}  // namespace vorskala::test
