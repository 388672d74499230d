// The first note's lateness: the speaker opens its device only when a tune's
// first note is due, so a note due at once waits for the opening. Each run
// is a new process (so that ALSA reads its configuration afresh) whose
// default device is the null device (a home of the benchmark's own with an
// .asoundrc), or the device named, playing one note due the moment it is
// handed over, and then, once the speaker has released the device after the
// silence, a second tune's note due at once: the figure is how far after
// its start the stream's first frame carrying it sounds.
//
//   bench_first_note [runs] [device]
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

struct Late {
    double first = -1, later = -1;  // milliseconds late, -1 where no device opened
};

double lateness(const PcmSpeaker& speaker, std::size_t note) {
    auto timings = speaker.timings();
    if (timings.size() <= note) return -1;
    return static_cast<double>(timings[note].placed - timings[note].scheduled) / 1e6;
}

Late notesLate(const bench::NullSoundHome* home, const std::string& device) {
    int fds[2];
    Late late;
    if (pipe(fds) != 0) return late;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<std::string> env = home ? home->env() : std::vector<std::string>{};  // kept until _exit: putenv keeps them
        for (std::string& e : env) putenv(e.data());
        test::SteadyClock clock;
        {
            AlsaSpeakerOptions options;
            options.device = device;
            AlsaSpeaker speaker(clock, options);
            const Nanos length = 100'000'000;
            speaker.play({1047, length, length}, clock.now());
            speaker.waitUntilQuiet(std::chrono::seconds(10));
            late.first = lateness(speaker, 0);
            speaker.play({1047, length, length}, clock.now());
            speaker.waitUntilQuiet(std::chrono::seconds(10));
            late.later = lateness(speaker, 1);
        }
        [[maybe_unused]] ssize_t n = write(fds[1], &late, sizeof late);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &late, sizeof late) != static_cast<ssize_t>(sizeof late)) late = {};
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return late;
}

void print(const char* what, int runs, std::vector<double>& late, std::size_t failed) {
    bench::Percentiles p = bench::percentiles(late);
    std::printf("%s, %d runs: median %.2f ms, max %.2f ms late", what, runs, p.p50, p.max);
    if (failed) std::printf(", %zu without a device", failed);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string device = argc > 2 ? argv[2] : "default";
    bench::NullSoundHome home;
    std::vector<double> first, later;
    std::size_t failed = 0;
    for (int i = 0; i < runs; ++i) {
        Late l = notesLate(argc > 2 ? nullptr : &home, device);
        if (l.first < 0 || l.later < 0) {
            ++failed;
            continue;
        }
        first.push_back(l.first);
        later.push_back(l.later);
    }
    std::printf("device: %s\n", argc > 2 ? device.c_str() : "the null device as the default");
    print("first note due at once, nothing of ALSA read yet", runs, first, failed);
    print("a later tune's note due at once, the device released after the last", runs, later, failed);
    std::printf("one tick is %.2f ms\n", static_cast<double>(ticksToNanos(1)) / 1e6);
    return 0;
}
