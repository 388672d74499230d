// Start-up: from starting the built game on a pseudo-terminal (just before
// the fork that execs it) to its name prompt being readable on the
// terminal's far side, over many runs. Once with the machine's sound as it
// is, once with ALSA's default device set to the null device (a home of the
// benchmark's own with an .asoundrc), so that the speaker opens a device.
//
//   bench_perf_startup --binary PATH-TO-VORSKALA [--runs N]
#include <cstdio>
#include <string>
#include <vector>

#include "perf_pty.h"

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

void show(const char* what, std::vector<double> ms) {
    std::size_t failed = 0;
    std::vector<double> ok;
    for (double m : ms) {
        if (m < 0) ++failed;
        else ok.push_back(m);
    }
    Percentiles p = percentiles(ok);
    std::printf("%-44s %zu runs: median %.2f ms, max %.2f ms", what, ms.size(), p.p50, p.max);
    if (failed) std::printf(", %zu without a prompt", failed);
    std::puts("");
}

}  // namespace

int main(int argc, char** argv) {
    const GameArgs args(argc, argv, "bench_perf_startup", "--runs", 100);
    const char* binary = args.binary;
    const int runs = static_cast<int>(args.value);
    show("sound as the machine has it", startUps(binary, runs, {}));

    NullSoundHome home;
    show("ALSA's default device the null device", startUps(binary, runs, home.env()));
    return 0;
}
