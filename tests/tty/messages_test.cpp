// The language of the program's own messages, chosen from the locale's
// variables, and the refusal of a character set other than UTF-8 in it.
#include "console/tty/messages.h"

#include <gtest/gtest.h>

#include "console/journal/journal.h"

namespace vorskala {
namespace {

// Checks the choice of message language, the texts themselves and their conversion to another
// character set. The language comes from three locale values passed as arguments, so no test has
// to change the environment. It selects one of two Messages tables, which are compared field by
// field so that a caller can use either with the same arguments. The last test passes a table on
// to charsetRefusal, which falls back to English when the Finnish text can't be written in the
// named set.
TEST(Messages, LanguageFollowsTheFirstLocaleVariableSet) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        // The first value that is neither null nor empty decides alone, even when it names a
        // language without messages: with "", "sv_FI.UTF-8" and "fi_FI.UTF-8" the Swedish one is
        // chosen and gives English. The language part must be exactly "fi", so "fil_PH" does not
        // match.
        Language language;
    } cases[] = {
        {nullptr, nullptr, "fi_FI.UTF-8", Language::finnish},
        {nullptr, nullptr, "fi", Language::finnish},
        {nullptr, nullptr, "fi_FI@euro", Language::finnish},
        {nullptr, nullptr, "fi.UTF-8", Language::finnish},
        {nullptr, nullptr, "en_GB.UTF-8", Language::english},
        {nullptr, nullptr, "C.UTF-8", Language::english},
        {nullptr, nullptr, "fil_PH.UTF-8", Language::english},  // Filipino
        {nullptr, nullptr, nullptr, Language::english},
        {nullptr, "fi_FI.UTF-8", "en_US.UTF-8", Language::finnish},  // LC_MESSAGES before LANG
        {nullptr, "C", "fi_FI.UTF-8", Language::english},
        {"C.UTF-8", "fi_FI.UTF-8", "fi_FI.UTF-8", Language::english},  // LC_ALL before both
        {"fi_FI.UTF-8", "C", "C", Language::finnish},
        {"", "", "fi_FI.UTF-8", Language::finnish},  // set but empty counts as not set
        {"", "sv_FI.UTF-8", "fi_FI.UTF-8", Language::english},
    };
    for (const auto& c : cases) {
        // Null is printed as "-", since streaming a null char pointer is undefined.
        EXPECT_EQ(messageLanguage(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

TEST(Messages, TheTwoLanguagesSayTheSameThings) {
    const Messages& en = messages(Language::english);
    const Messages& fi = messages(Language::finnish);
    EXPECT_EQ(en.usage, "usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version\n");
    EXPECT_EQ(fi.usage, "käyttö: vorskala [--continue] [--record TIEDOSTO.cast] | --replay TIEDOSTO [--record TIEDOSTO.cast] | --help | --version\n");
    for (const Messages* m : {&en, &fi}) {
        // Option names are not translated, so both help texts must hold the same spellings.
        for (const char* option : {"--continue", "--record", "--replay", "--help", "--version"})
            EXPECT_NE(m->help.find(option), std::string_view::npos) << option;
        EXPECT_NE(m->dumbTerminal.find("TERM=dumb"), std::string_view::npos);
        EXPECT_NE(m->tooSmall(60, 20).find("80 x 25"), std::string::npos);
        EXPECT_NE(m->tooSmall(60, 20).find("60 x 20"), std::string::npos);
        EXPECT_NE(m->charset("ISO-8859-1").find("ISO-8859-1"), std::string::npos);
    }
    EXPECT_EQ(en.tooSmall(60, 20),
              "VORSKALA needs a window of at least 80 x 25 characters; this one is 60 x 20. Please make the "
              "window larger: the game goes on when it fits.");
    // One row short is already too small: the width of 80 is enough here, but 24 rows are not 25.
    EXPECT_EQ(fi.tooSmall(80, 24),
              "VORSKALA tarvitsee vähintään 80 x 25 merkin ikkunan; tämä on 80 x 24. Suurenna ikkunaa: peli "
              "jatkuu, kun se mahtuu.");
}

// Each language names the same things in its runs' messages: as many "{}"
// in every pattern, and a refused journal's reason with its details.
TEST(Messages, RunsAndJournalsInBothLanguages) {
    const Messages& en = messages(Language::english);
    const Messages& fi = messages(Language::finnish);
    // The search goes on two characters past each match, so "{}{}" counts as two.
    auto holes = [](std::string_view p) {
        int n = 0;
        for (std::size_t at = p.find("{}"); at != std::string_view::npos; at = p.find("{}", at + 2)) ++n;
        return n;
    };
    // Pointers to members let one list pick the same field from both tables. A new pattern has to
    // be added here to be compared.
    const std::string_view Messages::*patterns[] = {
        &Messages::needsFile, &Messages::continueWithReplay, &Messages::cannotRecord, &Messages::cannotReplay,
        &Messages::noReplayFile, &Messages::cannotReplayFile, &Messages::playedElsewhere, &Messages::otherGameKept,
        &Messages::cannotContinue, &Messages::nothingToContinue, &Messages::replacedRun, &Messages::canContinue,
        &Messages::notKept, &Messages::noStateFolder, &Messages::notAFolder, &Messages::someoneElses,
        &Messages::linkNotJournal, &Messages::notAFile, &Messages::notUsersJournal, &Messages::isALink,
        &Messages::keptElsewhere};
    for (auto pattern : patterns) {
        EXPECT_FALSE((fi.*pattern).empty());
        EXPECT_NE(en.*pattern, fi.*pattern);
        // fill is given one list of values whatever the language, so a differing count would leave
        // a hole open or a value unused.
        EXPECT_EQ(holes(en.*pattern), holes(fi.*pattern)) << en.*pattern;
    }
    EXPECT_EQ(Messages::fill(en.cannotReplayFile, {"a.vrj", "why"}), "cannot replay a.vrj: why");

    using W = JournalError::Why;
    // The two details go into the text in order: first the version that wrote the journal, then
    // the running one.
    const JournalError version(W::otherVersion, "0.9.0", "1.0.0");
    EXPECT_EQ(journalReason(en, version), "the journal was written by version 0.9.0 of the game, this is 1.0.0");
    EXPECT_EQ(journalReason(fi, version), "pelitiedoston on kirjoittanut pelin versio 0.9.0, tämä on 1.0.0");
    EXPECT_EQ(journalReason(fi, JournalError(W::damaged, "17")), "pelitiedosto on vioittunut (tavun 17 kohdalla)");
    for (W why : {W::cutShort, W::damaged, W::empty, W::tooLong, W::notAJournal, W::otherFormat, W::otherVersion,
                  W::ended, W::diverged}) {
        // Every reason gets both details, whether or not its text has a place for them.
        const JournalError e(why, "1", "2");
        // what() carries the English wording, so the two must be changed together.
        EXPECT_EQ(journalReason(en, e), e.what());
        EXPECT_NE(journalReason(fi, e), e.what());
    }
}

TEST(Messages, CharsetRefusalIsWrittenInThatCharset) {
    const Messages& fi = messages(Language::finnish);
    // Latin-1 has the Finnish letters: "merkistö" with ö as the byte F6.
    const std::string latin1 = charsetRefusal(fi, "ISO-8859-1");
    // The same letter is the two bytes C3 B6 in UTF-8, so finding F6 here and no such pair below
    // shows that the text was converted, not just passed on.
    EXPECT_NE(latin1.find("merkist\xF6 on ISO-8859-1"), std::string::npos) << latin1;
    EXPECT_EQ(latin1.find("\xC3\xB6"), std::string::npos) << "no UTF-8 left in it";
    // Where the letters have no place, or the character set is unknown: English.
    const std::string english = messages(Language::english).charset("ANSI_X3.4-1968");
    // This is the formal name of plain ASCII, which has no ö.
    EXPECT_EQ(charsetRefusal(fi, "ANSI_X3.4-1968"), english);
    EXPECT_EQ(charsetRefusal(fi, "NO-SUCH-CHARSET"), messages(Language::english).charset("NO-SUCH-CHARSET"));
    // English comes back byte for byte, as ASCII characters keep their codes in Latin-1.
    EXPECT_EQ(charsetRefusal(messages(Language::english), "ISO-8859-1"),
              messages(Language::english).charset("ISO-8859-1"));
}

}  // namespace
}  // namespace vorskala
