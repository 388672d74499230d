/*
 * Holds the program's texts outside the game in two constant tables, English and Finnish, and
 * fills in their gaps. The locale variables are reduced to a Language, which picks a table; a
 * field is then used as it stands or passed through Messages::fill with the names or numbers it
 * speaks of. Both tables have the same struct type, so code that takes a Messages works with
 * either. English also serves as the fallback in two places: for a journal error whose pattern is
 * empty, and for a character set the chosen text cannot be converted to.
 */
#include "console/tty/messages.h"

#include <iconv.h>

#include "console/journal/journal.h"

#include <cstdlib>
#include <cstring>

namespace vorskala {

namespace {

// The initializers are matched to the fields of Messages by position alone. Nearly all fields are
// string_views, so two swapped texts would still compile and show up only as the wrong message.
// The views point at string literals, which live as long as the program. The empty braces at the
// end leave every journalWhy pattern empty, which makes journalReason use the error's own words.
constexpr Messages kEnglish{
    "usage: vorskala [--continue] [--record FILE.cast] | --replay FILE [--record FILE.cast] | --help | --version\n",
    "\n"
    "A Finnish-language text adventure for the colour text console. Type your\n"
    "name, then the keywords each screen offers, each followed by Enter. A key\n"
    "press cuts a pause short; Ctrl+C at a prompt ends the game.\n"
    "\n"
    "Needs a UTF-8 colour terminal of at least 80 columns and 25 rows.\n"
    "\n"
    "Every game is kept as it plays in $XDG_STATE_HOME/vorskala/journal\n"
    "(~/.local/state/vorskala/journal by default). A game cut off by a closed\n"
    "window, a dropped connection, a crash or a kill is taken up again where it\n"
    "stood, pauses included, with --continue; a game that ended is not kept. A\n"
    "new game replaces an interrupted one once its first line is typed.\n"
    "\n"
    "Alt+D opens the school computer's dial log. The game asks xterm (through\n"
    "GNU screen too) to send Alt as an Esc prefix; under tmux it cannot, and a\n"
    "default xterm there types \"ä\" for Alt+D: turn on xterm's \"Meta sends\n"
    "Escape\" (the Ctrl+left-click menu, or XTerm*metaSendsEscape: true), or\n"
    "press Esc and then D, which tmux passes on as Alt+D.\n"
    "\n"
    "  --continue          continue the interrupted game\n"
    "  --record FILE.cast  play as usual and record the session in FILE.cast\n"
    "                      (asciicast v2, written as it plays)\n"
    "  --replay FILE       play a journal back: space pauses, + and - change\n"
    "                      the speed, q quits\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n",
    "unexpected argument",
    "this terminal (TERM=dumb) cannot place the cursor or show colours; run the game in a colour terminal",
    "standard input and output must be a terminal",
    "standard input and output must be the same terminal",
    "the locale's character set is {}, but the game draws in UTF-8; run it with a UTF-8 locale in a UTF-8 "
    "terminal (for example LC_ALL=C.UTF-8 vorskala)",
    "VORSKALA needs a window of at least 80 x 25 characters; this one is {} x {}. Please make the window "
    "larger: the game goes on when it fits.",
    // Hosted games' players read either language.
    "The game ends soon: press a key / Peli loppuu pian, ellei näppäintä paineta",
    "option '{}' needs a file",
    "--continue and --replay do not go together",
    "cannot record to {}",
    "cannot replay {}",
    "cannot replay {}: there is no such file",
    "cannot replay {}: {}",
    "the run is being played in another terminal",
    "another game of yours is being played and kept; this one is not kept",
    "the interrupted run cannot be continued: {}",
    "there is no interrupted run to continue",
    "the interrupted run cannot be continued ({}); a new game replaces it",
    "an interrupted run can be continued with: vorskala --continue",
    "this game is not kept ({})",
    "no folder for the journal (neither XDG_STATE_HOME nor HOME is set)",
    "{} is not a folder",
    "{} belongs to someone else",
    "{} is a link, not a journal",
    "{} is not a file",
    "{} is not this user's journal",
    "{} is a link",
    "a game in another terminal keeps it",
    {},
};

// Keep the order of the fields here too. A translation may move words about, but fill() hands out
// its parts from left to right, so the "{}" marks must name the same things in the same order as
// in English: in the window notice, columns first and then rows. The inner list at the end is
// indexed by JournalError::Why, so its order has to follow that enum.
constexpr Messages kFinnish{
    "käyttö: vorskala [--continue] [--record TIEDOSTO.cast] | --replay TIEDOSTO [--record TIEDOSTO.cast]"
    " | --help | --version\n",
    "\n"
    "Suomenkielinen tekstiseikkailu värilliselle tekstikonsolille. Kirjoita\n"
    "nimesi ja sitten avainsanat, joita kukin ruutu tarjoaa, ja paina Enteriä\n"
    "jokaisen perään. Näppäimen painallus lyhentää tauon; Ctrl+C kehotteessa\n"
    "lopettaa pelin.\n"
    "\n"
    "Tarvitsee UTF-8-väripäätteen, jossa on vähintään 80 saraketta ja 25 riviä.\n"
    "\n"
    "Jokainen peli tallentuu pelatessa tiedostoon $XDG_STATE_HOME/vorskala/journal\n"
    "(oletuksena ~/.local/state/vorskala/journal). Suljetun ikkunan, katkenneen\n"
    "yhteyden, kaatumisen tai tapon keskeyttämä peli jatkuu valitsimella\n"
    "--continue siitä, mihin se jäi, tauot mukaan lukien; päättynyttä peliä ei\n"
    "säilytetä. Uusi peli korvaa keskeytyneen, kun sen ensimmäinen rivi on\n"
    "kirjoitettu.\n"
    "\n"
    "Alt+D avaa koulun tietokoneen soittolokin. Peli pyytää xtermiä (myös GNU\n"
    "screenin läpi) lähettämään Altin Esc-etuliitteenä; tmuxissa se ei onnistu,\n"
    "ja oletusasetuksinen xterm kirjoittaa siellä Alt+D:stä \"ä\": ota käyttöön\n"
    "xtermin \"Meta sends Escape\" (Ctrl+vasen napsautus -valikko tai\n"
    "XTerm*metaSendsEscape: true) tai paina Esc ja sitten D, jonka tmux välittää\n"
    "Alt+D:nä.\n"
    "\n"
    "  --continue              jatka keskeytynyttä peliä\n"
    "  --record TIEDOSTO.cast  pelaa tavalliseen tapaan ja tallenna istunto\n"
    "                          tiedostoon (asciicast v2, kirjoitetaan pelatessa)\n"
    "  --replay TIEDOSTO       toista tallennettu peli: välilyönti pysäyttää,\n"
    "                          + ja - muuttavat nopeutta, q lopettaa\n"
    "  --help                  näytä tämä ohje ja lopeta\n"
    "  --version               näytä versio ja lopeta\n",
    "odottamaton argumentti",
    "tämä pääte (TERM=dumb) ei osaa siirtää kohdistinta eikä näyttää värejä; käynnistä peli väripäätteessä",
    "vakiosyötteen ja vakiotulosteen on oltava pääte",
    "vakiosyötteen ja vakiotulosteen on oltava sama pääte",
    "kieliasetuksen merkistö on {}, mutta peli piirtää UTF-8:na; käynnistä se UTF-8-kieliasetuksella "
    "UTF-8-päätteessä (esimerkiksi LC_ALL=C.UTF-8 vorskala)",
    "VORSKALA tarvitsee vähintään 80 x 25 merkin ikkunan; tämä on {} x {}. Suurenna ikkunaa: peli jatkuu, "
    "kun se mahtuu.",
    "Peli loppuu pian, ellei näppäintä paineta / The game ends soon: press a key",
    "valitsin '{}' tarvitsee tiedoston",
    "--continue ja --replay eivät käy yhdessä",
    "ei voi tallentaa: {}",
    "ei voi toistaa: {}",
    "ei voi toistaa tiedostoa {}: tiedostoa ei ole",
    "ei voi toistaa tiedostoa {}: {}",
    "peliä pelataan toisessa päätteessä",
    "toista peliäsi pelataan ja se säilytetään; tätä ei säilytetä",
    "keskeytynyttä peliä ei voi jatkaa: {}",
    "keskeytynyttä peliä ei ole jatkettavaksi",
    "keskeytynyttä peliä ei voi jatkaa ({}); uusi peli korvaa sen",
    "keskeytyneen pelin voi jatkaa komennolla: vorskala --continue",
    "tätä peliä ei säilytetä ({})",
    "pelitiedostolle ei ole kansiota (XDG_STATE_HOME ja HOME puuttuvat)",
    "{} ei ole kansio",
    "{} kuuluu toiselle käyttäjälle",
    "{} on linkki eikä pelitiedosto",
    "{} ei ole tiedosto",
    "{} ei ole tämän käyttäjän pelitiedosto",
    "{} on linkki",
    "toisessa päätteessä pelattava peli pitää sitä",
    {
        "pelitiedosto on katkennut kesken",
        "pelitiedosto on vioittunut (tavun {} kohdalla)",
        "pelitiedosto on tyhjä",
        "pelitiedosto on liian pitkä (yli {} tavua)",
        "tämä ei ole pelin pelitiedosto",
        "pelitiedosto on toista muotoa ({})",
        "pelitiedoston on kirjoittanut pelin versio {}, tämä on {}",
        "pelitiedoston peli on päättynyt",
        "pelitiedosto ei toistu ruuduiksi, jotka se tallensi ({})",
    },
};

// An unset variable (null) and an empty one count alike as giving no name.
bool named(const char* value) { return value != nullptr && *value != '\0'; }

// UTF-8 text in another character set; false where a character has no place
// in it or the character set is unknown.
bool convert(const std::string& utf8, const char* codeset, std::string& out) {
    // iconv_open takes the target character set first and the source second.
    iconv_t cd = iconv_open(codeset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // iconv takes a pointer to non-const input, so it works on a copy.
    std::string in = utf8;
    // Room for four bytes per input byte and 16 more: 100 bytes of text get 416. If that were too
    // little, iconv would fail and the result would be false.
    out.assign(in.size() * 4 + 16, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    // The second call, with no input, writes whatever bytes a stateful character set needs to
    // return to its initial state. It is skipped when the text itself failed to convert.
    const bool ok = iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &to, &room) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // `room` is by now the unused part of the buffer, so this keeps just the bytes written. After
    // a failure that may be the beginning of the text, so `out` is of use only when the result is
    // true.
    out.resize(out.size() - room);
    return ok;
}

}  // namespace

Language messageLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first variable that is set decides alone: LC_ALL "C" with LANG "fi_FI.UTF-8" gives
    // English. `lang` may still be null or empty here, which the next line tests.
    const char* chosen = named(lcAll) ? lcAll : named(lcMessages) ? lcMessages : lang;
    if (!named(chosen) || std::strncmp(chosen, "fi", 2) != 0) return Language::english;
    // Two characters have matched, so index 2 is at worst the terminating zero. "fi_FI" has '_'
    // there and is Finnish; "fil_PH" has 'l' and is not.
    const char after = chosen[2];
    return after == '\0' || after == '_' || after == '.' || after == '@' ? Language::finnish : Language::english;
}

Language messageLanguage() {
    return messageLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string Messages::charset(std::string_view name) const {
    return fill(charsetPattern, {name});
}

std::string Messages::tooSmall(int cols, int rows) const {
    // The temporary strings live until the end of this statement, so the views of them stay valid
    // while fill() copies the digits.
    return fill(tooSmallPattern, {std::to_string(cols), std::to_string(rows)});
}

// Inserted text is not searched again, so a file name that contains "{}" comes out unchanged.
// Marks beyond the last part stay in the text as they are, and parts beyond the last mark are
// dropped. Copying byte by byte leaves UTF-8 letters whole, since a brace never occurs inside one.
std::string Messages::fill(std::string_view pattern, std::initializer_list<std::string_view> parts) {
    std::string out;
    auto part = parts.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character compare() sees one character only, so a lone "{" is copied like
        // any other.
        if (pattern.compare(i, 2, "{}") == 0 && part != parts.end()) {
            out += *part++;
            // Steps over the "{"; the loop's own increment steps over the "}".
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string journalReason(const Messages& m, const JournalError& e) {
    // The index is not checked: each value of JournalError::Why needs its place among the nine
    // entries of journalWhy.
    const std::string_view pattern = m.journalWhy[static_cast<std::size_t>(e.why)];
    if (pattern.empty()) return e.what();
    // Both details are passed whatever the pattern: the text for an empty journal uses neither,
    // the one for another version of the game uses both.
    return Messages::fill(pattern, {e.detail, e.other});
}

const Messages& messages(Language language) { return language == Language::finnish ? kFinnish : kEnglish; }

// The environment is read at each call and nothing is kept, so a change to the locale variables
// shows in the next message.
const Messages& messages() { return messages(messageLanguage()); }

std::string charsetRefusal(const Messages& m, const char* codeset) {
    std::string out;
    // With ISO-8859-1 the Finnish text converts, each "ä" becoming one byte. A Cyrillic set such
    // as KOI8-R has no "ä", so the conversion can fail and the English text below is given
    // instead, as it also is for a character set iconv does not know.
    if (convert(m.charset(codeset), codeset, out)) return out;
    // Not converted: the English pattern is plain ASCII, which most terminal character sets show
    // as it is.
    return kEnglish.charset(codeset);
}

}  // namespace vorskala
