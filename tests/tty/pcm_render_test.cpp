#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "console/tty/pcm_render.h"

namespace vorskala {
namespace {

constexpr std::int16_t kAmp = 1000;
constexpr Nanos kSecond = 1'000'000'000;

std::vector<std::int16_t> render(const std::vector<ScheduledNote>& notes, Nanos origin, int rate, std::size_t frames) {
    std::vector<std::int16_t> out(frames, 12345);
    renderSquare(notes, origin, rate, 0, out, kAmp);
    return out;
}

// Frames where the wave goes from low (or silence) to high.
std::vector<std::size_t> risingEdges(const std::vector<std::int16_t>& s) {
    std::vector<std::size_t> edges;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] > 0 && (i == 0 || s[i - 1] <= 0)) edges.push_back(i);
    return edges;
}

struct WaveCase {
    int rate;
    int frequency;
    Nanos sounding;
    Nanos length;
    std::size_t soundingFrames;  // exactly
};

TEST(PcmRender, SquareWavesHaveTheirPeriodAndLength) {
    const WaveCase cases[] = {
        {48000, 1047, 437'500'000, 500'000'000, 21000},  // a quarter note at tempo 120
        {44100, 1047, 437'500'000, 500'000'000, 19294},  // 19293.75 frames: the partly covered one counts
        {48000, 65, 109'375'000, 125'000'000, 5250},     // the lowest sixteenth of the jingle
        {48000, 5000, ticksToNanos(10), ticksToNanos(10), 26374},
        {44100, 392, 145'833'333, 166'666'667, 6432},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frequency << " Hz at " << c.rate);
        const Nanos start = 0;
        auto s = render({{{c.frequency, c.sounding, c.length}, start}}, start, c.rate,
                        static_cast<std::size_t>(c.length * c.rate / kSecond) + 50);
        // Sound from the first frame for exactly the sounding part, silence after.
        std::size_t lastSound = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(s[i] == kAmp || s[i] == -kAmp || s[i] == 0) << i;
            if (s[i] != 0) lastSound = i;
        }
        EXPECT_EQ(s[0], kAmp);
        EXPECT_EQ(lastSound + 1, c.soundingFrames);
        for (std::size_t i = 0; i < c.soundingFrames; ++i) ASSERT_NE(s[i], 0) << i;
        // Every period begins within one frame of where it should.
        auto edges = risingEdges(s);
        double framesPerPeriod = static_cast<double>(c.rate) / c.frequency;
        ASSERT_GE(edges.size(), 2u);
        for (std::size_t k = 0; k < edges.size(); ++k)
            ASSERT_LE(std::abs(static_cast<double>(edges[k]) - static_cast<double>(k) * framesPerPeriod), 1.0) << k;
        EXPECT_EQ(edges.size(),
                  static_cast<std::size_t>(std::ceil(static_cast<double>(c.soundingFrames) / framesPerPeriod)));
    }
}

TEST(PcmRender, NotesSitAtTheirClockTimes) {
    const int rate = 48000;
    const Nanos origin = 7'000'000'123;  // frame 0's clock time need not be a note's
    const std::vector<ScheduledNote> notes = {
        {{1047, 100'000'000, 120'000'000}, origin + 10'000'000},
        {{0, 0, 50'000'000}, origin + 130'000'000},  // a rest
        {{262, 50'000'000, 50'000'000}, origin + 180'000'000},
    };
    auto s = render(notes, origin, rate, rate / 2);
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last] of each sounding stretch
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (runs.empty() || runs.back().second + 1 != i) runs.push_back({i, i});
        runs.back().second = i;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 480u);   // 10 ms
    EXPECT_EQ(runs[0].second, 5279u);  // 100 ms of sound
    EXPECT_EQ(runs[1].first, 8640u);   // 180 ms
    EXPECT_EQ(runs[1].second, 11039u);
}

TEST(PcmRender, PiecesJoinIntoTheWhole) {
    // The speaker renders a period at a time: the pieces must make the same wave.
    const int rate = 44100;
    const std::vector<ScheduledNote> notes = {{{1047, 300'000'000, 300'000'000}, 3'000'000},
                                              {{311, 200'000'000, 250'000'000}, 303'000'000}};
    auto whole = render(notes, 0, rate, 30000);
    std::vector<std::int16_t> pieces(whole.size());
    for (std::size_t first = 0; first < pieces.size(); first += 441) {
        std::size_t n = std::min<std::size_t>(441, pieces.size() - first);
        renderSquare(notes, 0, rate, static_cast<std::int64_t>(first), std::span(pieces).subspan(first, n), kAmp);
    }
    EXPECT_EQ(pieces, whole);
}

// Each frame worked out on its own from its clock time: what the renderer's
// running phase must agree with, frame for frame.
std::int16_t directFrame(const std::vector<ScheduledNote>& notes, Nanos origin, int rate, std::int64_t frame) {
    Nanos t = frameTime(origin, rate, frame);
    for (const ScheduledNote& n : notes) {
        if (n.note.frequency <= 0 || t < n.start || t >= n.start + n.note.sounding) continue;
        return ((t - n.start) * n.note.frequency) % kSecond < kSecond / 2 ? kAmp : static_cast<std::int16_t>(-kAmp);
    }
    return 0;
}

TEST(PcmRender, EveryFrameAgreesWithItsClockTime) {
    const int rates[] = {8000, 11025, 22050, 44100, 48000, 96000};
    const int frequencies[] = {37, 262, 1047, 4186, 32767};
    for (int rate : rates) {
        for (int f : frequencies) {
            SCOPED_TRACE(::testing::Message() << f << " Hz at " << rate);
            // A stream a day old, frame 0 at an odd time, a note begun before
            // the piece and one ending inside it.
            const Nanos origin = 3'000'000'017;
            const std::int64_t first = static_cast<std::int64_t>(rate) * 86400 + 123;
            const Nanos at = frameTime(origin, rate, first);
            const std::vector<ScheduledNote> notes = {{{f, 70'000'001, 90'000'000}, at - 20'000'000},
                                                      {{0, 0, 10'000'000}, at + 70'000'000},
                                                      {{f + 1, 30'000'000, 40'000'000}, at + 80'000'003}};
            std::vector<std::int16_t> out(static_cast<std::size_t>(rate / 5), 12345);
            renderSquare(notes, origin, rate, first, out, kAmp);
            for (std::size_t k = 0; k < out.size(); ++k)
                ASSERT_EQ(out[k], directFrame(notes, origin, rate, first + static_cast<std::int64_t>(k))) << k;
        }
    }
}

TEST(PcmRender, FrameTimesOverLongStreams) {
    const struct {
        int rate;
        std::int64_t frame;
        Nanos time;
    } cases[] = {
        {48000, 0, 0}, {48000, 1, 20833}, {48000, 48000, kSecond}, {44100, 441, 10'000'000},
        {48000, 48000LL * 86400 * 30, kSecond * 86400 * 30},  // a month, no overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameTime(5, c.rate, c.frame), 5 + c.time) << c.frame;
        EXPECT_EQ(frameAt(5, c.rate, 5 + c.time), c.frame) << c.frame;
    }
    EXPECT_EQ(frameAt(5, 48000, 5 + 20834), 2);  // the first frame at or after
    EXPECT_EQ(frameAt(5, 48000, 0), 0);
}

}  // namespace
}  // namespace vorskala
