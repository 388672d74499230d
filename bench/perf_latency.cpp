// How long a key takes from arriving on the pseudo-terminal to its echo being
// written: the built game at its name prompt, a letter written on the
// terminal's far side, the clock read until the echo can be read back there;
// then Backspace the same way, so the line stays short. Pauses of 2 ms between
// keys, about a fast typist's pace. For scale, the same keys through a bare
// echo: a process that reads the terminal in raw mode and writes each read
// straight back.
//
//   bench_perf_latency --binary PATH-TO-VORSKALA [--samples N]
#include <termios.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "perf_pty.h"

using namespace vorskala::bench;

namespace {

// Writes `key` and returns the microseconds until something can be read.
double echoMicros(const Pty& pty, const char* key, std::string& echo) {
    echo.clear();
    const std::int64_t t0 = monotonicNanos();
    pty.send(key);
    pollfd p{pty.master, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return -1;
    const std::int64_t t1 = monotonicNanos();
    pty.drain(&echo);
    return static_cast<double>(t1 - t0) / 1e3;
}

// Letters and Backspaces in turn, `samples` of each. Keys
// without an echo are counted in `wrong`.
void typeAndTime(const Pty& pty, int samples, std::vector<double>& letters, std::vector<double>& backspaces, int& wrong) {
    std::string echo;
    for (int i = 0; i < samples; ++i) {
        double us = echoMicros(pty, "a", echo);
        if (us < 0 || echo.find('a') == std::string::npos) ++wrong;
        else letters.push_back(us);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        us = echoMicros(pty, "\x7f", echo);
        if (us < 0) ++wrong;
        else backspaces.push_back(us);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void show(const char* what, std::vector<double>& v) {
    std::size_t n = v.size();
    Percentiles p = percentiles(v);
    std::printf("%-26s %5zu samples: p50 %.0f us, p99 %.0f us, max %.0f us\n", what, n, p.p50, p.p99, p.max);
}

// The pseudo-terminal's own round trip: a process echoing every read.
void bareEcho(int samples) {
    Pty pty;
    pid_t pid = fork();
    if (pid == 0) {
        termios t{};
        tcgetattr(pty.slave, &t);
        cfmakeraw(&t);
        tcsetattr(pty.slave, TCSANOW, &t);
        char buf[256];
        for (;;) {
            ssize_t n = read(pty.slave, buf, sizeof buf);
            if (n <= 0 || write(pty.slave, buf, static_cast<std::size_t>(n)) < 0) _exit(0);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<double> letters, backspaces;
    int wrong = 0;
    typeAndTime(pty, samples, letters, backspaces, wrong);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    letters.insert(letters.end(), backspaces.begin(), backspaces.end());
    show("bare echo, every key", letters);
}

}  // namespace

int main(int argc, char** argv) {
    const GameArgs args(argc, argv, "bench_perf_latency", "--samples", 2000);
    const char* binary = args.binary;
    const int samples = static_cast<int>(args.value);
    Pty pty;
    if (!pty.ok()) return std::puts("latency: no pseudo-terminal"), 1;
    pid_t pid = startGame(binary, pty);
    std::string screen;
    if (!pty.await(screen, "Anna nimesi:", 5000)) {
        std::printf("latency: %s did not show its name prompt\n", binary);
        stopGame(pid, pty);
        return 1;
    }
    pty.drain(nullptr, 50);
    std::vector<double> letters, backspaces;
    int wrong = 0;
    typeAndTime(pty, samples, letters, backspaces, wrong);
    stopGame(pid, pty);
    std::vector<double> all = letters;
    all.insert(all.end(), backspaces.begin(), backspaces.end());
    show("the game: a letter's echo", letters);
    show("the game: a Backspace", backspaces);
    show("the game: every key", all);
    bareEcho(samples);
    if (wrong) std::printf("keys without their echo: %d\n", wrong);
    return wrong ? 1 : 0;
}
