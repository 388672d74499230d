/*
 * Derives a PC scan code from a character's place in its keyboard row.
 */
#include "console/keys.h"

namespace vorskala {

std::uint8_t scanCodeOfChar(std::uint8_t ch) {
    // Scan codes of the US PC keyboard, by row.
    static constexpr char kRows[][2][14] = {
        {"1234567890", {2}},
        {"qwertyuiop", {16}},
        {"asdfghjkl", {30}},
        {"zxcvbnm", {44}},
    };
    std::uint8_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<std::uint8_t>(ch + 32) : ch;
    for (const auto& row : kRows) {
        // Neighbouring keys have consecutive codes: 'd' stands at index 2 of the row starting at
        // 30, giving 32.
        for (int i = 0; row[0][i] != '\0'; ++i)
            if (static_cast<std::uint8_t>(row[0][i]) == lower) return static_cast<std::uint8_t>(row[1][0] + i);
    }
    if (ch == ' ') return 57;
    if (ch == 13) return 28;
    return 0;
}

}  // namespace vorskala
