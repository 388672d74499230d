// The program's own messages outside the game (usage, help, the refusals to
// start, the small-window notice): Finnish where the locale's language is
// Finnish, English elsewhere. One table of each language in messages.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorskala {

enum class Language : std::uint8_t { english, finnish };

// The language of messages by the POSIX order of the variables: LC_ALL, then
// LC_MESSAGES, then LANG, the first one set and not empty. Finnish where it
// names Finnish ("fi", "fi_FI.UTF-8", "fi@euro"; not Filipino's "fil"),
// English otherwise.
Language messageLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// The same from the environment.
Language messageLanguage();

struct Messages {
    std::string_view usage;         // the usage line, with its newline
    std::string_view help;          // --help's text after the usage line
    std::string_view badArgument;   // before the argument, which is quoted
    std::string_view dumbTerminal;  // TERM=dumb
    std::string_view notATerminal;  // standard input or output is no terminal
    std::string_view twoTerminals;  // they are two terminals
    std::string_view charsetBefore, charsetAfter;    // around the locale's character set
    std::string_view tooSmallBefore, tooSmallAfter;  // around the window's size
    std::string_view idleWarning;   // a hosted game's idle limit is near: one row

    std::string charset(std::string_view name) const;
    std::string tooSmall(int cols, int rows) const;
};

const Messages& messages(Language language);
// The messages of the environment's language.
const Messages& messages();

// The refusal of a locale whose character set, `codeset`, is not UTF-8,
// written in that character set (the terminal shows no UTF-8); in English
// where the text has letters the character set lacks.
std::string charsetRefusal(const Messages& m, const char* codeset);

}  // namespace vorskala
