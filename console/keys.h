// Key events as the console sees them: a CP437 character, a key without a
// character (code 0 plus its PC scan code), or a press the PC has no code for,
// with the PC shift-state byte.
#pragma once

#include <cstdint>
#include <string>

namespace vorskala {

// Bits of the shift-state byte compared by the hot key.
namespace mods {
inline constexpr std::uint8_t shift = 0x03;  // left and right count as the same
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
inline constexpr std::uint8_t numLock = 0x20;
inline constexpr std::uint8_t capsLock = 0x40;
}  // namespace mods

// PC scan codes of the keys without a character.
namespace scan {
inline constexpr std::uint8_t home = 71, up = 72, pgUp = 73, left = 75, right = 77, end = 79, down = 80,
                              pgDn = 81, ins = 82, del = 83, ctrlLeft = 115, ctrlRight = 116, ctrlEnd = 117,
                              ctrlHome = 119, f1 = 59;
inline constexpr std::uint8_t letterD = 32;
// Ctrl+Break: the PC files it as code 0 with scan code 0.
inline constexpr std::uint8_t ctrlBreak = 0;
}  // namespace scan

// Control characters the line editor knows.
namespace ctl {
inline constexpr std::uint8_t ctrlB = 2, ctrlC = 3, ctrlE = 5, ctrlF = 6, backspace = 8, tab = 9, ctrlK = 11,
                              enter = 13, ctrlN = 14, ctrlR = 18, ctrlU = 21, esc = 27;
}  // namespace ctl

struct KeyEvent {
    enum class Kind : std::uint8_t {
        character,  // ch holds the CP437 code (control codes included)
        special,    // a key without a character: scan holds its scan code
        // A press with no PC key code: a character CP437 lacks, Alt with a
        // non-ASCII letter, F13 and up, Menu, keypad 5 without Num Lock...
        // It ends a pause like any key, is refused at an input, and reads as
        // nothing: pollKey and waitKey take it and return "".
        uncoded,
        modifier,   // a lone Shift, Ctrl or Alt press: ends a pause, leaves nothing
        closed,     // the keyboard is gone (end of input): the program ends
    };
    Kind kind = Kind::character;
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;  // for characters too, where known (the D key is 32)
    std::uint8_t mods = 0;

    static KeyEvent character(std::uint8_t c, std::uint8_t scanCode = 0, std::uint8_t m = 0) {
        return {Kind::character, c, scanCode, m};
    }
    static KeyEvent special(std::uint8_t scanCode, std::uint8_t m = 0) { return {Kind::special, 0, scanCode, m}; }
    static KeyEvent uncoded(std::uint8_t m = 0) { return {Kind::uncoded, 0, 0, m}; }
    static KeyEvent ctrlBreak(std::uint8_t m = mods::ctrl) {
        return special(scan::ctrlBreak, static_cast<std::uint8_t>(m | mods::ctrl));
    }
    static KeyEvent modifier(std::uint8_t m) { return {Kind::modifier, 0, 0, m}; }
    static KeyEvent closedInput() { return {Kind::closed, 0, 0, 0}; }

    // What pollKey returns for it: one character, code 0 and the scan code,
    // or nothing for a press without a code.
    std::string text() const {
        switch (kind) {
            case Kind::character: return std::string(1, static_cast<char>(ch));
            case Kind::special: return std::string{'\0', static_cast<char>(scan)};
            default: return {};
        }
    }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The scan code of a letter or digit key on a PC keyboard (0 if none): the hot
// key is defined by scan code, so decoders report it for typed letters too.
std::uint8_t scanCodeOfChar(std::uint8_t ch);

}  // namespace vorskala
