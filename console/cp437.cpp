/*
 * Converts text between CP437 and UTF-8 by way of Unicode code points: the header's table and
 * appendUtf8 lead out, a decoding loop and unicodeToCp437 lead back.
 */
#include "console/cp437.h"

namespace vorskala {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // The full block, U+2588, takes this branch and becomes E2 96 88.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    // No code point in the table reaches 0x10000, so three bytes per character is the most the
    // result can need.
    out.reserve(cp437.size() * 3);
    for (char c : cp437) appendUtf8(out, kCp437ToUnicode[static_cast<unsigned char>(c)]);
    return out;
}

std::optional<std::string> utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        int extra = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F; extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F; extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07; extra = 3;
        } else {
            return std::nullopt;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The length is tested first, so a character cut short at the end is refused without
            // reading past the view.
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        // Control characters get no code, so one tab or newline makes the whole conversion fail.
        auto code = unicodeToCp437(cp);
        if (!code) return std::nullopt;
        out += static_cast<char>(*code);
    }
    return out;
}

}  // namespace vorskala
