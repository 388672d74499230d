// The speaker of a build without ALSA: silent, and the game's timing is the
// sound queue's, the same as with a speaker that sounds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "console/tty/system_speaker.h"

namespace vorskala::test {
namespace {

#if !VORSKALA_SOUND
// When each step of a little concert returned, on the virtual clock.
std::vector<Nanos> concertTimes(const std::function<std::unique_ptr<Speaker>(const Clock&)>& makeSpeaker) {
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    auto speaker = makeSpeaker(clock);
    Console console{terminal, clock, *speaker};
    std::vector<Nanos> times;
    auto step = [&](const std::function<void()>& f) {
        f();
        times.push_back(clock.now());
    };
    for (int f : {3000, 2000, 3000, 2000, 4000, 5000, 4000}) step([&] { console.tone(f, 10); });
    step([&] { console.playMusic("T180 L8 GGG L2 E- P24 P8 L8 FFF L2 D"); });
    step([&] { console.playMusic("MB L16 O0 CDEFGAB O1 CDEFGAB O2 CDEFGAB"); });
    step([&] { console.playMusic("MF C"); });
    step([&] { console.tone(1000, 0); });
    step([&] { console.playMusic("MB T120 " + std::string(40, 'C')); });
    step([&] { console.tone(440, 3); });
    return times;
}
#endif

TEST(SystemSpeaker, WithoutAlsaItIsSilentAndKeepsTheTiming) {
#if VORSKALA_SOUND
    GTEST_SKIP() << "built with ALSA: the system speaker is the ALSA one (alsa_speaker_test.cpp)";
#else
    const auto recorded = concertTimes([](const Clock&) { return std::make_unique<RecordedSpeaker>(); });
    ASSERT_GT(recorded.back(), Nanos{9'000'000'000});  // the music took its time
    ::testing::internal::CaptureStderr();
    const auto silent = concertTimes([](const Clock& clock) { return makeSystemSpeaker(clock); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(silent, recorded);
#endif
}

}  // namespace
}  // namespace vorskala::test
