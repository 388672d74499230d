// The real speaker through ALSA, on devices every machine has: a device that
// writes what it is given to a file (over ALSA's null device), and devices
// that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <pthread.h>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/tty/alsa_speaker.h"
#include "console/tty/system_speaker.h"
#include "tty/speaker_clock.h"

namespace vorskala::test {
namespace {

using std::chrono::milliseconds;
constexpr Nanos kMs = 1'000'000;
// Generous bounds that only keep a broken speaker from hanging the tests.
constexpr milliseconds kPatience{10'000};

std::string capturePath(const char* name) {
    return ::testing::TempDir() + "vorskala_" + name + "_" + std::to_string(::getpid()) + ".raw";
}

AlsaSpeakerOptions captureDevice(const std::string& path) {
    AlsaSpeakerOptions o;
    o.device = "capture";
    o.config = "pcm.capture { type file slave.pcm { type null } file \"" + path + "\" format raw truncate false }";
    return o;
}

// What the device was given, one stream for each time it was opened: the
// file plugin starts a new file (path, path.0001, path.0002 ...) at every
// open. Opens that wrote nothing (the speaker trying the device) are left out.
std::vector<std::vector<std::int16_t>> readStreams(const std::string& path) {
    std::vector<std::vector<std::int16_t>> streams;
    for (int i = 0;; ++i) {
        char suffix[16] = "";
        if (i > 0) std::snprintf(suffix, sizeof suffix, ".%04d", i);
        std::string file = path + suffix;
        if (!std::filesystem::exists(file)) break;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::int16_t> s;
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
        std::remove(file.c_str());
        if (!s.empty()) streams.push_back(std::move(s));
    }
    return streams;
}

// All the streams, one after another.
std::vector<std::int16_t> readSamples(const std::string& path) {
    std::vector<std::int16_t> all;
    for (const auto& s : readStreams(path)) all.insert(all.end(), s.begin(), s.end());
    return all;
}

struct SoundRun {
    std::size_t first, frames, rises;
};

// The stretches of sound in a stream, with their rising edges counted.
std::vector<SoundRun> soundRuns(const std::vector<std::int16_t>& s) {
    std::vector<SoundRun> runs;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (runs.empty() || runs.back().first + runs.back().frames != i) runs.push_back({i, 0, 0});
        ++runs.back().frames;
        if (s[i] > 0 && (i == 0 || s[i - 1] <= 0)) ++runs.back().rises;
    }
    return runs;
}

void waitUntil(const std::function<bool()>& ready) {
    auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!ready() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(milliseconds(2));
}

TEST(AlsaSpeaker, PlaysNotesOnTheDeviceAtTheirTimes) {
    SteadyClock clock;
    std::string path = capturePath("notes");
    std::uint64_t restarts = 0;
    std::vector<NoteTiming> timings;
    int rate = 0;
    Nanos t0 = 0;
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        ASSERT_EQ(speaker.waitForDevice(kPatience), AlsaSpeaker::Device::open);
        rate = speaker.rate();
        t0 = clock.now() + 60 * kMs;
        speaker.play({1047, 100 * kMs, 120 * kMs}, t0);
        speaker.play({0, 0, 60 * kMs}, t0 + 120 * kMs);  // a rest
        speaker.play({262, 100 * kMs, 100 * kMs}, t0 + 180 * kMs);
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        restarts = speaker.restarts();
        timings = speaker.timings();
    }
    ASSERT_EQ(rate, 48000);
    auto runs = soundRuns(readSamples(path));
    ASSERT_EQ(runs.size(), 2u);
    const std::size_t tenth = 4800;  // 100 ms of frames
    for (const SoundRun& r : runs) EXPECT_NEAR(static_cast<double>(r.frames), tenth, 1.0);
    EXPECT_NEAR(static_cast<double>(runs[0].rises), 104.7, 1.0);
    EXPECT_NEAR(static_cast<double>(runs[1].rises), 26.2, 1.0);
    ASSERT_EQ(timings.size(), 2u);
    EXPECT_EQ(timings[0].scheduled, t0);
    EXPECT_EQ(timings[1].scheduled, t0 + 180 * kMs);
    // The stream keeps the notes as far apart as the clock does (unless the
    // thread had to start the stream again on a starved machine).
    if (restarts == 0) {
        EXPECT_NEAR(static_cast<double>(runs[1].first - runs[0].first), 180.0 * 48, 1.0);
    }
}

struct Played {
    std::vector<NoteTiming> timings;
    std::vector<std::int16_t> samples;
    std::size_t streams = 0;  // times the device was opened and given sound
};

// What `script` plays on a speaker over the capturing device, once the
// speaker has fallen quiet again.
Played playCaptured(const char* name, const std::function<void(AlsaSpeaker&, const Clock&)>& script) {
    SteadyClock clock;
    std::string path = capturePath(name);
    Played p;
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        EXPECT_EQ(speaker.waitForDevice(kPatience), AlsaSpeaker::Device::open);
        script(speaker, clock);
        EXPECT_TRUE(speaker.waitUntilQuiet(kPatience));
        p.timings = speaker.timings();
    }
    auto streams = readStreams(path);
    p.streams = streams.size();
    for (const auto& s : streams) p.samples.insert(p.samples.end(), s.begin(), s.end());
    return p;
}

TEST(AlsaSpeaker, ALongSilenceReleasesTheDevice) {
    // Notes a second apart play on two openings of the device; it is not fed
    // a second of silence in between, nor held through it.
    Played p = playCaptured("gap", [](AlsaSpeaker& speaker, const Clock& clock) {
        Nanos t0 = clock.now() + 60 * kMs;
        speaker.play({1047, 20 * kMs, 20 * kMs}, t0);
        speaker.play({1047, 20 * kMs, 20 * kMs}, t0 + 1000 * kMs);
    });
    ASSERT_EQ(p.timings.size(), 2u);
    EXPECT_TRUE(p.timings[0].opening);
    EXPECT_TRUE(p.timings[1].opening);
    EXPECT_LT(p.samples.size(), 48000u * 8 / 10);
    EXPECT_EQ(p.streams, 2u);
    EXPECT_EQ(soundRuns(p.samples).size(), 2u);
}

TEST(AlsaSpeaker, ANoteHandedOverLateInTheSilenceSoundsAtOnce) {
    // A piano key: its note starts now, while the stream still runs on the
    // silence after the last note, written well past now.
    Played p = playCaptured("late", [](AlsaSpeaker& speaker, const Clock& clock) {
        speaker.play({1047, 20 * kMs, 20 * kMs}, clock.now());
        std::this_thread::sleep_for(milliseconds(60));
        speaker.play({262, 200 * kMs, 200 * kMs}, clock.now());
    });
    ASSERT_EQ(p.timings.size(), 2u);
    // Placed as soon as the speaker's thread saw it (a loaded machine may be
    // slow at that), not after the silence already handed to the device.
    EXPECT_LT(p.timings[1].placed - p.timings[1].scheduled, 50 * kMs);
    auto runs = soundRuns(p.samples);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[1].frames, 48u * 150);
    EXPECT_EQ(p.streams, 1u) << "the device was closed for it";
}

TEST(AlsaSpeaker, StopSilencesAtOnce) {
    SteadyClock clock;
    std::string path = capturePath("stop");
    std::uint64_t written = 0;
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        ASSERT_EQ(speaker.waitForDevice(kPatience), AlsaSpeaker::Device::open);
        speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
        waitUntil([&] { return speaker.framesWritten() > 0; });
        speaker.stop(clock.now());
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        written = speaker.framesWritten();
        // A note after the stop plays on a new stream.
        speaker.play({880, 20 * kMs, 20 * kMs}, clock.now() + 50 * kMs);
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
    }
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 48000u);  // far less than the five seconds asked for
    auto runs = soundRuns(readSamples(path));
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(static_cast<double>(runs.back().frames), 960, 1.0);
}

TEST(AlsaSpeaker, DestroyedWhilePlaying) {
    SteadyClock clock;
    std::string path = capturePath("destroyed");
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
        waitUntil([&] { return speaker.framesWritten() > 0; });
    }  // joins the thread and closes the device
    EXPECT_FALSE(readSamples(path).empty());
}

std::vector<std::string> tasks();

TEST(AlsaSpeaker, OpensNothingUntilAskedOrTheFirstNote) {
    // The game's first frame must not compete with reading ALSA's
    // configuration: a new speaker has no thread and no device.
    SteadyClock clock;
    std::string path = capturePath("unopened");
    auto before = tasks();
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        EXPECT_EQ(tasks(), before) << "a thread before anything was asked";
        speaker.stop(clock.now());
        EXPECT_TRUE(speaker.waitUntilQuiet(milliseconds(0)));
        EXPECT_EQ(speaker.rate(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the device was opened";
}

TEST(AlsaSpeaker, TheFirstNoteOpensTheDeviceAndSoundsOnceItIsOpen) {
    // Due at once on a speaker not yet open: the note waits for the opening,
    // then sounds from the stream's first frame for the rest of its length.
    Played p;
    SteadyClock clock;
    std::string path = capturePath("first");
    const Nanos length = 300 * kMs;
    {
        AlsaSpeaker speaker(clock, captureDevice(path));
        speaker.play({1047, length, length}, clock.now());
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        EXPECT_EQ(speaker.rate(), 48000) << "a device opened";
        p.timings = speaker.timings();
    }
    p.samples = readSamples(path);
    ASSERT_EQ(p.timings.size(), 1u);
    const NoteTiming& n = p.timings[0];
    EXPECT_TRUE(n.opening);
    EXPECT_GE(n.placed, n.scheduled);
    EXPECT_EQ(n.placed, n.writeFrom) << "the stream's first frame carries it";
    auto runs = soundRuns(p.samples);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0u);
    // Its end stays where the clock put it: what the opening took is cut from its start.
    const double late = static_cast<double>(n.placed - n.scheduled) / kMs;
    EXPECT_NEAR(static_cast<double>(runs[0].frames), (300.0 - late) * 48, 2.0);
}

std::vector<std::string> tasks() {
    std::vector<std::string> t;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) t.push_back(e.path().filename());
    std::sort(t.begin(), t.end());
    return t;
}

// The signals a task blocks, from its status line "SigBlk: <hex>".
std::uint64_t blockedSignals(const std::string& task) {
    std::ifstream status("/proc/self/task/" + task + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

TEST(AlsaSpeaker, TheThreadLeavesSignalsToTheGame) {
    // The terminal's signals (window size, job control, interrupts) must
    // reach the game's thread, never the speaker's.
    SteadyClock clock;
    std::string path = capturePath("signals");
    auto before = tasks();
    AlsaSpeaker speaker(clock, captureDevice(path));
    speaker.waitForDevice(kPatience);
    std::vector<std::string> added;
    auto after = tasks();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    std::uint64_t blocked = blockedSignals(added[0]);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGQUIT})
        EXPECT_TRUE(blocked & (1ULL << (sig - 1))) << "signal " << sig;
    // And the game's thread has its own mask back.
    sigset_t mine;
    pthread_sigmask(SIG_SETMASK, nullptr, &mine);
    EXPECT_FALSE(sigismember(&mine, SIGWINCH));
    std::remove(path.c_str());
}

TEST(AlsaSpeaker, WithoutADeviceItIsSilentAndQuiet) {
    const struct {
        const char* name;
        const char* device;
        const char* config;
    } cases[] = {
        {"unknown device", "vorskala_no_such_device", ""},
        {"no such card", "hw:97", ""},
        {"broken configuration", "capture", "pcm.capture { type"},
    };
    SteadyClock clock;
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        {
            AlsaSpeakerOptions options;
            options.device = c.device;
            options.config = c.config;
            AlsaSpeaker speaker(clock, options);
            EXPECT_EQ(speaker.waitForDevice(kPatience), AlsaSpeaker::Device::unavailable) << c.name;
            speaker.play({1047, 100 * kMs, 100 * kMs}, clock.now());
            speaker.stop(clock.now());
            EXPECT_TRUE(speaker.waitUntilQuiet(kPatience)) << c.name;
            EXPECT_EQ(speaker.framesWritten(), 0u) << c.name;
        }
        // ALSA's own complaints would land on the game's screen.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
    }
}

TEST(AlsaSpeaker, TheSystemSpeakerNeverFails) {
    SteadyClock clock;
    ::testing::internal::CaptureStderr();
    {
        auto speaker = makeSystemSpeaker(clock);
        ASSERT_NE(speaker, nullptr);
        speaker->play({1047, 1 * kMs, 1 * kMs}, clock.now());
        speaker->stop(clock.now());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace vorskala::test
