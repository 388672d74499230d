// Code page 437: the game's character set. Every string inside the game is a
// byte string in CP437; the terminal speaks UTF-8. One table converts both ways.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorskala {

// Unicode code point of every CP437 byte (the standard glyphs, including the
// pictographs of the control range, which the game never prints).
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The CP437 byte of a code point, if it has one. Only printable bytes
// (32-255) are offered: control codes never come from typed text.
constexpr std::optional<std::uint8_t> unicodeToCp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
    for (int b = 0x7F; b < 256; ++b)
        if (kCp437ToUnicode[static_cast<std::size_t>(b)] == cp) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

// UTF-8 read one byte at a time: the one decoder behind the game's literals,
// text converted at run time and the keys a terminal sends as they arrive.
// A malformed character is
// - a byte that cannot start one (80-BF, C0, C1, F5-FF), by itself;
// - a lead byte with all the continuation bytes it asks for, when they spell
//   an overlong form, a surrogate or a code point past U+10FFFF;
// - a lead byte whose continuation is broken off by any other byte, a new
//   lead byte included: that byte is not part of it and starts anew.
class Utf8Decoder {
public:
    enum class Step : std::uint8_t {
        more,       // the byte is taken; the character goes on
        character,  // the byte completes codePoint()
        malformed,  // the byte completes a malformed character
        brokenOff,  // the character before the byte is malformed; the byte is not taken
    };

    constexpr Step step(std::uint8_t b) {
        if (need_ > 0) {
            if ((b & 0xC0) != 0x80) {
                need_ = 0;
                return Step::brokenOff;
            }
            cp_ = (cp_ << 6) | (b & 0x3Fu);
            if (--need_ > 0) return Step::more;
            const bool valid = cp_ >= min_ && cp_ <= 0x10FFFF && !(cp_ >= 0xD800 && cp_ <= 0xDFFF);
            return valid ? Step::character : Step::malformed;
        }
        if (b < 0x80) {
            cp_ = b;
            return Step::character;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1; cp_ = b & 0x1Fu; min_ = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2; cp_ = b & 0x0Fu; min_ = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3; cp_ = b & 0x07u; min_ = 0x10000;
        } else {
            return Step::malformed;
        }
        return Step::more;
    }
    constexpr char32_t codePoint() const { return cp_; }
    // Part of a character has come and waits for the rest.
    constexpr bool pending() const { return need_ > 0; }
    // The rest will not come (the line went silent): what came is dropped.
    constexpr void reset() { need_ = 0; }

private:
    char32_t cp_ = 0;
    char32_t min_ = 0;  // the smallest code point the lead byte may spell
    int need_ = 0;      // continuation bytes still to come
};

enum class Cp437Conversion : std::uint8_t { ok, malformed, uncoded };

// Converts UTF-8 text whole, handing each character's CP437 byte to `out`;
// stops at the first malformed or cut-short character or one CP437 lacks.
template <class Out>
constexpr Cp437Conversion convertToCp437(std::string_view utf8, Out&& out) {
    Utf8Decoder d;
    for (char c : utf8) {
        switch (d.step(static_cast<std::uint8_t>(c))) {
            case Utf8Decoder::Step::more: break;
            case Utf8Decoder::Step::character: {
                const auto code = unicodeToCp437(d.codePoint());
                if (!code) return Cp437Conversion::uncoded;
                out(static_cast<char>(*code));
                break;
            }
            case Utf8Decoder::Step::malformed:
            case Utf8Decoder::Step::brokenOff: return Cp437Conversion::malformed;
        }
    }
    return d.pending() ? Cp437Conversion::malformed : Cp437Conversion::ok;
}

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t cp);

// `n` copies of one CP437 character: the block rows of the game's frames.
inline std::string repeated(std::string_view cp437Char, int n) {
    return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, cp437Char.empty() ? ' ' : cp437Char.front());
}

// A row of `n` full blocks (CP437 0xDB, "█").
inline std::string blocks(int n) { return repeated("\xDB", n); }

// UTF-8 text of a CP437 byte string (for tests and the renderer).
std::string cp437ToUtf8(std::string_view cp437);

// CP437 bytes of UTF-8 text; nullopt if a character has no CP437 code or the
// UTF-8 is malformed.
std::optional<std::string> utf8ToCp437(std::string_view utf8);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct Cp437Bytes {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval Cp437Bytes<N> toCp437(const Utf8Literal<N>& lit) {
    Cp437Bytes<N> out;
    // N includes the terminating zero.
    switch (convertToCp437({lit.text, N - 1}, [&out](char c) { out.bytes[out.size++] = c; })) {
        case Cp437Conversion::ok: break;
        case Cp437Conversion::malformed: throw "malformed UTF-8 in a game text";
        case Cp437Conversion::uncoded: throw "a game text contains a character that code page 437 does not have";
    }
    return out;
}

template <Utf8Literal S>
inline constexpr auto kCp437Literal = toCp437(S);

template <Utf8Literal S>
inline constexpr std::string_view kCp437View{kCp437Literal<S>.bytes, kCp437Literal<S>.size};

}  // namespace detail

// "dös"_cp: the CP437 bytes of a literal written in UTF-8, converted at compile
// time (a character outside CP437 does not compile). It names a view held in
// static storage rather than returning a new one: a returned view is a
// temporary, and clang 14 crashes printing a temporary made by a string
// literal operator template (it tries so whenever it folds a `const
// std::string` built from one).
template <detail::Utf8Literal S>
consteval const std::string_view& operator""_cp() {
    return detail::kCp437View<S>;
}

}  // namespace vorskala
