#include "console/ansi/key_decoder.h"

#include <array>

#include "console/cp437.h"

namespace vorskala {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// The keys without a character, in the order of the scan code table below.
enum class Nav : std::uint8_t { home, up, pgUp, left, right, end, down, pgDn, ins, del, f1 };

struct ScanSet {
    std::uint8_t plain, shift, ctrl, alt;
};

// PC scan codes of each key alone and with Shift, Ctrl or Alt (Alt wins over
// Ctrl, Ctrl over Shift), as the enhanced keyboard reports them.
constexpr std::array<ScanSet, 22> kScans = {{
    {71, 71, 119, 151},   // Home
    {72, 72, 141, 152},   // Up
    {73, 73, 132, 153},   // PgUp
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {79, 79, 117, 159},   // End
    {80, 80, 145, 160},   // Down
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
}};

constexpr Nav fKey(int n) { return static_cast<Nav>(static_cast<int>(Nav::f1) + n - 1); }

KeyEvent navKey(Nav k, std::uint8_t mods) {
    const ScanSet& s = kScans[static_cast<std::size_t>(k)];
    std::uint8_t code = (mods & mods::alt)    ? s.alt
                        : (mods & mods::ctrl)  ? s.ctrl
                        : (mods & mods::shift) ? s.shift
                                               : s.plain;
    return KeyEvent::special(code, mods);
}

// The modifier parameter of xterm and of the keyboard protocol: 1 plus a bit
// set of Shift 1, Alt 2, Ctrl 4, (Super 8, Hyper 16, Meta 32), Caps Lock 64,
// Num Lock 128. A missing parameter is 1.
std::uint8_t pcMods(int param) {
    if (param < 1) return 0;
    int bits = param - 1;
    std::uint8_t m = 0;
    if (bits & 1) m |= mods::shift;
    if (bits & 2) m |= mods::alt;
    if (bits & 4) m |= mods::ctrl;
    if (bits & 64) m |= mods::capsLock;
    if (bits & 128) m |= mods::numLock;
    return m;
}

// `CSI 1 ; m X` and `CSI n ; m ~` style parameters: up to four fields of up
// to three colon-separated numbers each; -1 marks an empty number.
struct Params {
    static constexpr int kFields = 4, kSubs = 8;
    int v[kFields][kSubs];
    int fields = 0;

    int get(int field, int sub = 0, int otherwise = -1) const {
        if (field >= fields) return otherwise;
        int x = v[field][sub];
        return x < 0 ? otherwise : x;
    }

    // False for anything but digits, ';' and ':' or for numbers too large.
    bool parse(std::string_view s) {
        for (auto& f : v)
            for (int& x : f) x = -1;
        fields = 1;
        int sub = 0;
        for (char ch : s) {
            if (ch == ';') {
                if (++fields > kFields) return false;
                sub = 0;
            } else if (ch == ':') {
                if (++sub >= kSubs) return false;
            } else if (ch >= '0' && ch <= '9') {
                int& x = v[fields - 1][sub];
                x = (x < 0 ? 0 : x) * 10 + (ch - '0');
                if (x > 9'999'999) return false;
            } else {
                return false;
            }
        }
        return true;
    }
};

// The `CSI n ~` numbers of xterm, VTE, tmux, rxvt and the Linux console.
std::optional<Nav> tildeKey(int n) {
    switch (n) {
        case 1: case 7: return Nav::home;
        case 2: return Nav::ins;
        case 3: return Nav::del;
        case 4: case 8: return Nav::end;
        case 5: return Nav::pgUp;
        case 6: return Nav::pgDn;
        case 11: case 12: case 13: case 14: case 15: return fKey(n - 10);
        case 17: case 18: case 19: case 20: case 21: return fKey(n - 11);
        case 23: case 24: return fKey(n - 12);
        default: return std::nullopt;
    }
}

// The final letters of `CSI X`, `CSI 1 ; m X` and `SS3 X`.
std::optional<Nav> letterKey(char c) {
    switch (c) {
        case 'A': return Nav::up;
        case 'B': return Nav::down;
        case 'C': return Nav::right;
        case 'D': return Nav::left;
        case 'H': return Nav::home;
        case 'F': return Nav::end;
        case 'P': return Nav::f1;
        case 'Q': return fKey(2);
        case 'R': return fKey(3);
        case 'S': return fKey(4);
        default: return std::nullopt;
    }
}

// The scan code and character of a control key (Enter, Tab, Backspace, Esc,
// Ctrl+letter) and the Ctrl bit it implies.
struct ControlKey {
    std::uint8_t ch, scan, mods;
};

ControlKey controlKey(std::uint8_t c) {
    switch (c) {
        case 13: case 10: return {ctl::enter, 28, 0};
        case 8: case 0x7F: return {ctl::backspace, 14, 0};
        case 9: return {ctl::tab, 15, 0};
        case kEsc: return {ctl::esc, 1, 0};
        case 0: return {0, 3, mods::ctrl};
        default: break;
    }
    if (c <= 26) return {c, scanCodeOfChar(static_cast<std::uint8_t>('a' + c - 1)), mods::ctrl};
    return {c, 0, mods::ctrl};
}

// Keypad and modifier keys of the keyboard protocol (its private-use codes).
constexpr int kKpFirst = 57399;       // KP_0 ... KP_9, then . / * - + Enter = ,
constexpr int kKpNavFirst = 57417;    // KP_LEFT ... KP_BEGIN
constexpr int kKpLast = 57427;
constexpr int kModFirst = 57441;      // LEFT_SHIFT ... ISO_LEVEL5_SHIFT
constexpr int kModLast = 57454;
constexpr int kCapsLock = 57358, kNumLock = 57360, kScrollLock = 57359;
constexpr int kPause = 57362;  // with Ctrl it is Ctrl+Break
// The rest of the protocol's functional keys (F13-F35, Menu, Print Screen,
// the media keys) lie in the private-use plane and have no PC code.
constexpr int kPrivateFirst = 0xE000, kPrivateLast = 0xF8FF;
// The bracketed-paste markers `CSI 200~` and `CSI 201~` are no key presses.
constexpr int kPasteStart = 200, kPasteEnd = 201;

std::optional<Nav> keypadNav(int code) {
    // With Num Lock off the keypad digits are the keys printed under them.
    static constexpr std::array<int, 10> kDigitNav = {
        static_cast<int>(Nav::ins),  static_cast<int>(Nav::end),  static_cast<int>(Nav::down),
        static_cast<int>(Nav::pgDn), static_cast<int>(Nav::left), -1,
        static_cast<int>(Nav::right), static_cast<int>(Nav::home), static_cast<int>(Nav::up),
        static_cast<int>(Nav::pgUp)};
    static constexpr std::array<int, 11> kNav = {
        static_cast<int>(Nav::left), static_cast<int>(Nav::right), static_cast<int>(Nav::up),
        static_cast<int>(Nav::down), static_cast<int>(Nav::pgUp),  static_cast<int>(Nav::pgDn),
        static_cast<int>(Nav::home), static_cast<int>(Nav::end),   static_cast<int>(Nav::ins),
        static_cast<int>(Nav::del),  -1};
    int n = -1;
    if (code >= kKpFirst && code < kKpFirst + 10) n = kDigitNav[static_cast<std::size_t>(code - kKpFirst)];
    else if (code == kKpFirst + 10) n = static_cast<int>(Nav::del);
    else if (code >= kKpNavFirst && code <= kKpLast) n = kNav[static_cast<std::size_t>(code - kKpNavFirst)];
    if (n < 0) return std::nullopt;
    return static_cast<Nav>(n);
}

// The character of a keypad key with Num Lock on (0 for the navigation keys).
int keypadChar(int code) {
    static constexpr char kChars[] = "0123456789./*-+\r=,";
    if (code >= kKpFirst && code < kKpFirst + 18) return kChars[code - kKpFirst];
    return 0;
}

std::uint8_t modifierKeyBit(int code) {
    if (code > kModFirst + 11) return 0;  // AltGr and the level-5 shift
    switch ((code - kModFirst) % 6) {
        case 0: return mods::shift;
        case 1: return mods::ctrl;
        case 2: return mods::alt;
        default: return 0;  // Super, Hyper, Meta: no PC bit
    }
}

// The capital of a small letter the code page has in both cases (a-z, ä ö å
// ü é ç æ ñ, σ φ), else the character itself. Latin-1's and Greek's small
// letters lie 0x20 above their capitals (all but ÷, ÿ and the final sigma).
char32_t capital(char32_t c) {
    const bool small = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
                       (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2);
    return small && unicodeToCp437(c - 0x20) ? c - 0x20 : c;
}

// Esc O is both the SS3 introducer and Alt+Shift+O; what follows tells them apart.
KeyEvent altShiftO() { return KeyEvent::special(scanCodeOfChar('o'), mods::alt | mods::shift); }

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) byte(static_cast<std::uint8_t>(c));
}

std::optional<DecodedInput> KeyDecoder::next() {
    if (out_.empty()) return std::nullopt;
    DecodedInput d = out_.front();
    out_.pop_front();
    return d;
}

void KeyDecoder::emit(const KeyEvent& key) { out_.push_back({DecodedInput::Kind::key, key, 0, 0}); }

void KeyDecoder::untypable() { emit(KeyEvent::uncoded(altText_ ? mods::alt : 0)); }

void KeyDecoder::altKey(std::uint8_t scanCode, std::uint8_t mods) {
    emit(scanCode ? KeyEvent::special(scanCode, mods) : KeyEvent::uncoded(mods));
}

void KeyDecoder::timePassed() {
    switch (state_) {
        case State::escape: emit(KeyEvent::character(ctl::esc, 1)); break;
        case State::csi:
            // Esc [ with nothing after it was Alt+[; an unfinished sequence is dropped.
            if (seq_.empty() && !overflow_) emit(KeyEvent::uncoded(mods::alt));
            break;
        case State::ss3:
            // Esc O with nothing after it was Alt+Shift+O.
            if (seq_.empty()) emit(altShiftO());
            break;
        case State::utf8:  // a character cut short
            utf8_.reset();
            untypable();
            break;
        case State::controlString:
            // Nothing came after the introducer: it was the key Alt+] (or P, _, ^, X).
            if (!stringBody_) {
                state_ = State::escape;
                afterEscapeKey(stringIntroducer_);
            }
            break;
        default: break;
    }
    state_ = State::ground;
}

void KeyDecoder::byte(std::uint8_t b) {
    switch (state_) {
        case State::ground: ground(b); break;
        case State::escape: afterEscape(b); break;
        case State::csi: inCsi(b); break;
        case State::ss3: inSs3(b); break;
        case State::linuxFn:
            state_ = State::ground;
            if (b >= 'A' && b <= 'E') emit(navKey(fKey(b - 'A' + 1), 0));
            else ground(b);
            break;
        case State::utf8: utf8Byte(b); break;
        case State::controlString: inControlString(b); break;
    }
}

// A control string from the terminal (a title, a colour report, a hyperlink
// in a paste) is swallowed whole up to its BEL or ST; one that never ends is
// given up when the line goes silent, like a lone Esc.
void KeyDecoder::inControlString(std::uint8_t b) {
    if (stringEsc_) {
        stringEsc_ = false;
        if (b == '\\') {
            state_ = State::ground;
            return;
        }
        state_ = State::escape;  // the string broke off; a new sequence starts
        afterEscape(b);
        return;
    }
    stringBody_ = true;
    if (b == 0x07) state_ = State::ground;
    else if (b == kEsc) stringEsc_ = true;
}

void KeyDecoder::ground(std::uint8_t b) {
    bool cr = b == '\r';
    if (b == '\n' && afterCr_) {
        afterCr_ = false;  // CR LF is one Enter
        return;
    }
    afterCr_ = cr;
    if (b == kEsc) {
        state_ = State::escape;
    } else if (b < 0x20 || b == 0x7F) {
        control(b, 0);
    } else if (b < 0x80) {
        codePoint(b, (b >= 'A' && b <= 'Z') ? mods::shift : 0, 0);
    } else {
        altText_ = false;
        utf8Byte(b);
    }
}

void KeyDecoder::control(std::uint8_t c, std::uint8_t mods) {
    ControlKey k = controlKey(c);
    if (mods & mods::alt) altKey(k.scan, static_cast<std::uint8_t>(mods | k.mods));
    else emit(KeyEvent::character(k.ch, k.scan, static_cast<std::uint8_t>(mods | k.mods)));
}

void KeyDecoder::codePoint(char32_t cp, std::uint8_t mods, std::uint8_t scanCode) {
    auto code = unicodeToCp437(cp);
    if (!code) {
        emit(KeyEvent::uncoded(mods));
        return;
    }
    emit(KeyEvent::character(*code, scanCode ? scanCode : scanCodeOfChar(*code), mods));
}

void KeyDecoder::afterEscape(std::uint8_t b) {
    if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        state_ = State::controlString;
        stringIntroducer_ = b;
        stringBody_ = false;
        stringEsc_ = false;
        return;
    }
    afterEscapeKey(b);
}

void KeyDecoder::afterEscapeKey(std::uint8_t b) {
    state_ = State::ground;
    if (b == '[') {
        state_ = State::csi;
        seq_.clear();
        overflow_ = false;
    } else if (b == 'O') {
        state_ = State::ss3;
        seq_.clear();
    } else if (b == kEsc) {
        emit(KeyEvent::character(ctl::esc, 1));  // the first of two Esc presses
        state_ = State::escape;
    } else if (b < 0x20 || b == 0x7F) {
        control(b, mods::alt);
    } else if (b < 0x80) {
        altKey(scanCodeOfChar(b), mods::alt | ((b >= 'A' && b <= 'Z') ? mods::shift : 0));
    } else {
        altText_ = true;  // Alt with a non-ASCII letter (Alt+ö): a press without a PC code
        utf8Byte(b);
    }
}

// A malformed character (a stray continuation byte, an impossible lead byte
// from a Latin-1 terminal's ä or an 8-bit meta key, a character broken off)
// is a press all the same, and a byte that broke one off starts anew.
void KeyDecoder::utf8Byte(std::uint8_t b) {
    state_ = State::ground;
    switch (utf8_.step(b)) {
        case Utf8Decoder::Step::more: state_ = State::utf8; break;
        case Utf8Decoder::Step::character:
            if (altText_) untypable();
            else codePoint(utf8_.codePoint(), 0, 0);
            break;
        case Utf8Decoder::Step::malformed: untypable(); break;
        case Utf8Decoder::Step::brokenOff:
            untypable();
            ground(b);
            break;
    }
}

void KeyDecoder::inCsi(std::uint8_t b) {
    if (b == '[' && seq_.empty() && !overflow_) {
        state_ = State::linuxFn;
        return;
    }
    // rxvt ends Shift+key with '$', which is otherwise an intermediate byte.
    bool rxvtShift = b == '$' && !seq_.empty() && seq_.find_first_not_of("0123456789") == std::string::npos;
    if (b >= 0x20 && b <= 0x3F && !rxvtShift) {
        if (seq_.size() < kMaxSequence) seq_ += static_cast<char>(b);
        else overflow_ = true;
        return;
    }
    state_ = State::ground;
    if ((b >= 0x40 && b <= 0x7E) || rxvtShift) {
        if (!overflow_) dispatchCsi(static_cast<char>(b));
        return;
    }
    ground(b);  // a control byte or text broke the sequence off
}

void KeyDecoder::inSs3(std::uint8_t b) {
    if (b >= '0' && b <= '9' && seq_.size() < 2) {
        seq_ += static_cast<char>(b);  // old xterm: SS3 modifier final
        return;
    }
    state_ = State::ground;
    std::uint8_t m = seq_.empty() ? 0 : pcMods(seq_[0] - '0');
    if (auto k = letterKey(static_cast<char>(b))) {
        emit(navKey(*k, m));
        return;
    }
    static constexpr std::string_view kCtrlArrows = "abcd";  // rxvt Ctrl+arrows
    static constexpr std::array<Nav, 4> kArrows = {Nav::up, Nav::down, Nav::right, Nav::left};
    if (auto i = kCtrlArrows.find(static_cast<char>(b)); i != std::string_view::npos) {
        emit(navKey(kArrows[i], mods::ctrl));
        return;
    }
    // The application keypad: SS3 j ... y for * + , - . / 0-9, M for Enter.
    static constexpr std::string_view kKeypad = "jklmnopqrstuvwxy";
    static constexpr std::string_view kKeypadChars = "*+,-./0123456789";
    if (b == 'M') {
        control(ctl::enter, m);
    } else if (auto i = kKeypad.find(static_cast<char>(b)); i != std::string_view::npos) {
        codePoint(static_cast<char32_t>(kKeypadChars[i]), m, 0);
    } else if (b >= 0x20 && b < 0x7F) {
        emit(KeyEvent::uncoded(m));  // SS3 E (keypad 5) and the other keys without a PC code
    } else {
        // A control byte or text after Esc O: that was Alt+Shift+O, then this.
        if (seq_.empty()) emit(altShiftO());
        ground(b);
    }
}

void KeyDecoder::dispatchCsi(char final) {
    std::string_view s = seq_;
    if (!s.empty() && (s[0] == '?' || s[0] == '>' || s[0] == '<' || s[0] == '=')) {
        // Replies to queries: the keyboard protocol's flags, the terminal's
        // identity and the device attributes asked for after them; other
        // replies are dropped.
        Params p;
        if (s[0] == '?' && final == 'u' && p.parse(s.substr(1)))
            out_.push_back({DecodedInput::Kind::keyboardFlags, {}, p.get(0, 0, 0), 0});
        else if (s[0] == '>' && final == 'c' && p.parse(s.substr(1)))
            out_.push_back({DecodedInput::Kind::identity, {}, p.get(0, 0, 0), p.get(1, 0, 0)});
        else if (s[0] == '?' && final == 'c')
            out_.push_back({DecodedInput::Kind::attributes, {}, 0, 0});
        return;
    }
    if (final == 'u') {
        keyboardProtocolKey(s);
        return;
    }
    Params p;
    if (!p.parse(s)) return;
    std::uint8_t m = pcMods(p.get(1, 0, 1));
    int event = p.get(1, 1, 1);
    if (event == 3) return;  // a release
    switch (final) {
        case '~': {
            int n = p.get(0, 0, 0);
            if (n == 27 && p.fields >= 3) {  // xterm modifyOtherKeys: CSI 27 ; m ; code ~
                std::string alt = std::to_string(p.get(2, 0, 0)) + ';' + std::to_string(p.get(1, 0, 1));
                keyboardProtocolKey(alt);
            } else if (auto k = tildeKey(n)) {
                emit(navKey(*k, m));
            } else if (n != kPasteStart && n != kPasteEnd) {
                emit(KeyEvent::uncoded(m));  // F13 and up, Help, Do, Menu: no PC code
            }
            return;
        }
        case '^': case '@': case '$': {  // rxvt: Ctrl, Ctrl+Shift, Shift
            std::uint8_t rm = final == '^' ? mods::ctrl : final == '@' ? mods::ctrl | mods::shift : mods::shift;
            auto k = tildeKey(p.get(0, 0, 0));
            emit(k ? navKey(*k, rm) : KeyEvent::uncoded(rm));
            return;
        }
        case 'Z': emit(KeyEvent::special(15, mods::shift)); return;  // Shift+Tab
        case 'a': case 'b': case 'c': case 'd': {  // rxvt Shift+arrows
            static constexpr std::array<Nav, 4> kArrows = {Nav::up, Nav::down, Nav::right, Nav::left};
            emit(navKey(kArrows[static_cast<std::size_t>(final - 'a')], mods::shift));
            return;
        }
        default: break;
    }
    // Keypad 5 without Num Lock: CSI E (xterm, VTE), CSI G (the Linux console).
    bool keypadFive = final == 'E' || final == 'G';
    auto k = letterKey(final);
    if (!k && !keypadFive) return;  // an unknown final or a reply
    // A first parameter other than 1 is a report (a cursor position ends in R).
    if (p.get(0, 0, 1) != 1) return;
    emit(k ? navKey(*k, m) : KeyEvent::uncoded(m));
}

void KeyDecoder::keyboardProtocolKey(std::string_view params) {
    // CSI code[:shifted[:base]] ; mods[:event] ; text[:text...] u
    Params p;
    if (!p.parse(params)) return;
    int code = p.get(0, 0, -1);
    if (code < 0) return;
    int modParam = p.get(1, 0, 1);
    if (p.get(1, 1, 1) == 3) return;  // a release
    std::uint8_t m = pcMods(modParam);
    bool alt = m & mods::alt, ctrl = m & mods::ctrl, shift = m & mods::shift;

    if (code >= kModFirst && code <= kModLast) {
        emit(KeyEvent::modifier(static_cast<std::uint8_t>(m | modifierKeyBit(code))));
        return;
    }
    if (code == kCapsLock || code == kNumLock || code == kScrollLock) {
        emit(KeyEvent::modifier(m));
        return;
    }
    if (code >= kKpFirst && code <= kKpLast) {
        int ch = keypadChar(code);
        bool digitLike = code < kKpFirst + 11;  // digits and the decimal point follow Num Lock
        if (ch && (!digitLike || (m & mods::numLock))) {
            if (ch == '\r') control(ctl::enter, m);
            else codePoint(static_cast<char32_t>(ch), m, 0);
        } else {
            auto k = keypadNav(code);  // keypad 5 without Num Lock has none
            emit(k ? navKey(*k, m) : KeyEvent::uncoded(m));
        }
        return;
    }
    if (code < 0x20 || code == 0x7F) {
        control(static_cast<std::uint8_t>(code), m);
        return;
    }
    if (code == kPause && ctrl) {
        emit(KeyEvent::ctrlBreak(m));
        return;
    }
    if (code >= kPrivateFirst && code <= kPrivateLast) {
        emit(KeyEvent::uncoded(m));
        return;
    }
    if (code > 0x10FFFF) return;  // no key at all

    std::uint8_t lowerAscii = code < 0x80 ? static_cast<std::uint8_t>(code) : 0;
    if (lowerAscii >= 'A' && lowerAscii <= 'Z') lowerAscii = static_cast<std::uint8_t>(lowerAscii + 32);
    std::uint8_t keyScan = scanCodeOfChar(lowerAscii);
    if (alt) {
        altKey(keyScan, m);
        return;
    }
    if (ctrl) {
        if (code >= '@' && code <= 0x7E && code != '`' && !(code >= '0' && code <= '9'))
            emit(KeyEvent::character(static_cast<std::uint8_t>(code & 0x1F), keyScan, m));
        else if (code == ' ')
            emit(KeyEvent::character(0, 57, m));
        else
            emit(KeyEvent::uncoded(m));  // Ctrl+1, Ctrl+ö: the PC has no code for them
        return;
    }
    if (p.fields >= 3 && p.get(2, 0) >= 0) {
        bool typed = false;
        for (int i = 0; i < Params::kSubs; ++i)
            if (int t = p.get(2, i); t >= 0) {
                if (t < 0x20 || t == 0x7F) continue;
                codePoint(static_cast<char32_t>(t), m, keyScan);
                typed = true;
            }
        if (!typed) emit(KeyEvent::uncoded(m));
        return;
    }
    // No text reported: derive it from the key and the shift state.
    char32_t text = static_cast<char32_t>(code);
    if (shift && p.get(0, 1) > 0) {
        text = static_cast<char32_t>(p.get(0, 1));
    } else if (shift != static_cast<bool>(m & mods::capsLock)) {
        text = capital(text);
    }
    codePoint(text, m, keyScan);
}

}  // namespace vorskala
