/*
 * Runs a console on a scripted terminal and a virtual clock, then checks the returned text, the
 * screen rows, the cursor, the beeps and the time that passed. Input and console share one thread,
 * so a test queues its time-stamped keys first and then makes the call that consumes them. A
 * blocking call moves the virtual clock forward instead of really waiting, so a 1000-second wait
 * costs nothing. The clock, screen, key queue and beep count carry over from one call to the next
 * within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ansi/key_decoder.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/scripted/scripted.h"

namespace vorskala {
namespace {

KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c, scanCodeOfChar(c)); }
// Such a key has no character of its own; pollKey returns it as two bytes, 0 and the scan code.
KeyEvent sp(std::uint8_t scanCode) { return KeyEvent::special(scanCode); }

std::vector<KeyEvent> typed(std::string_view text) {
    std::vector<KeyEvent> keys;
    for (char c : text) keys.push_back(ch(static_cast<std::uint8_t>(c)));
    return keys;
}

// A console on the scripted backends, driven from the test's own thread.
class ConsoleTest : public ::testing::Test {
protected:
    // Declaration order matters: the terminal is built from the clock, and the console from all
    // three, so they must be constructed before it and destroyed after it.
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    RecordedSpeaker speaker;
    Console console{terminal, clock, speaker};

    // The time is absolute on the virtual clock, not a delay from now; a test whose clock has
    // already moved adds seconds() itself. All keys of one call get the same stamp and keep their
    // order.
    void keysAt(double seconds, const std::vector<KeyEvent>& keys) {
        for (const KeyEvent& k : keys) terminal.push(k, static_cast<Nanos>(seconds * 1e9));
    }
    // Stamps the keys with the current time, so they are already due when the next console call
    // looks for input.
    void keys(const std::vector<KeyEvent>& k) { keysAt(static_cast<double>(clock.now()) / 1e9, k); }
    void line(std::string_view text) {
        keys(typed(text));
        keys({ch(ctl::enter)});
    }
    // Rows count from 1. Trailing blanks are cut, so an untouched row compares equal to "", and
    // blanks typed at the end of a line cannot be seen through this helper.
    std::string row(int r) {
        std::string t = console.screen().rowText(r);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
    double seconds() const { return static_cast<double>(clock.now()) / 1e9; }
};

struct EditCase {
    const char* name;
    // Without the final Enter, which the loop appends.
    std::vector<KeyEvent> keys;
    std::string result;
};

// Takes the left side by value, so a chain of typed text and special keys builds up one sequence
// from left to right.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ConsoleTest, LineEditorKeys) {
    // The prompt is empty and each line starts at column 1, so tab stops can be counted in the
    // text: "ab" gets six blanks to reach 8. In "word left" the hyphen separates words: from the
    // end of "ab cd-ef" the first jump lands on the e, the second on the c, and X goes in there.
    const EditCase cases[] = {
        {"blanks kept", typed("  bar"), "  bar"},
        {"empty", {}, ""},
        {"overwrite", typed("abc") + std::vector{sp(scan::left), sp(scan::left)} + typed("X"), "aXc"},
        {"overwrite the last character", typed("baz") + std::vector{sp(scan::left)} + typed("r"), "bar"},
        {"insert with Ins", typed("abc") + std::vector{sp(scan::home), sp(scan::ins)} + typed("X"), "Xabc"},
        {"insert with Ctrl+R", typed("abc") + std::vector{ch(ctl::ctrlK), ch(ctl::ctrlR)} + typed("X"), "Xabc"},
        {"Ctrl+N to the end", typed("abc") + std::vector{ch(ctl::ctrlK), ch(ctl::ctrlN)} + typed("d"), "abcd"},
        {"backspace", typed("abc") + std::vector{ch(ctl::backspace)}, "ab"},
        {"backspace at 0 deletes under the cursor", typed("abc") + std::vector{sp(scan::home), ch(ctl::backspace)},
         "bc"},
        {"backspace on empty", {ch(ctl::backspace)}, ""},
        {"del", typed("abc") + std::vector{sp(scan::home), sp(scan::del)}, "bc"},
        {"del at end", typed("abc") + std::vector{sp(scan::del)}, "abc"},
        {"right at end types a blank", typed("ab") + std::vector{sp(scan::right)} + typed("c"), "ab c"},
        {"esc erases", typed("abc") + std::vector{ch(ctl::esc)}, ""},
        {"ctrl+u erases", typed("abc") + std::vector{ch(ctl::ctrlU)} + typed("d"), "d"},
        {"ctrl+end erases to the end", typed("abcdef") + std::vector{sp(scan::left), sp(scan::left), sp(scan::ctrlEnd)},
         "abcd"},
        {"ctrl+e erases to the end", typed("abcdef") + std::vector{sp(scan::home), ch(ctl::ctrlE)}, ""},
        {"tab to 8", typed("ab") + std::vector{ch(ctl::tab)} + typed("c"), "ab      c"},
        {"tab at 8 goes to 16", typed("12345678") + std::vector{ch(ctl::tab)} + typed("x"), "12345678        x"},
        {"word left", typed("ab cd-ef") + std::vector{sp(scan::ctrlLeft), sp(scan::ctrlLeft), sp(scan::ins)} + typed("X"),
         "ab Xcd-ef"},
        {"word right", typed("ab cd ef") + std::vector{sp(scan::home), ch(ctl::ctrlF), sp(scan::ins)} + typed("X"),
         "ab Xcd ef"},
        {"ctrl+b", typed("abc def") + std::vector{ch(ctl::ctrlB), sp(scan::ins)} + typed("X"), "abc Xdef"},
        {"up and pgdn ignored", typed("a") + std::vector{sp(scan::up), sp(scan::pgDn)} + typed("b"), "ab"},
        {"finnish letters", {ch(0x94), ch(0x84)}, "\x94\x84"},
    };
    for (const EditCase& c : cases) {
        // All cases run on one console, each line starting where the Enter before it left the
        // cursor.
        keys(c.keys + std::vector{ch(ctl::enter)});
        EXPECT_EQ(console.readLine(""), c.result) << c.name;
    }
}

TEST_F(ConsoleTest, LineLimitIs255WithABeepPerRefusedKey) {
    // 255 characters are taken; the 256th and 257th are refused with one beep each. Enter still
    // works on the full line.
    line(std::string(257, 'x'));
    // The prompt's two characters do not count towards the limit.
    EXPECT_EQ(console.readLine(": ").size(), 255u);
    EXPECT_EQ(terminal.beeps(), 2);
    keys(typed(std::string(255, 'y')) + std::vector{sp(scan::home), sp(scan::ins), ch('z'), ch(ctl::enter)});
    EXPECT_EQ(console.readLine(""), std::string(255, 'y'));  // inserting into a full line is refused too
}

TEST_F(ConsoleTest, EchoWrapsAndTheCursorFollows) {
    console.moveCursor(5, 1);
    line("abc");
    EXPECT_EQ(console.readLine(": "), "abc");
    EXPECT_EQ(row(5), ": abc");
    EXPECT_EQ(console.screen().row(), 6);  // after Enter: the start of the next row
    EXPECT_EQ(console.screen().col(), 1);

    console.moveCursor(24, 70);
    // The prompt takes columns 70 and 71, nine characters fill columns 72 to 80, and the other
    // eleven wrap. The wrap scrolls once and Enter scrolls again, which puts the two pieces on
    // rows 22 and 23.
    line(std::string(20, 'w'));
    console.readLine("> ");
    EXPECT_EQ(row(22), std::string(69, ' ') + "> " + std::string(9, 'w'));  // scrolled up twice
    EXPECT_EQ(row(23), std::string(11, 'w'));
    EXPECT_EQ(console.screen().row(), 24);

    console.moveCursor(10, 1);
    keys(typed("abcdef") + std::vector{ch(ctl::backspace), ch(ctl::backspace)});
    // Enter is pressed with the cursor on the d, not at the end; the d must stay on the screen.
    keys({sp(scan::left)});
    keys({ch(ctl::enter)});
    console.readLine("");
    EXPECT_EQ(row(10), "abcd");  // deleted characters are erased from the screen
}

TEST_F(ConsoleTest, CtrlCAndCtrlBreakEndTheProgramWithStatusZero) {
    // The second pass reuses the console after readLine has thrown, so the exception must leave it
    // fit for another prompt.
    for (const KeyEvent& interrupt : {ch(ctl::ctrlC), KeyEvent::ctrlBreak()}) {
        keys(typed("ab") + std::vector{interrupt});
        try {
            console.readLine(": ");
            FAIL() << "readLine returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
    }
}

TEST_F(ConsoleTest, ReadNumberRedoesBadInput) {
    line("abc");
    line("40000");
    line("13.5");
    // One call consumes all three queued lines, asking again after each bad one. 13.5 is rounded
    // to 14, not cut to 13.
    EXPECT_EQ(console.readNumber(":"), 14);
    EXPECT_EQ(row(1), ":? abc");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), ":? 40000");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(6), "Overflow");
    EXPECT_EQ(row(7), "Redo from start");
    EXPECT_EQ(row(8), ":? 13.5");
    // An empty line is accepted as 0 and does not ask again.
    line("");
    EXPECT_EQ(console.readNumber(""), 0);
}

TEST_F(ConsoleTest, PauseLengthsInTicks) {
    struct Case {
        int seconds;
        int ticks;
    } cases[] = {{1, 18}, {2, 36}, {3, 55}, {4, 73}, {5, 91}, {9, 164}, {20, 364}};
    for (const Case& c : cases) {
        Nanos start = clock.now();
        console.sleepSeconds(c.seconds);
        EXPECT_EQ(clock.now() - start, ticksToNanos(c.ticks)) << c.seconds;
    }
}

TEST_F(ConsoleTest, AKeyCutsAPauseAndStaysInTheBuffer) {
    keysAt(2.0, {ch('k')});
    // The pause ends at the key's own time stamp; uncut it would last 164 ticks.
    console.sleepSeconds(9);
    EXPECT_DOUBLE_EQ(seconds(), 2.0);
    EXPECT_EQ(console.pollKey(), "k");
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ConsoleTest, KeysTypedBeforeAPauseDoNotCutIt) {
    keys({ch('x')});
    console.sleepSeconds(4);
    // 73 ticks is the full length of a 4-second pause.
    EXPECT_EQ(clock.now(), ticksToNanos(73));
    EXPECT_EQ(console.pollKey(), "x");
}

TEST_F(ConsoleTest, AModifierAloneEndsAPauseAndLeavesNothing) {
    keysAt(1.0, {KeyEvent::modifier(mods::shift)});
    console.sleepSeconds(9);
    EXPECT_DOUBLE_EQ(seconds(), 1.0);
    EXPECT_EQ(console.pollKey(), "");
}

// The presses that have no PC key code, as the terminal's bytes decode them:
// each one cuts a pause, and the pollKey after the pause takes it and reads "".
TEST_F(ConsoleTest, APressWithoutAPcCodeCutsAPause) {
    const std::string_view presses[] = {
        "\xe2\x82\xac",      // a euro sign
        "\xf0\x9f\x98\x80",  // an emoji
        "\xe4\xb8\xad",      // a pasted CJK letter
        "\x1b\xc3\xb6",      // Alt+ö
        "\x1b[57376u",       // F13 under the keyboard protocol
        "\x1b[57363u",       // Menu
        "\x1b[57362u",       // Pause
        "\x1b[E",            // keypad 5 with Num Lock off
        "\x1b[25~",          // CSI n ~ numbers without a PC key
        "\x1b[29~",
    };
    for (std::string_view bytes : presses) {
        // A fresh decoder for each case, so no state passes from one sequence to the next.
        KeyDecoder decoder;
        decoder.feed(bytes);
        decoder.timePassed();
        // If the bytes gave no key event, this stays empty, the pause runs its full length and the
        // time check below fails.
        std::vector<KeyEvent> decoded;
        while (auto d = decoder.next())
            if (d->kind == DecodedInput::Kind::key) decoded.push_back(d->key);
        const double start = seconds();
        keysAt(start + 1.0, decoded);
        console.sleepSeconds(9);
        EXPECT_DOUBLE_EQ(seconds() - start, 1.0) << "the pause was not cut by " << bytes;
        EXPECT_EQ(console.pollKey(), "") << bytes;
        // pollKey returns "" both for an empty buffer and for a press without a code, so only the
        // count shows that the press was taken.
        EXPECT_EQ(console.bufferedKeys(), 0u) << bytes;
    }
}

TEST_F(ConsoleTest, APressWithoutAPcCodeIsRefusedAtAPromptAndReadsAsNothing) {
    keys(typed("ab") + std::vector{KeyEvent::uncoded(), KeyEvent::uncoded(mods::alt)} + typed("c") +
         std::vector{ch(ctl::enter)});
    EXPECT_EQ(console.readLine(": "), "abc");
    EXPECT_EQ(row(1), ": abc");
    EXPECT_EQ(terminal.beeps(), 2);
    // waitKey returns on it with nothing to show: the piano leaves, as on
    // every key it does not play.
    keysAt(seconds() + 3.0, {KeyEvent::uncoded(), ch('z')});
    // Both presses carry the same time stamp, so each waitKey must take exactly one.
    EXPECT_EQ(console.waitKey(), "");
    EXPECT_EQ(console.waitKey(), "z");
}

TEST_F(ConsoleTest, DelayIsNotCutByKeys) {
    // 0.05 seconds is about one tick, well inside the delay, which is given in ticks and not in
    // seconds.
    keysAt(0.05, {ch('k')});
    console.delay(3);
    EXPECT_EQ(clock.now(), ticksToNanos(3));
    EXPECT_EQ(console.pollKey(), "k");
}

TEST_F(ConsoleTest, ZeroSecondPauseWaitsForAKey) {
    keysAt(1000.0, {ch('q')});
    console.sleepSeconds(0);
    EXPECT_DOUBLE_EQ(seconds(), 1000.0);
}

TEST_F(ConsoleTest, PollKeyAndWaitKey) {
    EXPECT_EQ(console.pollKey(), "");
    keys({sp(scan::up), ch('a')});
    // The length is passed explicitly because the string starts with a zero byte; without it the
    // expected value would be empty.
    EXPECT_EQ(console.pollKey(), std::string("\0H", 2));  // code 0 and the scan code 72
    EXPECT_EQ(console.pollKey(), "a");
    keysAt(30.0, {ch('z')});
    EXPECT_EQ(console.waitKey(), "z");
    EXPECT_EQ(row(1), "");  // nothing echoed
}

TEST_F(ConsoleTest, EndProgramLeavesTheScreenAndStopsTheSound) {
    console.printLine("last words");
    // The end of the program is an exception, not a process exit, so the screen and the speaker
    // can still be examined afterwards.
    EXPECT_THROW(console.endProgram(), ProgramEnd);
    EXPECT_EQ(row(1), "last words");
    EXPECT_EQ(speaker.stops().size(), 1u);
}

TEST_F(ConsoleTest, ClosedInputEndsTheProgram) {
    keys({KeyEvent::closedInput()});
    EXPECT_THROW(console.readLine(": "), ProgramEnd);
}

TEST_F(ConsoleTest, KeyboardBufferIsBoundedAndLosesNothingThatWaits) {
    keys(typed(std::string(Console::kBufferLimit + 10, 'a')));
    console.pollEvents();
    EXPECT_EQ(console.bufferedKeys(), Console::kBufferLimit);
    EXPECT_EQ(terminal.pendingKeys(), 10u);  // the rest wait in the terminal
    // Reading makes room, so the ten keys left in the terminal must follow the buffered ones
    // without a gap.
    for (std::size_t i = 0; i < Console::kBufferLimit + 10; ++i) ASSERT_EQ(console.pollKey(), "a") << i;
    EXPECT_EQ(console.pollKey(), "");
    EXPECT_EQ(terminal.beeps(), 0);
}

TEST_F(ConsoleTest, AKeyArrivingDuringAPauseWithAFullBufferIsDroppedWithABeep) {
    keys(typed(std::string(Console::kBufferLimit, 'a')));
    // Moves the keys into the buffer before the pause starts, so that it is already full when the
    // b arrives.
    console.pollEvents();
    keysAt(1.0, {ch('b')});
    console.sleepSeconds(4);
    EXPECT_DOUBLE_EQ(seconds(), 1.0);  // the press still ends the pause
    EXPECT_EQ(console.bufferedKeys(), Console::kBufferLimit);
    EXPECT_EQ(terminal.beeps(), 1);
}

}  // namespace
}  // namespace vorskala
