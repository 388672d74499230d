// The silent system speaker (a build without ALSA, or VORSKALA_SOUND=off):
// the game's timing is the sound queue's, the same as with a speaker that
// sounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "console/tty/system_speaker.h"
#if VORSKALA_SOUND
#include "console/tty/alsa_speaker.h"
#endif

namespace vorskala::test {
namespace {

// When each step of a little concert returned, on the virtual clock.
std::vector<Nanos> concertTimes(const std::function<std::unique_ptr<Speaker>(const Clock&)>& makeSpeaker) {
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    // The speaker is built on this run's own clock, so times from two runs can be compared entry
    // by entry.
    auto speaker = makeSpeaker(clock);
    Console console{terminal, clock, *speaker};
    std::vector<Nanos> times;
    // Noting the clock after each call makes the seven tones and six later steps give 13 times, so
    // a call that blocks for a different time shows up at its own index.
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

// VORSKALA_SOUND set for one test, as it was afterwards.
class SoundVariable {
public:
    explicit SoundVariable(const char* value) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = getenv("VORSKALA_SOUND")) old_ = old;
        if (value) setenv("VORSKALA_SOUND", value, 1);
        else unsetenv("VORSKALA_SOUND");
    }
    ~SoundVariable() {
        if (old_) setenv("VORSKALA_SOUND", old_->c_str(), 1);
        else unsetenv("VORSKALA_SOUND");
    }

private:
    // Empty means the variable was unset, which the destructor restores differently from a
    // variable set to "".
    std::optional<std::string> old_;
};

bool soundsThroughAlsa([[maybe_unused]] const char* soundVariable) {
#if VORSKALA_SOUND
    // Declared first, so it is destroyed last: the variable keeps its test value until the speaker
    // and then the clock are gone.
    SoundVariable set(soundVariable);
    VirtualClock clock;
    auto speaker = makeSystemSpeaker(clock);
    // A pointer cast gives null for another speaker type instead of throwing.
    return dynamic_cast<AlsaSpeaker*>(speaker.get()) != nullptr;
#else
    return false;
#endif
}

TEST(SystemSpeaker, SilentItKeepsTheTiming) {
    const auto recorded = concertTimes([](const Clock&) { return std::make_unique<RecordedSpeaker>(); });
    // Without this, two runs in which nothing ever waited would also compare equal.
    ASSERT_GT(recorded.back(), Nanos{9'000'000'000});  // the music took its time
    SoundVariable off("off");
    ::testing::internal::CaptureStderr();
    const auto silent = concertTimes([](const Clock& clock) { return makeSystemSpeaker(clock); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(silent, recorded);
}

TEST(SystemSpeaker, OnlyOffSwitchesTheSoundOff) {
    const bool built = VORSKALA_SOUND;
    // Holds in either build, since without VORSKALA_SOUND the helper returns false for every
    // value.
    EXPECT_FALSE(soundsThroughAlsa("off"));
    // The cast lets the braced list deduce one element type; a bare nullptr would conflict with
    // the string literals. "OFF" and "off " pin the match to exact case and no trailing space.
    for (const char* other : {static_cast<const char*>(nullptr), "", "on", "OFF", "off ", "0"})
        EXPECT_EQ(soundsThroughAlsa(other), built) << (other ? other : "(unset)");
}

}  // namespace
}  // namespace vorskala::test
