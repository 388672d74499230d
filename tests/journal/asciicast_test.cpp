// Recordings: the asciicast lines as players read them, and a recorded
// session that a terminal emulator plays back to the game's last screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ansi/mini_vt.h"
#include "console/journal/asciicast.h"
#include "harness/replay.h"

namespace vorskala::test {
namespace {

struct CastEvent {
    double time;
    std::string bytes;
};

// Reads the lines the writer makes (JSON strings with the escapes it uses).
std::vector<CastEvent> parseCast(const std::string& cast, std::string* header) {
    std::istringstream in(cast);
    std::string line;
    std::getline(in, *header);
    std::vector<CastEvent> events;
    while (std::getline(in, line)) {
        CastEvent e{};
        std::size_t comma = line.find(',');
        e.time = std::stod(line.substr(1, comma - 1));
        const std::string start = ", \"o\", \"";
        EXPECT_EQ(line.substr(comma, start.size()), start);
        EXPECT_TRUE(line.ends_with("\"]"));
        const std::string s = line.substr(comma + start.size(), line.size() - comma - start.size() - 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\\') {
                EXPECT_NE(s[i], '"');
                e.bytes += s[i];
                continue;
            }
            char c = s[++i];
            switch (c) {
                case 'n': e.bytes += '\n'; break;
                case 'r': e.bytes += '\r'; break;
                case 't': e.bytes += '\t'; break;
                case 'u': e.bytes += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16)); i += 4; break;
                default: e.bytes += c;
            }
        }
        events.push_back(e);
    }
    return events;
}

TEST(Asciicast, HeaderThenEventsEscapedAsJson) {
    StringSink sink;
    AsciicastWriter cast(sink);
    cast.output(0.25, "\x1b[1;1Hä\"\\\r\n\a");
    cast.output(0.125, "later");  // never earlier than the one before
    EXPECT_EQ(sink.bytes(),
              "{\"version\": 2, \"width\": 80, \"height\": 25}\n"
              "[0.250000, \"o\", \"\\u001b[1;1Hä\\\"\\\\\\r\\n\\u0007\"]\n"
              "[0.250000, \"o\", \"later\"]\n");
}

TEST(Asciicast, ASessionPlayedBackInATerminalEndsOnTheGamesLastScreen) {
    // A game to the yard and into Masa's shop, recorded as it plays.
    Session s(Session::Journalled{});
    s.start();
    s.enter("Matti");
    s.enter("ma");
    s.enter("pat");
    // The recording is made from its journal, as a page makes one.
    VirtualClock clock;
    ShiftedClock shifted(clock);
    StringSink sink;
    FrameLog nothing(nullptr);
    JournalSession::Options options;
    options.replayOnly = true;
    options.showReplay = true;
    CastTerminal castTerminal(&nothing, shifted, sink);
    JournalSession recorded(castTerminal, shifted, nullptr, "test", options);
    castTerminal.timeBy(recorded.clock());
    RecordedSpeaker speaker;
    Console console(recorded.terminal(), recorded.clock(), speaker);
    recorded.load(s.journal());
    EXPECT_THROW(playGame(console), ReplayEnded);

    std::string header;
    std::vector<CastEvent> events = parseCast(sink.bytes(), &header);
    EXPECT_EQ(header, "{\"version\": 2, \"width\": 80, \"height\": 25}");
    ASSERT_FALSE(events.empty());
    MiniVt vt;
    double last = 0;
    for (const CastEvent& e : events) {
        EXPECT_GE(e.time, last);
        last = e.time;
        vt.feed(e.bytes);
    }
    EXPECT_EQ(vt.unexpected(), "");
    EXPECT_EQ(vt.differenceFrom(s.console().screen(), MiniVt::exactColours()), "");
    // The times are the game's: the start's pauses and the typing took this long.
    EXPECT_NEAR(last, s.now(), 0.5);
}

}  // namespace
}  // namespace vorskala::test
