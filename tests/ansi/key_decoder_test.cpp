// The key decoder: bytes of every terminal family and of the keyboard
// protocol in, the PC key events the console expects out.
#include "console/ansi/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "harness/malformed_utf8.h"
#include "harness/param_names.h"

namespace vorskala {
namespace {

// Checks the key decoder by turning events into short lines of text and comparing lists of them,
// so that a failure prints both sides readably. The table tests give each byte string to a fresh
// decoder: feed, then timePassed if asked for, then next until nothing is left. The expected
// events are built by the small helpers and go through the same describe, so the two sides cannot
// differ in format. The later tests keep one decoder over several feeds, to check what it holds
// between reads. A field that describe leaves out for some kind is not compared.
std::string describe(const DecodedInput& d) {
    char buf[80];
    switch (d.kind) {
        case DecodedInput::Kind::keyboardFlags: return "flags " + std::to_string(d.flags);
        case DecodedInput::Kind::attributes: return "attributes";
        case DecodedInput::Kind::identity: return "identity " + std::to_string(d.flags) + " " + std::to_string(d.version);
        // A key leaves the switch and is described below by its own kind; the replies of a
        // terminal have returned by then, so the key field is read just for inputs that are keys.
        case DecodedInput::Kind::key: break;
    }
    const KeyEvent& k = d.key;
    switch (k.kind) {
        case KeyEvent::Kind::character:
            // The width of four includes the 0x: modifiers of 4 print as 0x04, while zero gets no
            // prefix and prints as 0000. Plain a therefore reads "char 97 scan 30 mods 0000".
            std::snprintf(buf, sizeof buf, "char %u scan %u mods %#04x", k.ch, k.scan, k.mods);
            break;
        // The scan code stands for the whole key here. The character is left out, so a special
        // event with an unexpected character would still compare equal.
        case KeyEvent::Kind::special: std::snprintf(buf, sizeof buf, "special %u mods %#04x", k.scan, k.mods); break;
        case KeyEvent::Kind::uncoded: std::snprintf(buf, sizeof buf, "uncoded mods %#04x", k.mods); break;
        case KeyEvent::Kind::modifier: std::snprintf(buf, sizeof buf, "modifier %#04x", k.mods); break;
        case KeyEvent::Kind::closed: return "closed";
    }
    return buf;
}

// Empties the decoder's queue, oldest event first. Bytes of an unfinished sequence are not events
// yet: they stay in the decoder and can still be completed by a later feed, which the tests of
// split input rely on.
std::vector<std::string> drain(KeyDecoder& d) {
    std::vector<std::string> out;
    while (auto e = d.next()) out.push_back(describe(*e));
    return out;
}

// A new decoder for each call keeps one case from leaking state into the next. Without
// thenTimePasses an unfinished tail gives no event: a lone "\x1b" decodes to an empty list, and
// with it to the Esc key. The events completed earlier are still queued when the time passes, so
// both come out in one list.
std::vector<std::string> decode(std::string_view bytes, bool thenTimePasses = false) {
    KeyDecoder d;
    d.feed(bytes);
    if (thenTimePasses) d.timePassed();
    return drain(d);
}

// The last zero fills the flags, which describe does not print for a key.
std::string key(const KeyEvent& k) { return describe({DecodedInput::Kind::key, k, 0}); }
// Takes the code page character and the PC scan code: capital D is ch('D', 32, kShift). Characters
// typed without a known key position, such as the umlauts, have scan code 0 in the tables.
std::string ch(std::uint8_t c, std::uint8_t scanCode, std::uint8_t m = 0) {
    return key(KeyEvent::character(c, scanCode, m));
}
std::string sp(std::uint8_t scanCode, std::uint8_t m = 0) { return key(KeyEvent::special(scanCode, m)); }
std::string mod(std::uint8_t m) { return key(KeyEvent::modifier(m)); }
// A press without a PC code. Its modifiers are all that can be checked, so the euro sign and an
// emoji give the same text.
std::string unc(std::uint8_t m = 0) { return key(KeyEvent::uncoded(m)); }

// These are the modifiers of the PC event, not the numbers in the byte strings. A sequence carries
// one plus the sum of the terminal's bits: in "\x1b[100;67u" the 67 is 1 + 2 for Alt + 64 for Caps
// Lock, expected as kAlt | kCaps.
constexpr std::uint8_t kShift = mods::shift, kCtrl = mods::ctrl, kAlt = mods::alt, kNum = mods::numLock,
                       kCaps = mods::capsLock;

struct Case {
    const char* name;
    // A hex escape in a literal takes in every hex digit after it, so "\x1b" followed by d or 5
    // must be written as two adjacent literals. A literal is also cut at its first NUL byte; a
    // case with one needs a std::string of explicit length.
    std::string bytes;
    // In order of arrival, with nothing left out. An empty list is a real expectation: the bytes,
    // such as a key release, must give no event at all.
    std::vector<std::string> want;
};

// GoogleTest finds this by the namespace of Case, so it has to stay beside the type. Without it a
// failing parameter would be printed as a dump of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own; every table below instantiates it, and the Case parameter brings all
// that differs.
class Decodes : public ::testing::TestWithParam<Case> {};

// No time passes here, so the bytes of a case must be complete by themselves. An input that is
// settled by the timeout belongs in the LoneEsc table instead.
TEST_P(Decodes, IntoPcKeys) {
    const Case& c = GetParam();
    EXPECT_EQ(decode(c.bytes), c.want) << c.name;
}

// Typed text and the control keys, in any terminal.
INSTANTIATE_TEST_SUITE_P(Text, Decodes, ::testing::Values(
    Case{"letter", "a", {ch('a', 30)}},
    Case{"capital letter", "D", {ch('D', 32, kShift)}},
    Case{"digit and blank", "1 ", {ch('1', 2), ch(' ', 57)}},
    Case{"o umlaut", "ö", {ch(0x94, 0)}},
    Case{"capital A umlaut", "Ä", {ch(0x8E, 0)}},
    Case{"full block", "█", {ch(0xDB, 0)}},
    Case{"CR is Enter", "\r", {ch(13, 28)}},
    Case{"LF is Enter", "\n", {ch(13, 28)}},
    Case{"CR LF is one Enter", "\r\n", {ch(13, 28)}},
    Case{"two CRs are two Enters", "\r\r", {ch(13, 28), ch(13, 28)}},
    Case{"DEL is Backspace", "\x7f", {ch(8, 14)}},
    Case{"^H is Backspace", "\x08", {ch(8, 14)}},
    Case{"Tab", "\t", {ch(9, 15)}},
    Case{"Ctrl+C", "\x03", {ch(3, 46, kCtrl)}},
    Case{"Ctrl+U", "\x15", {ch(21, 22, kCtrl)}},
    Case{"Ctrl+E", "\x05", {ch(5, 18, kCtrl)}}
), test::PrintedName{});

// Cursor and editing keys of xterm and VTE (normal and application modes).
INSTANTIATE_TEST_SUITE_P(Xterm, Decodes, ::testing::Values(
    Case{"Up", "\x1b[A", {sp(scan::up)}},
    Case{"Down", "\x1b[B", {sp(scan::down)}},
    Case{"Right", "\x1b[C", {sp(scan::right)}},
    Case{"Left", "\x1b[D", {sp(scan::left)}},
    Case{"application Up", "\x1bOA", {sp(scan::up)}},
    Case{"Home", "\x1b[H", {sp(scan::home)}},
    Case{"End", "\x1b[F", {sp(scan::end)}},
    Case{"application End", "\x1bOF", {sp(scan::end)}},
    Case{"Insert", "\x1b[2~", {sp(scan::ins)}},
    Case{"Delete", "\x1b[3~", {sp(scan::del)}},
    Case{"PgUp", "\x1b[5~", {sp(scan::pgUp)}},
    Case{"PgDn", "\x1b[6~", {sp(scan::pgDn)}},
    Case{"Ctrl+Left", "\x1b[1;5D", {sp(scan::ctrlLeft, kCtrl)}},
    Case{"Ctrl+Right", "\x1b[1;5C", {sp(scan::ctrlRight, kCtrl)}},
    Case{"Ctrl+End", "\x1b[1;5F", {sp(scan::ctrlEnd, kCtrl)}},
    Case{"Ctrl+Home", "\x1b[1;5H", {sp(scan::ctrlHome, kCtrl)}},
    Case{"Shift+Up", "\x1b[1;2A", {sp(scan::up, kShift)}},
    Case{"Alt+Up", "\x1b[1;3A", {sp(152, kAlt)}},
    Case{"Ctrl+Delete", "\x1b[3;5~", {sp(147, kCtrl)}},
    Case{"Shift+Tab", "\x1b[Z", {sp(15, kShift)}},
    Case{"F1", "\x1bOP", {sp(scan::f1)}},
    Case{"F4", "\x1bOS", {sp(62)}},
    Case{"Ctrl+F1", "\x1b[1;5P", {sp(94, kCtrl)}},
    Case{"Ctrl+F3 (not a cursor report)", "\x1b[1;5R", {sp(96, kCtrl)}},
    Case{"F5", "\x1b[15~", {sp(63)}},
    Case{"F10", "\x1b[21~", {sp(68)}},
    Case{"F12", "\x1b[24~", {sp(134)}},
    Case{"Shift+F12", "\x1b[24;2~", {sp(136, kShift)}},
    Case{"keypad Enter", "\x1bOM", {ch(13, 28)}},
    Case{"keypad digit", "\x1bOq", {ch('1', 2)}},
    Case{"modifyOtherKeys Ctrl+C", "\x1b[27;5;99~", {ch(3, 46, kCtrl)}}
), test::PrintedName{});

// The other families: tmux and the Linux console number Home and End, rxvt
// marks modifiers in the final byte, the Linux console has its own F1-F5.
INSTANTIATE_TEST_SUITE_P(OtherTerminals, Decodes, ::testing::Values(
    Case{"tmux Home", "\x1b[1~", {sp(scan::home)}},
    Case{"tmux End", "\x1b[4~", {sp(scan::end)}},
    Case{"rxvt Home", "\x1b[7~", {sp(scan::home)}},
    Case{"rxvt End", "\x1b[8~", {sp(scan::end)}},
    Case{"rxvt F1", "\x1b[11~", {sp(scan::f1)}},
    Case{"rxvt Ctrl+Left", "\x1bOd", {sp(scan::ctrlLeft, kCtrl)}},
    Case{"rxvt Ctrl+Right", "\x1bOc", {sp(scan::ctrlRight, kCtrl)}},
    Case{"rxvt Ctrl+End", "\x1b[8^", {sp(scan::ctrlEnd, kCtrl)}},
    Case{"rxvt Shift+Insert", "\x1b[2$", {sp(scan::ins, kShift)}},
    Case{"rxvt Shift+Up", "\x1b[a", {sp(scan::up, kShift)}},
    Case{"Linux F1", "\x1b[[A", {sp(scan::f1)}},
    Case{"Linux F5", "\x1b[[E", {sp(63)}}
), test::PrintedName{});

// Alt as an Esc prefix: the PC reports Alt+letter as its scan code only.
INSTANTIATE_TEST_SUITE_P(AltPrefix, Decodes, ::testing::Values(
    Case{"Alt+d is the hot key", "\x1b" "d", {sp(scan::letterD, kAlt)}},
    Case{"Alt+Shift+D", "\x1b" "D", {sp(scan::letterD, kAlt | kShift)}},
    Case{"Ctrl+Alt+D", "\x1b\x04", {sp(scan::letterD, kAlt | kCtrl)}},
    Case{"Alt+Enter", "\x1b\r", {sp(28, kAlt)}},
    Case{"Alt+digit", "\x1b" "5", {sp(6, kAlt)}},
    Case{"Alt+key without a PC code", "\x1b.", {unc(kAlt)}},
    Case{"Alt+o umlaut", "\x1bö", {unc(kAlt)}},
    Case{"Alt+Ctrl+backslash is no Ctrl+Break", "\x1b\x1c", {unc(kAlt | kCtrl)}},
    Case{"Esc O then Enter is Alt+Shift+O, Enter", "\x1bO\r", {sp(24, kAlt | kShift), ch(13, 28)}},
    Case{"Esc Esc then a sequence", "\x1b\x1b[A", {ch(27, 1), sp(scan::up)}}
), test::PrintedName{});

// The progressive keyboard protocol's CSI ... u forms.
INSTANTIATE_TEST_SUITE_P(KeyboardProtocol, Decodes, ::testing::Values(
    Case{"Alt+D", "\x1b[100;3u", {sp(scan::letterD, kAlt)}},
    Case{"Alt+D with Caps Lock", "\x1b[100;67u", {sp(scan::letterD, kAlt | kCaps)}},
    Case{"Alt+D with Num Lock", "\x1b[100;131u", {sp(scan::letterD, kAlt | kNum)}},
    Case{"Alt+D with both locks", "\x1b[100;195u", {sp(scan::letterD, kAlt | kCaps | kNum)}},
    Case{"Alt+D release", "\x1b[100;3:3u", {}},
    Case{"Alt+D repeat", "\x1b[100;3:2u", {sp(scan::letterD, kAlt)}},
    Case{"left Shift alone", "\x1b[57441;2u", {mod(kShift)}},
    Case{"right Ctrl alone", "\x1b[57448;5u", {mod(kCtrl)}},
    Case{"left Alt alone", "\x1b[57443;3u", {mod(kAlt)}},
    Case{"Alt alone, mods not repeated", "\x1b[57443u", {mod(kAlt)}},
    Case{"Shift release", "\x1b[57441;1:3u", {}},
    Case{"Caps Lock key", "\x1b[57358;65u", {mod(kCaps)}},
    Case{"letter", "\x1b[97u", {ch('a', 30)}},
    Case{"letter with its text", "\x1b[97;;97u", {ch('a', 30)}},
    Case{"Shift+letter with its text", "\x1b[97;2;65u", {ch('A', 30, kShift)}},
    Case{"Shift+letter without text", "\x1b[97;2u", {ch('A', 30, kShift)}},
    Case{"Caps Lock letter without text", "\x1b[97;65u", {ch('A', 30, kCaps)}},
    Case{"shifted key from the alternate", "\x1b[49:33;2u", {ch('!', 2, kShift)}},
    Case{"o umlaut", "\x1b[246;;246u", {ch(0x94, 0)}},
    Case{"Shift+o umlaut", "\x1b[246;2;214u", {ch(0x99, 0, kShift)}},
    // Without the text, Shift or Caps Lock gives the capital of every letter
    // the code page has in both cases; the others stay as they are.
    Case{"Shift+a umlaut without text", "\x1b[228;2u", {ch(0x8E, 0, kShift)}},
    Case{"Shift+o umlaut without text", "\x1b[246;2u", {ch(0x99, 0, kShift)}},
    Case{"Shift+a ring without text", "\x1b[229;2u", {ch(0x8F, 0, kShift)}},
    Case{"Shift+u umlaut without text", "\x1b[252;2u", {ch(0x9A, 0, kShift)}},
    Case{"Shift+e acute without text", "\x1b[233;2u", {ch(0x90, 0, kShift)}},
    Case{"Shift+c cedilla without text", "\x1b[231;2u", {ch(0x80, 0, kShift)}},
    Case{"Shift+ae without text", "\x1b[230;2u", {ch(0x92, 0, kShift)}},
    Case{"Shift+n tilde without text", "\x1b[241;2u", {ch(0xA5, 0, kShift)}},
    Case{"Shift+sigma without text", "\x1b[963;2u", {ch(0xE4, 0, kShift)}},
    Case{"Shift+phi without text", "\x1b[966;2u", {ch(0xE8, 0, kShift)}},
    Case{"Caps Lock a umlaut without text", "\x1b[228;65u", {ch(0x8E, 0, kCaps)}},
    Case{"Caps Lock and Shift a umlaut without text", "\x1b[228;66u", {ch(0x84, 0, kCaps | kShift)}},
    Case{"Shift+a acute without text (no capital)", "\x1b[225;2u", {ch(0xA0, 0, kShift)}},
    Case{"Shift+y umlaut without text (no capital)", "\x1b[255;2u", {ch(0x98, 0, kShift)}},
    Case{"Shift+sharp s without text (no capital)", "\x1b[223;2u", {ch(0xE1, 0, kShift)}},
    Case{"Shift+alpha without text (no capital)", "\x1b[945;2u", {ch(0xE0, 0, kShift)}},
    Case{"Shift+division sign without text", "\x1b[247;2u", {ch(0xF6, 0, kShift)}},
    Case{"Ctrl+C", "\x1b[99;5u", {ch(3, 46, kCtrl)}},
    Case{"Ctrl+C with Num Lock", "\x1b[99;133u", {ch(3, 46, kCtrl | kNum)}},
    Case{"Enter", "\x1b[13u", {ch(13, 28)}},
    Case{"Backspace", "\x1b[127u", {ch(8, 14)}},
    Case{"Esc", "\x1b[27u", {ch(27, 1)}},
    Case{"Tab", "\x1b[9u", {ch(9, 15)}},
    Case{"Left with Num Lock", "\x1b[1;129D", {sp(scan::left, kNum)}},
    Case{"Delete", "\x1b[3~", {sp(scan::del)}},
    Case{"F3", "\x1b[13~", {sp(61)}},
    Case{"keypad 1 with Num Lock", "\x1b[57400;129u", {ch('1', 2, kNum)}},
    Case{"keypad 1 without Num Lock", "\x1b[57400u", {sp(scan::end)}},
    Case{"keypad Enter", "\x1b[57414u", {ch(13, 28)}},
    Case{"keypad Left", "\x1b[57417u", {sp(scan::left)}},
    Case{"Ctrl+Pause is Ctrl+Break", "\x1b[57362;5u", {key(KeyEvent::ctrlBreak())}},
    Case{"Ctrl+Shift+Pause is Ctrl+Break", "\x1b[57362;6u", {sp(scan::ctrlBreak, kCtrl | kShift)}},
    Case{"flags reply", "\x1b[?25u", {"flags 25"}},
    Case{"attributes reply", "\x1b[?62;22c", {"attributes"}},
    Case{"secondary attributes reply", "\x1b[>1;4000;0c", {"identity 1 4000"}},
    Case{"xterm's identity", "\x1b[>41;379;0c", {"identity 41 379"}},
    Case{"tmux's identity", "\x1b[>84;0;0c", {"identity 84 0"}},
    Case{"an identity without numbers", "\x1b[>c", {"identity 0 0"}},
    Case{"an identity of too many fields", "\x1b[>41;379;0;1;2c", {}}
), test::PrintedName{});

// Presses the PC has no code for: each is one event, which ends a pause and
// is refused at a prompt, and none is typed as some other key.
INSTANTIATE_TEST_SUITE_P(NoPcCode, Decodes, ::testing::Values(
    Case{"euro sign", "€", {unc()}},
    Case{"emoji", "\xf0\x9f\x98\x80", {unc()}},
    Case{"pasted CJK letters", "\xe4\xb8\xad\xe6\x96\x87", {unc(), unc()}},
    Case{"C1 control as UTF-8", "\xc2\x85", {unc()}},
    Case{"text CP437 lacks (protocol)", "\x1b[8364;;8364u", {unc()}},
    Case{"Alt+o umlaut (protocol)", "\x1b[246;3u", {unc(kAlt)}},
    Case{"Alt+comma (protocol)", "\x1b[44;3u", {unc(kAlt)}},
    Case{"Ctrl+o umlaut (protocol)", "\x1b[246;5u", {unc(kCtrl)}},
    Case{"Ctrl+1 (protocol)", "\x1b[49;5u", {unc(kCtrl)}},
    Case{"F13 (protocol)", "\x1b[57376u", {unc()}},
    Case{"Shift+F35 (protocol)", "\x1b[57398;2u", {unc(kShift)}},
    Case{"Menu (protocol)", "\x1b[57363u", {unc()}},
    Case{"Pause (protocol)", "\x1b[57362u", {unc()}},
    Case{"Print Screen (protocol)", "\x1b[57361u", {unc()}},
    Case{"media key (protocol)", "\x1b[57428u", {unc()}},
    Case{"keypad 5 without Num Lock (protocol)", "\x1b[57404u", {unc()}},
    Case{"keypad Begin (protocol)", "\x1b[57427u", {unc()}},
    Case{"keypad 5 without Num Lock (xterm)", "\x1b[E", {unc()}},
    Case{"Ctrl+keypad 5 (xterm)", "\x1b[1;5E", {unc(kCtrl)}},
    Case{"keypad 5, application mode", "\x1bOE", {unc()}},
    Case{"keypad 5 without Num Lock (Linux console)", "\x1b[G", {unc()}},
    Case{"unknown CSI 25~", "\x1b[25~", {unc()}},
    Case{"unknown CSI 29~", "\x1b[29~", {unc()}},
    Case{"unknown CSI 34;2~", "\x1b[34;2~", {unc(kShift)}},
    Case{"unknown rxvt Ctrl key", "\x1b[25^", {unc(kCtrl)}},
    Case{"unknown application key", "\x1bOX", {unc()}}
), test::PrintedName{});

// What is not a key is dropped without disturbing what follows; broken text
// is what a key of a misconfigured terminal sends, so it is a press too.
INSTANTIATE_TEST_SUITE_P(BadInput, Decodes, ::testing::Values(
    Case{"unknown sequence", "\x1b[99X" "a", {ch('a', 30)}},
    Case{"cursor report", "\x1b[12;40R" "a", {ch('a', 30)}},
    Case{"paste markers", "\x1b[200~a\x1b[201~", {ch('a', 30)}},
    Case{"sequence broken by text", "\x1b[1;\xc3\xb6", {ch(0x94, 0)}},
    Case{"overlong parameters", "\x1b[" + std::string(1000, '1') + "A" + "b", {ch('b', 48)}},
    Case{"too many fields", "\x1b[1;2;3;4;5u" "a", {ch('a', 30)}},
    Case{"huge number", "\x1b[99999999999u" "a", {ch('a', 30)}}
), test::PrintedName{});

// Broken UTF-8, from the table every decoder shares: each malformed
// character is one press without a PC code, and what follows is typed.
class DecodesMalformed : public ::testing::TestWithParam<test::MalformedUtf8> {};

// The expected presses are worked out from the table's reading, one for each character in it. They
// carry no modifiers, which suits characters typed without Shift: a capital such as D is decoded
// with kShift and would not match.
TEST_P(DecodesMalformed, IntoOnePressEach) {
    const test::MalformedUtf8& m = GetParam();
    std::vector<std::string> want;
    for (char32_t c : m.reading) {
        auto code = unicodeToCp437(c);
        // The replacement character stands for a malformed one, and a valid character may be
        // missing from the code page; both are presses without a PC code. The test for a missing
        // code also guards the dereference of code in the other branch.
        want.push_back(c == U'\uFFFD' || !code ? unc() : ch(*code, scanCodeOfChar(*code)));
    }
    // Time must pass, or a row ending in the middle of a character would lack its last press: a
    // lone "\xc3" gives nothing until then.
    EXPECT_EQ(decode(m.bytes, true), want);
}

// The rows come from the shared table, so one added there is tested here as well.
INSTANTIATE_TEST_SUITE_P(Utf8, DecodesMalformed, ::testing::ValuesIn(test::kMalformedUtf8), test::PrintedName{});

TEST(KeyDecoder, TypedUmlautEqualsTheGameText) {
    auto keys = decode("dös");
    // Stops the test on a wrong count, since the next line would otherwise read past the end of
    // the list. The umlaut is two bytes but must count as one key.
    ASSERT_EQ(keys.size(), 3u);
    // The game text has one code page byte per letter, so index 1 is the umlaut, 0x94, the same
    // value that typing it gives.
    EXPECT_EQ(keys[1], ch(static_cast<std::uint8_t>("dös"_cp[1]), 0));
}

// The bytes must end in something unfinished, because the test requires the decoder to be waiting
// after it has given out the events of before.
struct TimeoutCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> before;  // decoded before the time passes
    std::vector<std::string> after;   // decoded once it has
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class LoneEsc : public ::testing::TestWithParam<TimeoutCase> {};

// The order matters: draining first separates what was certain at once from what the timeout
// decided. For "ab\x1b" the letters come out immediately, and Esc follows after timePassed.
TEST_P(LoneEsc, IsToldFromASequenceByTheTimeout) {
    const TimeoutCase& c = GetParam();
    KeyDecoder d;
    d.feed(c.bytes);
    EXPECT_EQ(drain(d), c.before);
    EXPECT_TRUE(d.waiting());
    d.timePassed();
    EXPECT_EQ(drain(d), c.after);
    EXPECT_FALSE(d.waiting());
    // A leftover would change this letter: a kept Esc would make it an Alt press, and a kept
    // "\x1b[1;5" would take it as the final byte of the sequence.
    d.feed("a");
    EXPECT_EQ(drain(d), std::vector<std::string>{ch('a', 30)}) << "the decoder is back at text";
}

// A second Esc settles the first, so one press is in before and one in after. A bare "\x1b[" can
// still be Alt+[ and counts as a press, while "\x1b[1;5" already has parameters and gives nothing.
INSTANTIATE_TEST_SUITE_P(All, LoneEsc, ::testing::Values(
    TimeoutCase{"Esc alone", "\x1b", {}, {ch(27, 1)}},
    TimeoutCase{"text then Esc", "ab\x1b", {ch('a', 30), ch('b', 48)}, {ch(27, 1)}},
    TimeoutCase{"two Esc presses", "\x1b\x1b", {ch(27, 1)}, {ch(27, 1)}},
    TimeoutCase{"Alt+Shift+O", "\x1bO", {}, {sp(24, kAlt | kShift)}},
    TimeoutCase{"unfinished sequence is dropped", "\x1b[1;5", {}, {}},
    TimeoutCase{"Alt+[ has no PC code", "\x1b[", {}, {unc(kAlt)}},
    TimeoutCase{"a character cut short", "\xc3", {}, {unc()}}
), test::PrintedName{});

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder d;
    for (std::string_view part : {"\x1b", "[", "1;", "5", "D"}) {
        // Checked ahead of each part, so that no beginning of the sequence is given out as a key
        // of its own. No time passes between the parts; a timeout after the first would turn it
        // into Esc.
        EXPECT_TRUE(drain(d).empty());
        d.feed(part);
    }
    EXPECT_EQ(drain(d), std::vector<std::string>{sp(scan::ctrlLeft, kCtrl)});
    // The same for a character split between its two bytes, on the same decoder, which also shows
    // that the finished sequence left nothing behind. A half character counts as waiting too, so
    // the timeout can end it.
    d.feed("\xc3");
    EXPECT_TRUE(d.waiting());
    d.feed("\xb6");
    EXPECT_EQ(drain(d), std::vector<std::string>{ch(0x94, 0)});
}

TEST(KeyDecoder, AFloodOfBytesStaysBounded) {
    // Ten megabytes of noise (a paste, a cat of a binary) fed as the terminal
    // reads it: the decoder never holds more than one read's worth of events
    // and leaves a sane state behind.
    std::mt19937 gen(7);
    // One buffer, refilled each round. The generator has a fixed seed and a standardised sequence,
    // so a failure comes back on the next run.
    std::string chunk(4096, '\0');
    KeyDecoder d;
    std::size_t events = 0;
    // 2560 rounds of 4096 bytes are 10,485,760 bytes.
    for (int i = 0; i < 10 * 256; ++i) {
        for (char& b : chunk) {
            unsigned r = gen();
            // Bits 8 and 9 choose Esc in about a quarter of the bytes, independently of the low
            // byte used otherwise: 0x441 gives Esc, 0x141 gives the letter A. Evenly spread bytes
            // would start far fewer sequences.
            b = static_cast<char>((r & 0x300) == 0 ? 0x1b : r & 0xFF);
        }
        d.feed(chunk);
        // The bound depends on the loop below emptying the queue every round; otherwise events of
        // earlier rounds would add up.
        EXPECT_LE(d.size(), chunk.size());
        while (auto e = d.next()) {
            ++events;
            // Noise can happen to spell a terminal's reply, which has no key to look at.
            if (e->kind == DecodedInput::Kind::key) {
                ASSERT_NE(e->key.kind, KeyEvent::Kind::closed);
            }
        }
    }
    // Keeps the test from passing when the decoder gives out nothing, since the checks inside the
    // loop would then not run.
    EXPECT_GT(events, 0u);
    // The noise may stop inside a sequence or a character. Ending it and discarding the result
    // keeps it away from the next text, where a leftover Esc would turn the o into Alt+o.
    d.timePassed();
    drain(d);
    d.feed("ok");
    // The extra parentheses are needed because the comma between the two list elements would
    // otherwise split the macro's arguments.
    EXPECT_EQ(drain(d), (std::vector<std::string>{ch('o', 24), ch('k', 37)}));
}

}  // namespace
}  // namespace vorskala
