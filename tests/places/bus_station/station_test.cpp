// The arrival screen and the gang's question menu.
#include "station_session.h"

namespace vorskala::test {
namespace {

TEST(BusStation, ArrivalScreenAndPrompt) {
    Session s;
    s.state().money = 12;
    s.start(yardHub);
    s.enter("dös");
    expectRows(s, 1, {"Kävelet pysäkille ja näet dösiä ja dösä pysäkin",
                      "Menet pysäkin ohi ja näet jengi huomaat että he tulevat kohti mitä teet",
                      " kysy = kysy jengiltä jotain", " pa  = heitä KARMO jengiä papateilla", " viri = viritä POMMI",
                      " pois = takaisin pihalle", ":"});
    EXPECT_EQ(s.cursorRow(), 7);
    // A blank follows the colon here, so the cursor stands in column 3. The trimmed row shows only
    // the colon.
    EXPECT_EQ(s.cursorCol(), 3);
}

// Only the exact word leads anywhere; the gang's keywords mean nothing here.
TEST(BusStation, ArrivalKeywordsAreExact) {
    const struct {
        const char* typed;
        // The row on which to look for the text, since the yard's title is on row 3 while the
        // other screens are known by row 1.
        int row;
        std::string_view text;
    } cases[] = {
        {"kysy", 1, "jengi kysyy mit sä oikeen haluut tietää"},
        {"pois", 3, kYardTitle},
        {"Kysy", 1, "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"},
        {"kysy ", 1, "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"},
        {"", 1, "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"},
        {"ruut", 1, "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"},
        {"mu", 1, "Kävelet pysäkille ja näet dösiä ja dösä pysäkin"},
        {"pa", 1, "Sul ei oo papatteja!"},
        {"viri", 1, "Sul ei oo tarpeex roinia pommin rakentamisexi!!"},
    };
    for (const auto& c : cases) {
        Session s;
        s.start(busStop);
        // "pa" and "viri" end in a refusal that gives way to the yard after a pause, so the screen
        // is read while that pause is still running.
        s.send(c.typed);
        // rfind with position 0 can match only at the start of the row, so this is a prefix test
        // and whatever follows the text does not matter.
        EXPECT_EQ(s.row(c.row).rfind(c.text, 0), 0u) << '"' << c.typed << "\"\n" << s.screenDump();
        if (c.text == "Kävelet pysäkille ja näet dösiä ja dösä pysäkin") {
            // Without a clear, row 7 would still hold the old answer, such as ": Kysy".
            EXPECT_EQ(s.rowTrimmed(7), ":") << "redrawn on a cleared screen after \"" << c.typed << '"';
        }
    }
}

TEST(BusStation, QuestionMenuUsesABareColon) {
    Session s;
    s.start(busStop);
    s.enter("kysy");
    expectRows(s, 1, {"jengi kysyy mit sä oikeen haluut tietää", "mu = mikä on naapurin mummon pankkikortin numeron",
                      "ruut = mistä saa ruutia", "huume = kysy mistä saa huumeita", "pois = alkuun", ":"});
    EXPECT_EQ(s.cursorRow(), 6);
    // One column further left than at the arrival prompt, as no blank follows this colon.
    EXPECT_EQ(s.cursorCol(), 2);
}

TEST(BusStation, QuestionKeywords) {
    // "kysy" opened this menu from the arrival screen but is unknown inside it, so it only
    // redraws, as do a capital and a leading blank.
    const struct {
        const char* typed;
        int row;
        std::string_view text;
    } cases[] = {
        {"pois", 3, kYardTitle},
        {"ruut", 1, "AI RUUTIA VAI NO TOS SULLE 1KG RUUTIA 300MK"},
        {"mu", 1, "Mitä annat siitä tiedosta ?"},
        {"huume", 1, "hän kysyy mit huumetta haluut?"},
        {"kysy", 1, "jengi kysyy mit sä oikeen haluut tietää"},
        {"Pois", 1, "jengi kysyy mit sä oikeen haluut tietää"},
        {" mu", 1, "jengi kysyy mit sä oikeen haluut tietää"},
    };
    for (const auto& c : cases) {
        Session s;
        s.start(busStop);
        s.enter("kysy");
        s.send(c.typed);
        EXPECT_EQ(s.row(c.row).rfind(c.text, 0), 0u) << '"' << c.typed << "\"\n" << s.screenDump();
    }
}

// Leaving from either menu changes nothing.
TEST(BusStation, LeavingChangesNothing) {
    for (bool fromQuestions : {false, true}) {
        Session s;
        // The values differ from those of a new session, which has 50 marks and no firecrackers,
        // so a reset on the way out would show.
        s.state().money = 77;
        s.state().assemblyTries = 1;
        s.state().firecrackers = 2;
        s.start(busStop);
        if (fromQuestions) s.enter("kysy");
        s.enter("pois");
        EXPECT_EQ(s.rowTrimmed(3), kYardTitle);
        // Only trailing blanks are trimmed, so the five leading ones belong to the expected row.
        // The yard's own display must agree with the money set above.
        EXPECT_EQ(s.rowTrimmed(21), "     ██sinulla on  77 MK  █████");
        EXPECT_EQ(s.state().assemblyTries, 1);
        EXPECT_EQ(s.state().firecrackers, 2);
    }
}

}  // namespace
}  // namespace vorskala::test
