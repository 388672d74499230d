/*
 * Checks the bus ride to Vantaa, its hub menu, the no-money screen and the shopping centre. Tests
 * that read the screen prepare a Session's state first and then start the scene, because starting
 * it already draws, charges or ends the game. Keyword tables go through afterLine instead, which
 * reports where one typed line leads. Pauses are checked with expectPauseThen, which names their
 * length and the scene that follows.
 */
#include <gtest/gtest.h>

#include "places/vantaa/vantaa.h"
#include "vantaa_support.h"

namespace vorskala::test {
namespace {

// A string and not a char, because the block takes three bytes in UTF-8.
const std::string B = "█";

// The fare is 5: 4 is refused and kept, 5 leaves 0 and 6 leaves 1. The tickets must come out
// unchanged in every row, even with ten of them in hand.
TEST(VantaaFare, PaidInMoneyOnlyWhateverTheTickets) {
    struct Case {
        int money, tickets;
        bool arrives;
        int moneyAfter;
    } cases[] = {
        {4, 10, false, 4},  // tickets do not pay this fare
        {0, 0, false, 0},
        {5, 3, true, 0},
        {6, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "money " << c.money << ", tickets " << c.tickets);
        Session s;
        s.state().money = static_cast<i16>(c.money);
        s.state().busTickets = static_cast<i16>(c.tickets);
        s.start(vantaaArrival);
        // The fare is taken as the scene starts, before its pause, so it can be read at once.
        EXPECT_EQ(s.state().money, c.moneyAfter);
        EXPECT_EQ(s.state().busTickets, c.tickets);
        if (c.arrives) {
            EXPECT_EQ(s.rowTrimmed(1), "");  // two quiet seconds on the bus
            expectPauseThen(s, 2, vantaaHub);
        } else {
            // This refusal is spelled "tarpeex" and leads back to yardHub, unlike vantaaNoMoney,
            // which says "tarpeeks" and returns to vantaaHub.
            EXPECT_EQ(s.text(1, 1, 24), "sul ei oo tarpeex rahaa ");
            expectPauseThen(s, 5, yardHub);
        }
    }
}

TEST(VantaaHub, DrawsTheRedBoxAndPromptsInTheGap) {
    Session s;
    s.state().lives = 3;
    s.state().money = 42;
    s.start(vantaaHub);
    const std::string lines[] = {
        repeat(B, 49),
        "█Nouset dösästä pois Vantaan puolella█ 3 elämää█",
        "█Mitä teet?                          █ 42 MK   █",
        repeat(B, 49),
        "█myyr = myyrmanni                   █: " + blanks(7) + "█",
        "█ r   = R-kioski                    ███████████  ",
        "█ p   = punaisten lyhtyjen katu     █",
        "█ i   = info                        █ ",
        "█pois = ALKUUN                      █ ",
        repeat(B, 37),
    };
    for (int r = 1; r <= 10; ++r) {
        const std::string& want = lines[r - 1];
        std::size_t cells = 0;
        // Counts screen cells by skipping UTF-8 continuation bytes, whose top two bits are 10. The
        // first row is 147 bytes long but 49 cells wide.
        for (unsigned char ch : want) cells += (ch & 0xC0) != 0x80;
        // Reads one cell more than the expected text and wants a blank there, so anything drawn
        // past the end of a row fails.
        EXPECT_EQ(s.text(r, 1, static_cast<int>(cells) + 1), want + " ") << "row " << r << "\n" << s.screenDump();
    }
    EXPECT_EQ(s.rowTrimmed(11), "");
    EXPECT_EQ(s.cursorRow(), 5);
    // The colon stands at column 38 and a blank at 39, so typing starts at 40, inside the seven
    // blank cells before the right border.
    EXPECT_EQ(s.cursorCol(), 40);
    EXPECT_EQ(s.cell(1, 1).attr.fg, 4);
    EXPECT_EQ(s.cell(5, 38).attr.fg, 4);  // the prompt in red too
    // Typed without Enter, so the hub stays up and shows the echo. Four letters leave three of the
    // seven blanks, and the border at column 47 must survive.
    s.type("myyr");
    s.run(0);
    EXPECT_EQ(s.text(5, 38, 10), ": myyr   █");
}

// Case and blanks count: "Myyr", " r" and "p " only redraw the hub. So does "info", which is the
// label of the "i" line and not a keyword.
TEST(VantaaHub, KeywordsMatchWholeLinesOnly) {
    struct Case {
        const char* line;
        Scene next;
    } cases[] = {
        {"myyr", shoppingCentre}, {"r", kioskMenu},       {"p", redLightStreet}, {"pois", yardHub},
        {"Myyr", vantaaHub},      {" r", vantaaHub},      {"p ", vantaaHub},     {"", vantaaHub},
        {"POIS", vantaaHub},      {"info", vantaaHub},
    };
    for (const Case& c : cases) EXPECT_EQ(afterLine(vantaaHub, c.line).scene, c.next) << '"' << c.line << '"';
}

TEST(VantaaHub, PoisGoesHomeForNothing) {
    Session s;
    s.state().money = 7;
    s.start(vantaaHub);
    s.enter("pois");
    EXPECT_EQ(s.scene(), Scene(yardHub));
    EXPECT_EQ(s.state().money, 7);
    // The yard's own money line confirms that the sum was carried over, not just kept in the
    // state.
    EXPECT_EQ(s.text(21, 1, 23), "     ██sinulla on  7 MK");
}

TEST(VantaaHub, InventoryInRedThenTheHubAgain) {
    Session s;
    s.start(vantaaHub);
    s.send("i");
    EXPECT_EQ(s.rowTrimmed(1), "sinulla on  5 elämää");
    EXPECT_EQ(s.cell(1, 1).attr.fg, 4);
    expectPauseThen(s, 20, vantaaHub);
    // Row 2 belongs to the hub's box, so this tells a full redraw from a mere change of scene.
    EXPECT_EQ(s.text(2, 1, 10), "█Nouset dö");
}

// The hub tests for lives below zero as it starts: 0 still draws the menu and waits for a line,
// while -1 brings the gravestone with no input at all.
TEST(VantaaHub, BelowZeroLivesEndTheGameZeroPlaysOn) {
    Session zero;
    zero.state().lives = 0;
    zero.start(vantaaHub);
    EXPECT_TRUE(zero.waitingForInput());
    EXPECT_EQ(zero.text(2, 38, 10), "█ 0 elämää");

    Session below;
    below.state().lives = -1;
    below.state().playerName = "Matti";
    below.start(vantaaHub);
    EXPECT_EQ(below.text(11, 28, 18), "Tässä lepää: Matti");
}

TEST(VantaaNoMoney, ClearsPausesAndReturnsToTheVantaaHub) {
    Session s;
    // Something must already be on the screen for the clearing to show. The message has to stand
    // on row 1 with nothing below it.
    s.console().printLine("left over");
    s.start(vantaaNoMoney);
    EXPECT_EQ(s.row(1).substr(0, 26), "sul ei oo tarpeeks rahaa  ");
    EXPECT_EQ(s.rowTrimmed(2), "");
    expectPauseThen(s, 5, vantaaHub);
}

// Unknown lines, "TH" and the empty line among them, stay in the shopping centre, while pois goes
// one level up to vantaaHub and not to the yard.
TEST(ShoppingCentre, MenuAndWhereItsKeywordsLead) {
    struct Case {
        const char* line;
        Scene next;
    } cases[] = {
        {"th", tvRental}, {"pa", pawnshopMenu}, {"pois", vantaaHub}, {"TH", shoppingCentre}, {"", shoppingCentre},
    };
    for (const Case& c : cases) EXPECT_EQ(afterLine(shoppingCentre, c.line).scene, c.next) << '"' << c.line << '"';
    Session s;
    s.start(shoppingCentre);
    EXPECT_EQ(s.text(1, 1, 43), "Astut myyrmanniin sisään ja näet kauppoja  ");
    EXPECT_EQ(s.rowTrimmed(2), "Paljon kauppoja...JA jengejä");
    EXPECT_EQ(s.rowTrimmed(3), "th = THORN LIIKE");
    EXPECT_EQ(s.rowTrimmed(4), "pa = VANTAAN PANTTILAINAAMO");
    EXPECT_EQ(s.rowTrimmed(5), "pois = VANTAAN alkuun");
    EXPECT_EQ(s.rowTrimmed(6), ":");
}

}  // namespace
}  // namespace vorskala::test
