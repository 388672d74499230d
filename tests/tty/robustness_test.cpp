// Bad input that must cost nothing: a paste that has already arrived is
// taken in one go, not one frame per key, and the control strings a terminal
// may send (OSC, DCS, APC, PM, SOS) never turn into typed text.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "console/ansi/key_decoder.h"

namespace vorskala {
namespace {


TEST(PasteAtAPrompt, KeysThatHaveArrivedAreTakenWithoutAFrameEach) {
    // Each frame compares all 2000 cells; one per pasted key made a 10 MB
    // paste take some 40 seconds of CPU before the game answered again.
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    RecordedSpeaker speaker;
    Console console{terminal, clock, speaker};
    const std::string pattern = "abcdefghij";
    std::string pasted;
    for (int i = 0; i < 1000; ++i) pasted += pattern;
    // The paste comes in while the prompt waits.
    const Nanos arrives = 1'000'000'000;
    for (char c : pasted) terminal.push(KeyEvent::character(static_cast<std::uint8_t>(c)), arrives);
    terminal.push(KeyEvent::character(ctl::enter, 28), arrives);

    EXPECT_EQ(console.readLine(": "), pasted.substr(0, 255));
    EXPECT_LE(terminal.presents(), 3) << "frames for a paste that was all there at once";
}

// The keys decoded, as text: characters as themselves, other keys as <scan>.
std::string keys(KeyDecoder& d) {
    std::string out;
    while (auto e = d.next()) {
        if (e->kind != DecodedInput::Kind::key) continue;
        if (e->key.kind == KeyEvent::Kind::character) out += static_cast<char>(e->key.ch);
        else out += "<" + std::to_string(e->key.scan) + ">";
    }
    return out;
}

TEST(ControlStrings, AreDroppedWhole) {
    struct Case {
        const char* name;
        std::string_view bytes;
    } cases[] = {
        {"OSC ended by BEL", "\x1b]0;title\x07"},
        {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
        {"OSC 8 hyperlink", "\x1b]8;;http://x.invalid/\x1b\\"},
        {"DCS", "\x1bP1$r0m\x1b\\"},
        {"APC", "\x1b_Gi=1;OK\x1b\\"},
        {"PM", "\x1b^private\x1b\\"},
        {"SOS", "\x1bXstring\x1b\\"},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        d.feed("a");
        d.feed(c.bytes);
        d.feed("b");
        EXPECT_EQ(keys(d), "ab") << c.name;
        EXPECT_FALSE(d.waiting()) << c.name;
    }
    // A string that never ends is given up on silence, like a lone Esc, so
    // the keys typed after it are not swallowed.
    KeyDecoder d;
    d.feed("\x1b]0;no end");
    EXPECT_EQ(keys(d), "");
    EXPECT_TRUE(d.waiting());
    d.timePassed();
    d.feed("ok");
    EXPECT_EQ(keys(d), "ok");
}

}  // namespace
}  // namespace vorskala
