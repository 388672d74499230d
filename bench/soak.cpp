// The soak game: a scripted player who wanders at random through every place
// for a million scene transfers (new games after each ending), with the
// countdowns firing. Prints the resident memory after the first line, once
// the last scene new to the run has been entered (from there every scene's
// code has run at least once) and at the end, and the wall time.
// Usage: bench_soak [transfers] [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "harness/session.h"

using namespace vorskala;
using namespace vorskala::test;

namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// Every keyword of every place, a few near misses, and the single keys.
const std::vector<std::string> kWords = {
    "dös", "ka", "ma", "bar", "bio", "mummo", "pankki", "vavev", "i", "setup", "2", "pois", "kysy", "pa", "viri",
    "ruut", "mu", "huume", "k", "e", "has", "her", "lsd", "ota", "kay", "juo", "t", "r", "ko", "p", "pat", "tup",
    "bus", "irto", "hd", "eraser", "notre", "pu", "he", "va", "x", "1", "v", "o", "tie", "revi", "help", "dir",
    "cd term", "term", "a:", "c:", "exit", "rau", "321068", "4726", "", "Bar", " ka", "xyzzy", "sano", "sano2",
    "jo", "ei", "l", "kio", "ost", "pan", "tv", "huo", "yo", "syo", "maista", "etsi", "lahjo",
};

}  // namespace

int main(int argc, char** argv) {
    const unsigned long long target = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000ULL;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20261222u;
    std::mt19937 rng(seed);
    unsigned long long transfers = 0, games = 0, lines = 0;
    long firstKiB = -1, peakKiB = 0, settledKiB = 0;
    unsigned long long settledAt = 0;  // the transfer that entered the last scene new to the run
    std::set<SceneFn> seen;
    auto start = std::chrono::steady_clock::now();
    while (transfers < target) {
        Session s;
        s.start();
        s.enter(games % 7 == 0 ? "DUDUVORIV" : "Soak");
        ++games;
        while (!s.ended() && transfers + s.game().transfers < target) {
            const std::string& word = kWords[rng() % kWords.size()];
            if (rng() % 4 == 0) {
                s.press(Session::charKey(word.empty() ? 'k' : word[0]));
                s.settle(60);
            } else {
                s.enter(word);
            }
            ++lines;
            if (firstKiB < 0) firstKiB = residentKiB();
            const std::size_t known = seen.size();
            for (Scene r : s.game().recent) seen.insert(r.fn);
            if (seen.size() != known) {
                settledKiB = residentKiB();
                settledAt = transfers + s.game().transfers;
            }
            if (rng() % 16 == 0) s.run(30);  // let the countdowns fire
        }
        transfers += s.game().transfers;
        long now = residentKiB();
        if (now > peakKiB) peakKiB = now;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long lastKiB = residentKiB();
    std::printf("soak: %llu transfers in %llu games, %llu lines typed, %.1f s wall\n", transfers, games, lines,
                seconds);
    std::printf("soak: resident memory after the first line %ld KiB, at the end %ld KiB (peak %ld KiB), growth %ld KiB\n",
                firstKiB, lastKiB, peakKiB, lastKiB - firstKiB);
    std::printf("soak: %zu distinct scenes, the last new one entered at transfer %llu: resident %ld KiB there, "
                "growth from there %ld KiB\n",
                seen.size(), settledAt, settledKiB, lastKiB - settledKiB);
    return 0;
}
