// The program's own messages outside the game (usage, help, the refusals to
// start, the small-window notice): Finnish where the locale's language is
// Finnish, English elsewhere. One table of each language in messages.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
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
    std::string_view charsetPattern;   // the locale's character set
    std::string_view tooSmallPattern;  // the window's columns and rows
    std::string_view idleWarning;   // a hosted game's idle limit is near: one row

    // Runs and their journal. In each pattern here and above, "{}" stands for
    // what the message names, in order (fill()).
    std::string_view needsFile;          // the option
    std::string_view continueWithReplay;
    std::string_view cannotRecord;       // the file's problem
    std::string_view cannotReplay;       // the file's problem
    std::string_view noReplayFile;       // the file
    std::string_view cannotReplayFile;   // the file, the journal's problem
    std::string_view playedElsewhere;
    std::string_view otherGameKept;
    std::string_view cannotContinue;     // why
    std::string_view nothingToContinue;
    std::string_view replacedRun;        // why the interrupted run cannot be continued
    std::string_view canContinue;
    std::string_view notKept;            // why
    // The journal's folder and file.
    std::string_view noStateFolder;
    std::string_view notAFolder;         // the folder
    std::string_view someoneElses;       // the folder
    std::string_view linkNotJournal;     // the file
    std::string_view notAFile;           // the file
    std::string_view notUsersJournal;    // the file
    std::string_view isALink;            // the file
    std::string_view keptElsewhere;
    // A journal refused, by JournalError::Why, with its details; empty: the
    // error's own (English) words.
    std::array<std::string_view, 9> journalWhy;

    std::string charset(std::string_view name) const;
    std::string tooSmall(int cols, int rows) const;
    // `pattern` with each "{}" replaced by the next of `parts`.
    static std::string fill(std::string_view pattern, std::initializer_list<std::string_view> parts);
};

const Messages& messages(Language language);
// The messages of the environment's language.
const Messages& messages();

struct JournalError;
// Why a journal was refused, in the messages' language.
std::string journalReason(const Messages& m, const JournalError& e);

// The refusal of a locale whose character set, `codeset`, is not UTF-8,
// written in that character set (the terminal shows no UTF-8); in English
// where the text has letters the character set lacks.
std::string charsetRefusal(const Messages& m, const char* codeset);

}  // namespace vorskala
