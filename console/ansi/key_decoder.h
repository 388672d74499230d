// Turns the bytes a terminal sends into key events: UTF-8 text (through the
// CP437 table), control codes, the escape sequences of xterm, VTE, tmux, rxvt
// and the Linux console, and the CSI ... u forms of the progressive keyboard
// protocol. Every press becomes an event, one the PC has no code for as
// KeyEvent::uncoded; what is not a press (replies, control strings, releases,
// paste markers) becomes none. Pure: bytes in, events out; time enters only
// through timePassed().
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/keys.h"

namespace vorskala {

struct DecodedInput {
    enum class Kind : std::uint8_t {
        key,            // a key for the console
        keyboardFlags,  // the terminal's answer to the keyboard-protocol query
        attributes,     // the terminal's device attributes (the answer to the last query)
        identity,       // its secondary device attributes: what kind of terminal, which version
    };
    Kind kind = Kind::key;
    KeyEvent key{};
    int flags = 0;    // keyboardFlags: the flags; identity: the terminal's kind (xterm's 41, tmux's 84)
    int version = 0;  // identity only
    friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

class KeyDecoder {
public:
    // Longest parameter string kept for one sequence; longer ones are dropped.
    static constexpr std::size_t kMaxSequence = 48;

    void feed(std::string_view bytes);
    // Enough time has passed since the last byte that what waits is complete:
    // a lone Esc is the Esc key, an unfinished sequence is dropped.
    void timePassed();
    // An unfinished sequence (a lone Esc, say) waits for more bytes.
    bool waiting() const { return state_ != State::ground; }

    std::optional<DecodedInput> next();
    bool empty() const { return out_.empty(); }
    std::size_t size() const { return out_.size(); }

private:
    enum class State : std::uint8_t { ground, escape, csi, ss3, linuxFn, utf8, controlString };

    void byte(std::uint8_t b);
    void ground(std::uint8_t b);
    void afterEscape(std::uint8_t b);
    void afterEscapeKey(std::uint8_t b);
    void inCsi(std::uint8_t b);
    void inSs3(std::uint8_t b);
    // A byte of UTF-8 text: the first (from the ground or after an Esc) or
    // one of the rest of a character.
    void utf8Byte(std::uint8_t b);
    void inControlString(std::uint8_t b);
    void dispatchCsi(char final);
    void keyboardProtocolKey(std::string_view params);
    void codePoint(char32_t cp, std::uint8_t mods, std::uint8_t scanCode);
    void control(std::uint8_t c, std::uint8_t mods);
    void emit(const KeyEvent& key);
    // Alt+key: the PC reports its scan code only; without one it is a press
    // without a code.
    void altKey(std::uint8_t scanCode, std::uint8_t mods);
    // Text that cannot be typed (broken UTF-8, a character after Alt): a press
    // without a code.
    void untypable();

    State state_ = State::ground;
    std::deque<DecodedInput> out_;
    std::string seq_;        // parameter and intermediate bytes of a CSI or SS3
    bool overflow_ = false;  // seq_ grew too long: the sequence is dropped
    // A control string (OSC, DCS, APC, PM, SOS): its introducer after Esc,
    // whether anything followed it, and whether an Esc (of the ST) came.
    std::uint8_t stringIntroducer_ = 0;
    bool stringBody_ = false;
    bool stringEsc_ = false;
    Utf8Decoder utf8_;       // the character in progress
    bool altText_ = false;  // the UTF-8 character follows an Esc (Alt+ö)
    bool afterCr_ = false;  // a LF right after CR is the same Enter
};

}  // namespace vorskala
