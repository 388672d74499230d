// What a thread that wakes at a steady rate costs on this machine, doing
// nothing else: the floor under any sound thread that hands the device a
// period at a time (the speaker's periods are 10 ms, so it wakes about 100
// times a second while it streams).
//
//   bench_perf_wakeups [seconds per rate]
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;
    for (int periodMs : {10, 20, 40, 80}) {
        std::mutex m;
        std::condition_variable never;
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::thread t([&] {
            std::unique_lock lock(m);
            auto next = t0;
            for (int i = 0; i < static_cast<int>(seconds * 1000 / periodMs); ++i) {
                next += std::chrono::milliseconds(periodMs);
                never.wait_until(lock, next);
            }
        });
        t.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("a thread waking every %2d ms (%3d a second): %.4f %% of a core\n", periodMs, 1000 / periodMs,
                    100 * (cpuSeconds() - cpu0) / wall);
    }
    return 0;
}
