// The wall time of a whole winning game in virtual time: from the name prompt
// to the end of the program, every part fetched, played through the tests'
// harness as a test plays it (the game on its own thread, the baton handed
// back and forth at every wait), and replayed straight into a scripted
// terminal on one thread from the keys that game typed.
//
//   bench_perf_win [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "perf_route.h"

using namespace vorskala;
using namespace vorskala::bench;

namespace {

using Wall = std::chrono::steady_clock;

double msSince(Wall::time_point t0) { return std::chrono::duration<double, std::milli>(Wall::now() - t0).count(); }

struct Spread {
    double median, max;
};

Spread spreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<double> harness, replayed;
    std::vector<TimedKey> keys;
    double virtualSeconds = 0;
    std::uint64_t transfers = 0;
    std::size_t frames = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Wall::now();
        {
            test::Session s;
            RoutePlayer p(s);
            playWinningGame(p);
            harness.push_back(msSince(t0));  // the Session's thread is joined below, not counted
            virtualSeconds = s.now();
            transfers = s.game().transfers;
            keys = p.keys();
        }
        t0 = Wall::now();
        VirtualClock clock;
        ReplayTerminal terminal(clock, keys, false);
        bool won = replay(clock, terminal);
        replayed.push_back(msSince(t0));
        if (!won) {
            std::fputs("perf_win: the replay did not end in the win\n", stderr);
            return 2;
        }
        frames = static_cast<std::size_t>(terminal.presents);
    }
    Spread h = spreadOf(harness), r = spreadOf(replayed);
    std::printf("winning game: %zu keys, %llu scene transfers, %zu frames, %.1f s of virtual time\n", keys.size(),
                static_cast<unsigned long long>(transfers), frames, virtualSeconds);
    std::printf("through the harness (as a test):  median %.2f ms, max %.2f ms over %d runs\n", h.median, h.max, runs);
    std::printf("replayed on one thread:           median %.2f ms, max %.2f ms over %d runs\n", r.median, r.max, runs);
    return 0;
}
