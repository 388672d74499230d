// Start-up: from starting the built game on a pseudo-terminal (just before
// the fork that execs it) to its name prompt being readable on the
// terminal's far side, over many runs. Once with the machine's sound as it
// is, once with ALSA's default device set to the null device (a home of the
// benchmark's own with an .asoundrc), so that the speaker opens a device.
//
// And the first note's lateness: the speaker opens its device only once the
// first frame is out or the first note comes, so a note due at once on a
// speaker not yet open waits for the opening. Each run is a new process (so
// that ALSA reads its configuration afresh), with the null device as the
// default device, playing one note due the moment it is handed over.
//
//   bench_perf_startup --binary PATH-TO-VORSKALA [--runs N]
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/tty/alsa_speaker.h"
#include "perf_pty.h"
#include "tty/speaker_clock.h"

using namespace vorskala::bench;

namespace {

// Milliseconds from the fork to the prompt, one per run; -1 for a run that
// never showed it.
std::vector<double> startUps(const char* binary, int runs, const std::vector<std::string>& env) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        Pty pty;
        const std::int64_t t0 = monotonicNanos();
        pid_t pid = startGame(binary, pty, env);
        std::string screen;
        bool shown = pty.await(screen, "Anna nimesi:", 5000);
        ms.push_back(shown ? static_cast<double>(monotonicNanos() - t0) / 1e6 : -1);
        stopGame(pid, pty, SIGKILL);  // the quickest way out; this terminal is thrown away
    }
    return ms;
}

void show(const char* what, std::vector<double> ms, const char* unit = "ms") {
    std::size_t failed = 0;
    std::vector<double> ok;
    for (double m : ms) {
        if (m < 0) ++failed;
        else ok.push_back(m);
    }
    Percentiles p = percentiles(ok);
    std::printf("%-52s %zu runs: median %.2f %s, max %.2f %s", what, ms.size(), p.p50, unit, p.max, unit);
    if (failed) std::printf(", %zu without a figure", failed);
    std::puts("");
}

// Milliseconds from a note's start to the stream time of its first frame, a
// note due at once on a speaker that opens the default device for it; -1
// where no device opened.
double firstNoteLate(const NullSoundHome& home) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<std::string> env = home.env();  // kept until _exit: putenv keeps the strings
        for (std::string& e : env) putenv(e.data());
        vorskala::test::SteadyClock clock;
        double late = -1;
        {
            vorskala::AlsaSpeaker speaker(clock);
            const vorskala::Nanos length = 100'000'000;
            speaker.play({1047, length, length}, clock.now());
            speaker.waitUntilQuiet(std::chrono::seconds(10));
            auto timings = speaker.timings();
            if (!timings.empty()) late = static_cast<double>(timings[0].placed - timings[0].scheduled) / 1e6;
        }
        [[maybe_unused]] ssize_t n = write(fds[1], &late, sizeof late);
        _exit(0);
    }
    close(fds[1]);
    double late = -1;
    if (pid < 0 || read(fds[0], &late, sizeof late) != static_cast<ssize_t>(sizeof late)) late = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return late;
}

}  // namespace

int main(int argc, char** argv) {
    const GameArgs args(argc, argv, "bench_perf_startup", "--runs", 100);
    const char* binary = args.binary;
    const int runs = static_cast<int>(args.value);
    NullSoundHome home;
    show("sound as the machine has it", startUps(binary, runs, {}));
    show("ALSA's default device the null device", startUps(binary, runs, home.env()));

    std::vector<double> late;
    for (int i = 0; i < runs; ++i) late.push_back(firstNoteLate(home));
    show("first note due at once, the device not yet open", late);
    std::printf("  one tick is %.2f ms\n", static_cast<double>(vorskala::ticksToNanos(1)) / 1e6);

    return 0;
}
