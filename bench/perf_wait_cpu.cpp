// The CPU the built game uses while a player makes it wait: at the name
// prompt and in the first intro page's 20-second pause, on a pseudo-terminal,
// once with the machine's sound as it is and once with ALSA's default device
// set to the null device (so the speaker's thread is alive and waiting too).
//
// The CPU is the scheduler's time of each of the game's threads
// (/proc/PID/task/TID/schedstat), and a measurement begins only once the set
// of threads has stayed the same for half a second: a thread that ends
// during the measurement would take its time with it (the speaker's thread
// ends soon after start where no device opens). A thread that ends anyway is
// reported.
//
//   bench_perf_wait_cpu --binary PATH-TO-VORSKALA [--seconds N]
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "perf_pty.h"

using namespace vorskala::bench;

namespace {

using Threads = std::map<int, long long>;  // thread id -> nanoseconds run

Threads threadsOf(pid_t pid) {
    Threads t;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            long long ns = 0;
            if (std::ifstream(dir + "/" + e->d_name + "/schedstat") >> ns) t[std::atoi(e->d_name)] = ns;
        }
        closedir(d);
    }
    return t;
}

bool sameThreads(const Threads& a, const Threads& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first) return false;
    return true;
}

// Waits (reading the terminal) until the game's threads have stayed the same
// for half a second, at most 5 s.
void settle(pid_t pid, const Pty& pty) {
    Threads before = threadsOf(pid);
    for (int i = 0; i < 50; ++i) {
        pty.drain(nullptr, 100);
        Threads now = threadsOf(pid);
        if (sameThreads(before, now) && i >= 5) return;
        if (!sameThreads(before, now)) i = 0;
        before = now;
    }
}

// The game's CPU over `seconds` of waiting, as a share of one core.
void measure(pid_t pid, const Pty& pty, double seconds, const char* what) {
    settle(pid, pty);
    Threads t0 = threadsOf(pid);
    const std::int64_t w0 = monotonicNanos();
    const std::int64_t until = w0 + static_cast<std::int64_t>(seconds * 1e9);
    while (monotonicNanos() < until) pty.drain(nullptr, static_cast<int>((until - monotonicNanos()) / 1'000'000) + 1);
    Threads t1 = threadsOf(pid);
    const double wall = static_cast<double>(monotonicNanos() - w0) / 1e9;
    long long ns = 0;
    int ended = 0;
    for (const auto& [tid, run] : t1) ns += run - (t0.count(tid) ? t0[tid] : 0);
    for (const auto& [tid, run] : t0) ended += t1.count(tid) == 0;
    std::printf("  %-40s %zu threads, %.3f s: CPU %.6f s = %.5f %% of a core%s\n", what, t1.size(), wall,
                static_cast<double>(ns) / 1e9, 100.0 * static_cast<double>(ns) / 1e9 / wall,
                ended ? " (a thread ended meanwhile: its time is missing)" : "");
}

void play(const char* binary, double seconds, const std::vector<std::string>& env, const char* sound) {
    std::printf("%s:\n", sound);
    Pty pty;
    pid_t pid = startGame(binary, pty, env);
    std::string screen;
    if (!pty.await(screen, "Anna nimesi:", 5000)) {
        std::printf("  %s did not show its name prompt\n", binary);
        stopGame(pid, pty, SIGKILL);
        return;
    }
    measure(pid, pty, seconds, "at its name prompt");
    pty.send("Matti\r");
    // Down cuts the pauses up to the first intro page, whose pause is 20 s.
    for (int i = 0; i < 100 && screen.find("Heräsit") == std::string::npos; ++i) {
        pty.send("\x1b[B");
        pty.drain(&screen, 50);
    }
    if (screen.find("Heräsit") != std::string::npos) measure(pid, pty, std::min(seconds, 18.0), "in the first intro page's pause");
    else std::puts("  the first intro page did not come");
    stopGame(pid, pty, SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
    const GameArgs args(argc, argv, "bench_perf_wait_cpu", "--seconds", 10);
    const char* binary = args.binary;
    const double seconds = args.value;
    play(binary, seconds, {}, "sound as the machine has it");
    NullSoundHome home;
    play(binary, seconds, home.env(), "ALSA's default device the null device");
    return 0;
}
