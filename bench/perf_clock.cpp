// The real console on the real clock, against the clock ticks (18.2 a
// second): how long pauses and delays really last, when the timer's handler
// really runs, when tones really start; and the CPU the console and the
// speaker use while the win tune plays in the background during a pause, as
// on the win screen. Each console has a terminal on a pseudo-terminal of its
// own; the speaker plays on ALSA's null device (or stays silent where that
// cannot be opened). The game's three countdowns run on consoles of their
// own beside the other measurements. About 80 seconds.
//
// With --timerfd every wait first sleeps on a timer fd armed at the wait's
// deadline (beside the terminal), and only then asks the terminal: what the
// waits would measure if the terminal's poll() did that itself, in place of
// a timeout in whole milliseconds to which Linux adds 0.1 % of slack.
//
//   bench_perf_clock [--timerfd]
#include <sys/resource.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/scripted/scripted.h"
#include "console/tty/alsa_speaker.h"
#include "console/posix/system_clock.h"
#include "console/tty/tty_terminal.h"
#include "perf_pty.h"

using namespace vorskala;
using namespace vorskala::bench;

namespace {

constexpr double kTickMs = 1000.0 / 18.2;
constexpr const char* kWinTune = "MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D";

double ms(Nanos n) { return static_cast<double>(n) / 1e6; }
Nanos ticks(int n) { return ticksToNanos(n); }

// sleepSeconds(n) in ticks: 18 a second plus n/5 rounded, a remainder of 3
// or 4 rounding up.
int pauseTicks(int n) { return 18 * n + n / 5 + (n % 5 >= 3 ? 1 : 0); }

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// The speaker as the console drives it, with the clock time of every call;
// the speaker behind it can be changed between tunes.
class TimingSpeaker : public Speaker {
public:
    TimingSpeaker(Speaker& inner, const Clock& clock) : inner_(&inner), clock_(clock) {}
    void play(const Note& note, Nanos start) override {
        calls.push_back({note, start, clock_.now()});
        inner_->play(note, start);
    }
    void stop(Nanos at) override { inner_->stop(at); }
    void playOn(Speaker& inner) { inner_ = &inner; }
    struct Call {
        Note note;
        Nanos start, calledAt;
    };
    std::vector<Call> calls;

private:
    Speaker* inner_;
    const Clock& clock_;
};

// The terminal, its waits made on a timer fd armed at the deadline: the
// wake-up is then due to the nanosecond, and the terminal only collects.
class TimerFdWaits : public Terminal {
public:
    TimerFdWaits(TtyTerminal& terminal, int in, const Clock& clock)
        : terminal_(terminal), in_(in), clock_(clock), timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) {}
    ~TimerFdWaits() override { close(timer_); }
    void present(const Screen& screen) override { terminal_.present(screen); }
    void beep() override { terminal_.beep(); }
    std::optional<KeyEvent> nextKey(Nanos deadline) override {
        if (deadline != kForever && deadline > clock_.now()) {
            itimerspec at{};
            at.it_value.tv_sec = deadline / 1'000'000'000;
            at.it_value.tv_nsec = deadline % 1'000'000'000;
            timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr);
            pollfd fds[2] = {{in_, POLLIN, 0}, {timer_, POLLIN, 0}};
            poll(fds, 2, -1);
            std::uint64_t expirations;
            if (fds[1].revents & POLLIN) [[maybe_unused]] ssize_t n = read(timer_, &expirations, sizeof expirations);
        }
        return terminal_.nextKey(deadline);
    }

private:
    TtyTerminal& terminal_;
    int in_;
    const Clock& clock_;
    int timer_;
};

bool gTimerFd = false;

// A console on the real clock with a terminal on a pseudo-terminal.
struct Rig {
    Rig(SystemClock& c, Speaker& s)
        : terminal(pty.slave, pty.slave, c, TtyTerminal::Options{false, false}),
          precise(terminal, pty.slave, c),
          console(gTimerFd ? static_cast<Terminal&>(precise) : terminal, c, s) {
        terminal.start();
    }
    ~Rig() {
        terminal.restore();
        pty.drain();
    }
    Pty pty;
    TtyTerminal terminal;
    TimerFdWaits precise;
    Console console;
};

// One line of the report: what was measured against what it should take.
void line(const char* what, int tickCount, const std::vector<Nanos>& took) {
    const Nanos want = ticks(tickCount);
    Nanos lo = took.front(), hi = took.front();
    for (Nanos t : took) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    const double worst = std::max(std::abs(ms(lo - want)), std::abs(ms(hi - want)));
    std::printf("%-34s %4d ticks = %10.3f ms; measured %10.3f .. %10.3f ms over %zu; worst error %.3f ms = %.4f ticks\n",
                what, tickCount, ms(want), ms(lo), ms(hi), took.size(), worst, worst / kTickMs);
}

// The stretches of sound in what a device was given, in frames: a square
// wave is never 0 while it sounds.
struct Run {
    std::size_t first, frames;
};

std::vector<Run> soundRuns(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Run> runs;
    std::int16_t v;
    for (std::size_t i = 0; in.read(reinterpret_cast<char*>(&v), sizeof v); ++i) {
        if (v == 0) continue;
        if (runs.empty() || runs.back().first + runs.back().frames != i) runs.push_back({i, 0});
        ++runs.back().frames;
    }
    return runs;
}

// How long `f` takes on `clock`, `times` times.
template <class F>
std::vector<Nanos> timed(const Clock& clock, int times, F f) {
    std::vector<Nanos> took;
    for (int i = 0; i < times; ++i) {
        Nanos t0 = clock.now();
        f();
        took.push_back(clock.now() - t0);
    }
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    gTimerFd = argc > 1 && std::string(argv[1]) == "--timerfd";
    SystemClock clock;
    AlsaSpeakerOptions options;
    options.device = "null";
    AlsaSpeaker alsa(clock, options);
    const bool sound = alsa.waitForDevice(std::chrono::seconds(5)) == AlsaSpeaker::Device::open;
    TimingSpeaker speaker(alsa, clock);
    Rig rig(clock, speaker);
    Console& c = rig.console;
    std::printf("sound: %s; waits: %s\n", sound ? "ALSA's null device" : "silent (ALSA's null device cannot be opened)",
                gTimerFd ? "on a timer fd, then the terminal" : "the terminal's");

    // The win screen: the tune in the background, then a 9-second pause.
    double cpu0 = cpuSeconds();
    std::vector<Nanos> nine = timed(clock, 1, [&] { c.sleepSeconds(9); });
    const double quietCpu = cpuSeconds() - cpu0;
    cpu0 = cpuSeconds();
    Nanos tuneStart = clock.now();
    c.playMusic(kWinTune);
    const Nanos tuneLength = c.sound().busyUntil() - tuneStart;
    nine.push_back(timed(clock, 1, [&] { c.sleepSeconds(9); }).front());
    const double tuneCpu = cpuSeconds() - cpu0;
    rig.pty.drain();
    const double pauseS = ms(nine.back()) / 1e3;
    std::printf("CPU over a 9 s pause, silent:                %.6f s = %.4f %% of a core\n", quietCpu,
                100 * quietCpu / (ms(nine.front()) / 1e3));
    std::printf("CPU over a 9 s pause with the win tune:      %.6f s = %.4f %% of a core over the pause, "
                "%.4f %% over the %.2f s the tune plays\n",
                tuneCpu, 100 * tuneCpu / pauseS, 100 * tuneCpu / (ms(tuneLength) / 1e3), ms(tuneLength) / 1e3);

    // The game's three countdowns (29, 35 and 59 seconds), each on a
    // console of its own, beside the rest.
    struct Countdown {
        int seconds;
        Nanos enabled = 0, fired = 0;
    };
    std::vector<Countdown> countdowns = {{29}, {35}, {59}};
    std::vector<std::thread> timers;
    for (Countdown& t : countdowns)
        timers.emplace_back([&clock, &t] {
            RecordedSpeaker silent;
            Rig other(clock, silent);
            other.console.armTimerTrap(t.seconds, [&] { t.fired = clock.now(); });
            t.enabled = clock.now();
            other.console.enableTimerTrap();
            other.console.sleepSeconds(0);  // the firing ends the pause; the handler runs right after
        });

    line("sleepSeconds(1)", pauseTicks(1), timed(clock, 5, [&] { c.sleepSeconds(1); }));
    line("sleepSeconds(4)", pauseTicks(4), timed(clock, 1, [&] { c.sleepSeconds(4); }));
    line("sleepSeconds(9)", pauseTicks(9), nine);
    line("sleepSeconds(20)", pauseTicks(20), timed(clock, 1, [&] { c.sleepSeconds(20); }));
    line("delay(1)", 1, timed(clock, 5, [&] { c.delay(1); }));
    line("delay(10)", 10, timed(clock, 2, [&] { c.delay(10); }));

    // The drug den's seven 10-tick tones in foreground mode (the win tune
    // left the queue in background mode): each starts as the one before ends.
    // They go to a device that keeps what it is given in a file, to see when
    // each one sounds.
    const std::string capturePath =
        (std::filesystem::temp_directory_path() / ("vorskala_tones_" + std::to_string(getpid()) + ".raw")).string();
    AlsaSpeakerOptions captureOptions;
    captureOptions.device = "capture";
    captureOptions.config = "pcm.capture { type file slave.pcm { type null } file \"" + capturePath + "\" format raw }";
    AlsaSpeaker capture(clock, captureOptions);
    const bool captured = capture.waitForDevice(std::chrono::seconds(5)) == AlsaSpeaker::Device::open;
    speaker.playOn(capture);
    c.playMusic("MF");
    speaker.calls.clear();
    for (int hz : {3000, 2000, 3000, 2000, 4000, 5000, 4000}) c.tone(hz, 10);
    c.delay(30);  // the last one sounds out
    capture.waitUntilQuiet(std::chrono::seconds(5));
    speaker.playOn(alsa);
    if (speaker.calls.size() == 7) {
        const Nanos first = speaker.calls.front().start;
        double worstStart = 0, worstLate = 0;
        for (std::size_t k = 0; k < 7; ++k) {
            const Nanos want = first + ticks(10 * static_cast<int>(k));
            worstStart = std::max(worstStart, std::abs(ms(speaker.calls[k].start - want)));
            worstLate = std::max(worstLate, ms(speaker.calls[k].calledAt - want));
        }
        std::printf("seven tone(f, 10): the 7th starts %.3f ms after the 1st (60 ticks = %.3f ms); starts off their "
                    "ticks by at most %.3f ms; handed to the speaker at most %.3f ms after = %.4f ticks\n",
                    ms(speaker.calls.back().start - first), ms(ticks(60)), worstStart, worstLate, worstLate / kTickMs);
    }
    if (captured && capture.rate() > 0) {
        const double frameMs = 1000.0 / capture.rate();
        std::vector<Run> runs = soundRuns(capturePath);
        std::printf("the seven tones as sounded (%d Hz): %zu stretches of sound (one unbroken stretch of %.3f ms if every "
                    "tone sounded from its start)\n",
                    capture.rate(), runs.size(), 7 * ms(ticks(10)));
        for (std::size_t k = 0; k < runs.size(); ++k)
            std::printf("  stretch %zu: from %9.3f ms for %9.3f ms%s\n", k + 1,
                        static_cast<double>(runs[k].first - runs.front().first) * frameMs,
                        static_cast<double>(runs[k].frames) * frameMs,
                        k ? "" : "  (times from the first tone's first frame)");
    }
    std::filesystem::remove(capturePath);

    // A 1-second timer firing five times running: each firing on its tick,
    // counted from the enabling, not from the handler before.
    std::vector<Nanos> fired;
    c.armTimerTrap(1, [&] { fired.push_back(clock.now()); });
    const Nanos t0 = clock.now();
    c.enableTimerTrap();
    for (int i = 0; i < 5; ++i) c.sleepSeconds(0);
    double worstFire = 0;
    for (std::size_t k = 0; k < fired.size(); ++k)
        worstFire = std::max(worstFire, std::abs(ms(fired[k] - t0 - ticks(18 * static_cast<int>(k + 1)))));
    std::printf("timer of 1 s (18 ticks), 5 firings: the 5th handler %.3f ms after enabling (90 ticks = %.3f ms); "
                "worst error %.3f ms = %.4f ticks\n",
                fired.empty() ? 0.0 : ms(fired.back() - t0), ms(ticks(90)), worstFire, worstFire / kTickMs);

    for (std::thread& t : timers) t.join();
    for (const Countdown& t : countdowns) {
        const int n = pauseTicks(t.seconds);
        const double err = ms(t.fired - t.enabled - ticks(n));
        std::printf("timer of %d s (%d ticks = %.3f ms): the handler ran %.3f ms after enabling; error %+.3f ms = %.4f ticks\n",
                    t.seconds, n, ms(ticks(n)), ms(t.fired - t.enabled), err, std::abs(err) / kTickMs);
    }

    if (sound) {
        std::vector<NoteTiming> t = alsa.timings();
        double lo = 1e9, hi = -1e9;
        for (const NoteTiming& n : t) {
            lo = std::min(lo, ms(n.placed - n.scheduled));
            hi = std::max(hi, ms(n.placed - n.scheduled));
        }
        if (!t.empty())
            std::printf("speaker: %zu notes sounded, first frame vs start %+.3f .. %+.3f ms, %llu restarts\n", t.size(),
                        lo, hi, static_cast<unsigned long long>(alsa.restarts()));
    }
    return 0;
}
