// Malformed UTF-8, with how each decoder of the game must read it: the key
// decoder, the run-time conversion and the compile-time literals share one
// step, and their tests share this table. Each malformed character reads as
// U+FFFD; the key decoder makes it one press without a PC code, the string
// conversions refuse the text.
#pragma once

#include <ostream>
#include <string_view>

namespace vorskala::test {

struct MalformedUtf8 {
    const char* name;
    std::string_view bytes;
    std::u32string_view reading;  // the characters, one U+FFFD for each malformed one
};

inline void PrintTo(const MalformedUtf8& m, std::ostream* os) { *os << m.name; }

inline constexpr MalformedUtf8 kMalformedUtf8[] = {
    {"impossible byte", "\xff" "a", U"\uFFFDa"},
    {"stray continuation", "\x80" "a", U"\uFFFDa"},
    {"broken character", "\xc3" "a", U"\uFFFDa"},
    {"character cut short at the end", "a\xe2\x82", U"a\uFFFD"},
    {"overlong slash", "\xc0\xaf" "a", U"\uFFFD\uFFFDa"},
    {"overlong three bytes", "\xe0\x80\xaf" "a", U"\uFFFDa"},
    {"overlong o umlaut", "\xe0\x83\xb6" "a", U"\uFFFDa"},
    {"surrogate", "\xed\xa0\x80" "a", U"\uFFFDa"},
    {"beyond Unicode", "\xf4\x90\x80\x80" "a", U"\uFFFDa"},
    {"lead byte beyond Unicode", "\xf5\x80" "a", U"\uFFFD\uFFFDa"},
    // A lead byte is never a continuation byte: it breaks off the character
    // before it and starts its own, so no press is lost.
    {"two lead bytes in a row", "\xc3\xc3\xb6", U"\uFFFD\u00F6"},
    {"two lead bytes, then text", "\xc3\xc3" "a", U"\uFFFD\uFFFDa"},
    {"lead byte inside a three-byte character", "\xe2\x82\xc3\xb6", U"\uFFFD\u00F6"},
};

}  // namespace vorskala::test
