// The speaker's hold on its device, on a scripted device that can refuse to
// open, fail in the middle of a stream or hang in its drop: when the device
// is opened and released, when a lost one is tried again, and that nothing
// at the end waits for a device that hangs.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/tty/pcm_speaker.h"
#include "tty/speaker_clock.h"

namespace vorskala::test {
namespace {

using std::chrono::milliseconds;
constexpr Nanos kMs = 1'000'000;
// Generous bounds that only keep a broken speaker from hanging the tests.
constexpr milliseconds kPatience{10'000};

void waitUntil(const std::function<bool()>& ready) {
    auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!ready() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(milliseconds(1));
}

// The steady clock, moved on by the test where a second must pass.
class MovableClock : public Clock {
public:
    Nanos now() const override { return steady_.now() + offset_.load(); }
    TimeOfDay timeOfDay() const override { return {}; }
    void advance(Nanos d) { offset_ += d; }

private:
    SteadyClock steady_;
    std::atomic<Nanos> offset_{0};
};

struct Script {
    int failOpens = 0;        // so many opens fail first
    int failWrite = 0;        // the error of the first write (0: none fails)
    bool mends = false;       // whether recovering mends that
    bool holdInDrop = false;  // drop waits until release()
};

struct Record {
    int loads = 0;
    int failedOpens = 0;
    std::vector<Nanos> opens, closes;  // clock times of the good opens and of the closes
    bool open = false;
    bool inDrop = false;
    std::int64_t frames = 0;
    int attempts() const { return failedOpens + static_cast<int>(opens.size()); }
};

// 48 kHz, 100 ms periods, a one-second buffer; takes every frame at once.
class ScriptedPcm : public PcmDevice {
public:
    explicit ScriptedPcm(const Clock& clock, Script script = {}) : clock_(clock), script_(script) {}

    Record record() const {
        std::lock_guard lock(mutex_);
        return record_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        script_.holdInDrop = false;
        released_.notify_all();
    }

    void load() override {
        std::lock_guard lock(mutex_);
        ++record_.loads;
    }
    std::optional<PcmFormat> open(int rate, std::chrono::microseconds, std::chrono::microseconds) override {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(record_.open) << "opened twice";
        if (script_.failOpens > 0) {
            --script_.failOpens;
            ++record_.failedOpens;
            return std::nullopt;
        }
        record_.open = true;
        record_.opens.push_back(clock_.now());
        return PcmFormat{rate, rate / 10, rate};
    }
    int prepare() override { return 0; }
    std::int64_t write(std::span<const std::int16_t> frames) override {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(record_.open);
        if (int error = std::exchange(script_.failWrite, 0)) return error;
        record_.frames += static_cast<std::int64_t>(frames.size());
        return static_cast<std::int64_t>(frames.size());
    }
    int recover(int error) override { return script_.mends ? 0 : error; }
    std::int64_t delay() override { return 0; }
    void drop() override {
        std::unique_lock lock(mutex_);
        record_.inDrop = true;
        released_.wait(lock, [this] { return !script_.holdInDrop; });
        record_.inDrop = false;
    }
    void close() override {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(record_.open) << "closed while not open";
        record_.open = false;
        record_.closes.push_back(clock_.now());
    }

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    Script script_;
    Record record_;
};

const PcmSpeakerOptions kOptions;

TEST(PcmSpeaker, HoldsTheDeviceOnlyFromATunesFirstNoteToTheSilenceAfterIt) {
    MovableClock clock;
    auto pcm = std::make_shared<ScriptedPcm>(clock);
    PcmSpeaker speaker(clock, pcm);
    // Made ready while the game waits for its first key: no device yet.
    speaker.prepare();
    waitUntil([&] { return pcm->record().loads == 1; });
    // A tune whose first note is 400 ms off, then one due at once; each opens
    // the device as its first note is due and gives it back after the
    // silence that follows the tune.
    const struct {
        Nanos due;
        Nanos length;
    } tunes[] = {{400 * kMs, 50 * kMs}, {0, 120 * kMs}};
    for (std::size_t i = 0; i < std::size(tunes); ++i) {
        const Nanos start = clock.now() + tunes[i].due;
        speaker.play({1047, tunes[i].length, tunes[i].length}, start);
        speaker.play({523, tunes[i].length, tunes[i].length}, start + tunes[i].length);
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        const Record r = pcm->record();
        ASSERT_EQ(r.opens.size(), i + 1) << "tune " << i;
        ASSERT_EQ(r.closes.size(), i + 1) << "tune " << i;
        EXPECT_FALSE(r.open);
        EXPECT_GE(r.opens[i], start - kOptions.lead) << "opened before the first note was due";
        EXPECT_GE(r.closes[i], start + 2 * tunes[i].length + kOptions.linger) << "released before the silence";
        EXPECT_EQ(speaker.device(), PcmSpeaker::Device::closed);
    }
    EXPECT_EQ(pcm->record().loads, 1);
    EXPECT_GT(speaker.framesWritten(), 0u);

    // A stop ends the tune at once: the device goes back too.
    speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
    waitUntil([&] { return pcm->record().frames > 0 && pcm->record().open; });
    speaker.stop(clock.now());
    ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
    EXPECT_EQ(pcm->record().closes.size(), 3u);
}

TEST(PcmSpeaker, ALostDeviceIsTriedAgainAsALaterTuneStartsAtMostOnceASecond) {
    const struct {
        const char* name;
        Script script;
        bool lost;
    } cases[] = {
        {"the device does not open", {.failOpens = 1}, true},
        {"the device is gone (ENODEV)", {.failWrite = -ENODEV}, true},
        {"the stream is broken (EBADFD)", {.failWrite = -EBADFD}, true},
        {"an underrun that recovery cannot mend", {.failWrite = -EPIPE}, true},
        {"an underrun that recovery mends", {.failWrite = -EPIPE, .mends = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovableClock clock;
        auto pcm = std::make_shared<ScriptedPcm>(clock, c.script);
        PcmSpeaker speaker(clock, pcm);
        const Nanos length = 300 * kMs;
        Nanos start = clock.now();
        speaker.play({1047, length, length}, start);
        Nanos tuneEnd = start + length;
        if (!c.lost) {
            ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
            EXPECT_EQ(pcm->record().attempts(), 1);
            EXPECT_GE(speaker.restarts(), 1u);
            EXPECT_GT(pcm->record().frames, 0);
            continue;
        }
        waitUntil([&] { return speaker.device() == PcmSpeaker::Device::unavailable; });
        ASSERT_EQ(speaker.device(), PcmSpeaker::Device::unavailable);
        EXPECT_FALSE(pcm->record().open) << "a lost device is given back";
        EXPECT_EQ(pcm->record().attempts(), 1);

        // The next tune, due at once within the second: silent, no new attempt.
        clock.advance(tuneEnd + 10 * kMs - clock.now());
        const Nanos longer = 2000 * kMs;
        tuneEnd = clock.now() + longer;
        speaker.play({1047, longer, longer}, tuneEnd - longer);
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        EXPECT_EQ(pcm->record().attempts(), 1);
        // A second after the failure, a note that carries that tune on: still nothing.
        clock.advance(kOptions.retry);
        speaker.play({523, length, length}, tuneEnd);
        tuneEnd += length;
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        EXPECT_EQ(pcm->record().attempts(), 1);
        EXPECT_EQ(pcm->record().frames, 0);

        // A tune that starts after that silence opens the device again and sounds.
        clock.advance(tuneEnd + 10 * kMs - clock.now());
        speaker.play({1047, length, length}, clock.now());
        ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
        const Record r = pcm->record();
        EXPECT_EQ(r.attempts(), 2);
        EXPECT_GT(r.frames, 0);
        EXPECT_FALSE(r.open);
        EXPECT_EQ(speaker.device(), PcmSpeaker::Device::closed);
    }
}

TEST(PcmSpeaker, AStopStartsANewTune) {
    // After a stop (Ctrl+C, tone 0) whatever comes next starts a tune, even
    // where the stopped one would still have been playing.
    MovableClock clock;
    auto pcm = std::make_shared<ScriptedPcm>(clock, Script{.failOpens = 1});
    PcmSpeaker speaker(clock, pcm);
    const Nanos start = clock.now();
    speaker.play({1047, 5000 * kMs, 5000 * kMs}, start);
    waitUntil([&] { return speaker.device() == PcmSpeaker::Device::unavailable; });
    speaker.stop(clock.now());
    clock.advance(kOptions.retry);
    ASSERT_LT(clock.now(), start + 5000 * kMs);
    speaker.play({523, 100 * kMs, 100 * kMs}, clock.now());
    ASSERT_TRUE(speaker.waitUntilQuiet(kPatience));
    EXPECT_EQ(pcm->record().attempts(), 2);
}

TEST(PcmSpeaker, ShuttingDownDoesNotWaitForADeviceThatHangs) {
    MovableClock clock;
    auto pcm = std::make_shared<ScriptedPcm>(clock, Script{.holdInDrop = true});
    {
        PcmSpeaker speaker(clock, pcm);
        speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
        waitUntil([&] { return pcm->record().frames > 0; });
        EXPECT_FALSE(speaker.shutDown()) << "the thread is held in the device";
        EXPECT_TRUE(pcm->record().inDrop);
        speaker.play({440, 100 * kMs, 100 * kMs}, clock.now());  // a note after the end is dropped
    }
    EXPECT_TRUE(pcm->record().inDrop) << "the destructor waited for the device";
    // Once the device lets go, the thread closes it and ends, giving up its
    // share of the device.
    pcm->release();
    waitUntil([&] { return pcm.use_count() == 1; });
    EXPECT_EQ(pcm.use_count(), 1);
    EXPECT_FALSE(pcm->record().open);

    // A device that answers: the thread is joined.
    auto healthy = std::make_shared<ScriptedPcm>(clock);
    PcmSpeaker speaker(clock, healthy);
    speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
    waitUntil([&] { return healthy->record().frames > 0; });
    EXPECT_TRUE(speaker.shutDown());
    EXPECT_FALSE(healthy->record().open);
    EXPECT_EQ(endProcess(&speaker, 3), 3);
    EXPECT_EQ(endProcess(nullptr, 4), 4);
}

int gAtExitPipe = -1;

TEST(PcmSpeaker, TheProcessEndsAtOnceWithoutStaticDestructorsWhileTheDeviceHangs) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        gAtExitPipe = fds[1];
        // What would run the static destructors of the program.
        std::atexit([] { [[maybe_unused]] auto n = write(gAtExitPipe, "atexit", 6); });
        MovableClock clock;
        auto pcm = std::make_shared<ScriptedPcm>(clock, Script{.holdInDrop = true});
        PcmSpeaker speaker(clock, pcm);
        speaker.play({440, 5000 * kMs, 5000 * kMs}, clock.now());
        waitUntil([&] { return pcm->record().frames > 0; });
        int status = endProcess(&speaker, 7);
        [[maybe_unused]] auto n = write(fds[1], "returned", 8);
        std::exit(status);
    }
    close(fds[1]);
    std::string said;
    char buffer[64];
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, static_cast<int>(kPatience.count())) > 0) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    bool ended = false;
    waitUntil([&] { return ended = waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the process did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace vorskala::test
