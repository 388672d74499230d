// How closely the real speaker keeps to the console's clock, and what it
// costs: the win tune (and a longer stretch of background music) played
// through the sound queue and the ALSA speaker, by default on ALSA's null
// device, which takes samples as fast as they come, so all the pacing is
// the speaker's own.
//
// Last, how long the end of the process takes with the speaker's thread
// held in a device that never answers (a frozen sound server).
//
//   bench_sound_timing [device] [runs]
//   bench_sound_timing device --every SECONDS TUNES
//
// The second form plays a short tune every SECONDS and says of each whether
// it reached the device: restart the sound server meanwhile to see the
// speaker find it again.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/music.h"
#include "console/tty/alsa_speaker.h"
#include "tty/speaker_clock.h"

using namespace vorskala;

namespace {

constexpr const char* kWinTune = "MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D";

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

void sleepUntil(const Clock& clock, Nanos t) {
    Nanos d = t - clock.now();
    if (d > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(d));
}

struct Figures {
    double wall = 0, cpu = 0;
    std::vector<NoteTiming> timings;
    std::uint64_t restarts = 0;
};

// Plays `music` strings one after another as the console would (waiting
// where the queue says), until `seconds` of music have been queued.
Figures play(const std::string& device, const std::vector<std::string>& music, double seconds) {
    test::SteadyClock clock;
    AlsaSpeakerOptions options;
    options.device = device;
    AlsaSpeaker speaker(clock, options);
    if (speaker.waitForDevice(std::chrono::seconds(5)) != AlsaSpeaker::Device::open) {
        std::fprintf(stderr, "cannot open ALSA device %s\n", device.c_str());
        std::exit(1);
    }
    SoundQueue queue(speaker);
    Figures f;
    double cpu0 = cpuSeconds();
    Nanos t0 = clock.now();
    Nanos until = t0;
    while (queue.busyUntil() - t0 < static_cast<Nanos>(seconds * 1e9)) {
        for (const std::string& m : music) {
            until = queue.playMusic(m, clock.now());
            sleepUntil(clock, until);
        }
    }
    speaker.waitUntilQuiet(std::chrono::seconds(120));
    f.wall = static_cast<double>(clock.now() - t0) / 1e9;
    f.cpu = cpuSeconds() - cpu0;
    f.timings = speaker.timings();
    f.restarts = speaker.restarts();
    return f;
}

struct Spread {
    double mean = 0, lo = 0, hi = 0;
};

Spread spread(const std::vector<double>& v) {
    Spread s{0, *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    return s;
}

double ms(Nanos d) { return static_cast<double>(d) / 1e6; }

void report(const char* what, const Figures& f, bool perNote) {
    std::printf("%s: %zu notes, %.3f s wall, %.4f s CPU (%.3f%% of one core), %llu restarts\n", what,
                f.timings.size(), f.wall, f.cpu, 100 * f.cpu / f.wall, static_cast<unsigned long long>(f.restarts));
    if (f.timings.empty()) return;
    const double lead = ms(AlsaSpeakerOptions{}.lead);
    std::vector<double> placement, ahead, device;
    std::size_t opening = 0;
    for (const NoteTiming& t : f.timings) {
        double early = ms(t.writeFrom - t.handed);
        placement.push_back(ms(t.placed - t.scheduled));  // where the stream put the note
        device.push_back(ms(t.sounds - t.placed));        // the device's own idea of when it sounds
        // A stream's first `lead` of frames goes over at once when it opens;
        // from then on every write is paced by the clock.
        if (t.opening) {
            ++opening;
        } else {
            ahead.push_back(early);
        }
        if (perNote)
            std::printf("  note at %+9.3f ms: placed %+.4f ms, its write handed %.3f ms ahead, device delay %+.3f ms\n",
                        ms(t.scheduled - f.timings.front().scheduled), placement.back(), early, device.back());
    }
    auto p = spread(placement), d = spread(device);
    std::printf("  placed vs. scheduled: mean %+.4f ms, min %+.4f, max %+.4f\n", p.mean, p.lo, p.hi);
    if (!ahead.empty()) {
        auto a = spread(ahead);
        std::printf("  paced writes handed ahead (lead %.0f ms): mean %.3f ms, min %.3f, max %.3f; "
                    "last - first %+.3f ms (%zu notes in an opening burst left out)\n",
                    lead, a.mean, a.lo, a.hi, ahead.back() - ahead.front(), opening);
    }
    std::printf("  device delay vs. placed: mean %+.3f ms, min %+.3f, max %+.3f\n", d.mean, d.lo, d.hi);
}

// Opens and takes samples, then hangs for good in its drop and close.
class FrozenPcm : public PcmDevice {
public:
    std::optional<PcmFormat> open(int rate, std::chrono::microseconds, std::chrono::microseconds) override {
        return PcmFormat{rate, rate / 10, rate};
    }
    int prepare() override { return 0; }
    std::int64_t write(std::span<const std::int16_t> f) override {
        written = true;
        return static_cast<std::int64_t>(f.size());
    }
    int recover(int e) override { return e; }
    std::int64_t delay() override { return 0; }
    void drop() override { hang(); }
    void close() override { hang(); }
    std::atomic<bool> written{false};

private:
    void hang() {
        std::unique_lock lock(mutex_);
        never_.wait(lock, [] { return false; });
    }
    std::mutex mutex_;
    std::condition_variable never_;
};

// From main's last call (endProcess) to the process gone, in ms.
double exitWithFrozenDevice() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);  // the child flushes what it inherits
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        test::SteadyClock clock;
        auto pcm = std::make_shared<FrozenPcm>();
        PcmSpeaker speaker(clock, pcm);
        speaker.play({440, 5'000'000'000, 5'000'000'000}, clock.now());
        while (!pcm->written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Nanos t0 = clock.now();
        [[maybe_unused]] ssize_t n = write(fds[1], &t0, sizeof t0);
        _exit(endProcess(&speaker, 0) + 100);  // endProcess itself ends the process here
    }
    close(fds[1]);
    Nanos t0 = 0;
    bool got = pid > 0 && read(fds[0], &t0, sizeof t0) == static_cast<ssize_t>(sizeof t0);
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ms(test::SteadyClock{}.now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = argc > 1 ? argv[1] : "null";
    if (argc > 4 && std::string(argv[2]) == "--every") {
        test::SteadyClock clock;
        AlsaSpeakerOptions options;
        options.device = device;
        AlsaSpeaker speaker(clock, options);
        SoundQueue queue(speaker);
        for (int k = 0; k < std::atoi(argv[4]); ++k) {
            std::uint64_t before = speaker.framesWritten();
            queue.playMusic("MBT180L8GGG", clock.now());
            sleepUntil(clock, queue.busyUntil());
            speaker.waitUntilQuiet(std::chrono::seconds(10));
            const char* state[] = {"released", "opening", "open", "unavailable"};
            std::printf("tune %d: %s, the device %s\n", k + 1, speaker.framesWritten() > before ? "sounded" : "silent",
                        state[static_cast<int>(speaker.device())]);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[3])));
        }
        return 0;
    }
    int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::printf("ALSA device %s, lead %.0f ms\n", device.c_str(), static_cast<double>(AlsaSpeakerOptions{}.lead) / 1e6);
    for (int r = 0; r < runs; ++r) report("win tune", play(device, {kWinTune}, 0), r == 0);
    // Twenty seconds of sixteenths in the background, topped up as the queue makes room.
    report("20 s of background scales", play(device, {"MBT120L16O3", "CDEFGAB>C<BAGFEDC"}, 20), false);

    // And nothing queued: the thread sleeps.
    test::SteadyClock clock;
    AlsaSpeakerOptions options;
    options.device = device;
    AlsaSpeaker idle(clock, options);
    idle.waitForDevice(std::chrono::seconds(5));
    double cpu0 = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("idle: %.4f s CPU in 2 s\n", cpuSeconds() - cpu0);

    std::vector<double> exits;
    for (int i = 0; i < 20; ++i) {
        double e = exitWithFrozenDevice();
        if (e < 0) {
            std::fputs("the process with a frozen device did not end as it should\n", stderr);
            return 1;
        }
        exits.push_back(e);
    }
    auto e = spread(exits);
    std::printf("end of the process, the speaker's thread held in a frozen device, 20 runs: "
                "mean %.2f ms, min %.2f, max %.2f\n",
                e.mean, e.lo, e.hi);
}
