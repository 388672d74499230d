// The first note's lateness: the speaker opens its device only when the game
// first waits for a key or when the first note comes, so a note due at once
// on a speaker not yet open waits for the opening. Each run is a new process
// (so that ALSA reads its configuration afresh) whose default device is the
// null device (a home of the benchmark's own with an .asoundrc), playing one
// note due the moment it is handed over; the figure is how far after its
// start the stream's first frame carrying it sounds.
//
//   bench_first_note [runs]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/tty/alsa_speaker.h"
#include "perf_pty.h"
#include "tty/speaker_clock.h"

using namespace vorskala;

namespace {

// Milliseconds late, or -1 where no device opened.
double firstNoteLate(const bench::NullSoundHome& home) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<std::string> env = home.env();  // kept until _exit: putenv keeps the strings
        for (std::string& e : env) putenv(e.data());
        test::SteadyClock clock;
        double late = -1;
        {
            AlsaSpeaker speaker(clock);
            const Nanos length = 100'000'000;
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
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    bench::NullSoundHome home;
    std::vector<double> late;
    std::size_t failed = 0;
    for (int i = 0; i < runs; ++i) {
        double l = firstNoteLate(home);
        if (l < 0) ++failed;
        else late.push_back(l);
    }
    bench::Percentiles p = bench::percentiles(late);
    std::printf("first note due at once, the device not yet open, %d runs: median %.2f ms, max %.2f ms late",
                runs, p.p50, p.max);
    if (failed) std::printf(", %zu without a device", failed);
    std::printf("\none tick is %.2f ms\n", static_cast<double>(ticksToNanos(1)) / 1e6);
    return 0;
}
