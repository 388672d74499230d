// The journal of a whole winning game: its bytes and records, the wall time
// of replaying it on the scene chain (as a continue and a shared run do),
// and, with --binary, the time from starting `vorskala --continue` on a
// pseudo-terminal to the continued screen being readable there, for a
// journal cut off late in that game.
//
//   bench_journal [--binary PATH-TO-VORSKALA] [--runs N]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "harness/replay.h"
#include "perf_pty.h"
#include "perf_route.h"

using namespace vorskala;
using namespace vorskala::bench;

namespace {

using Wall = std::chrono::steady_clock;

class NoTerminal : public Terminal {
public:
    void present(const Screen&) override {}
    std::optional<KeyEvent> nextKey(Nanos) override { return std::nullopt; }
    void beep() override {}
};

// Replays `journal` to its end; false if it did not end the game.
bool replayWhole(const std::string& journal) {
    VirtualClock clock;
    ShiftedClock shifted(clock);
    NoTerminal none;
    JournalSession::Options options;
    options.replayOnly = true;
    JournalSession session(none, shifted, nullptr, "test", options);
    RecordedSpeaker speaker;
    JournalSpeaker sound(session, speaker);
    Console console(session.terminal(), session.clock(), sound);
    try {
        session.load(journal);
        playGame(console);
    } catch (const ProgramEnd&) {
        return true;
    } catch (...) {
    }
    return false;
}

const char* typeName(JournalRecord::Type t) {
    switch (t) {
        case JournalRecord::Type::key: return "keys";
        case JournalRecord::Type::timeout: return "deadlines reached";
        case JournalRecord::Type::progress: return "marks in long waits";
        case JournalRecord::Type::timeOfDay: return "times of day";
        case JournalRecord::Type::digest: return "screen digests";
        case JournalRecord::Type::finished: return "ends";
    }
    return "?";
}

// The longest word on the screen: something the terminal shows in one piece.
std::string longestWord(const Screen& screen) {
    std::string best;
    for (int r = 1; r <= kRows; ++r) {
        std::string row = screen.rowText(r), word;
        for (char c : row + " ") {
            if (c == ' ') {
                if (word.size() > best.size()) best = word;
                word.clear();
            } else {
                word += c;
            }
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const char* binary = nullptr;
    int runs = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string_view(argv[i]) == "--binary") binary = argv[i + 1];
        else if (std::string_view(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }

    std::string journal;
    double virtualSeconds = 0;
    {
        test::Session s(test::Session::Journalled{});
        RoutePlayer p(s);
        playWinningGame(p);
        journal = s.journal();
        virtualSeconds = s.now();
    }
    Journal parsed = readJournal(journal, "test");
    std::map<JournalRecord::Type, std::size_t> counts;
    for (const JournalRecord& r : parsed.records) ++counts[r.type];
    std::printf("winning game: %zu journal bytes, %zu records, %.1f s of game time\n", journal.size(),
                parsed.records.size(), virtualSeconds);
    for (auto [type, n] : counts) std::printf("  %6zu %s\n", n, typeName(type));

    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Wall::now();
        if (!replayWhole(journal)) {
            std::fputs("bench_journal: the replay did not end the game\n", stderr);
            return 2;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Wall::now() - t0).count());
    }
    Percentiles p = percentiles(ms);
    std::printf("replay of the whole game: median %.2f ms, max %.2f ms over %d runs\n", p.p50, p.max, runs);

    if (!binary) return 0;
    // Cut off late in the game: nine tenths of its records.
    Journal cut{parsed.version, {parsed.records.begin(), parsed.records.begin() + parsed.records.size() * 9 / 10}};
    const std::string bytes = encodeJournal(cut);
    test::Replayed where = test::replayJournal(bytes);
    if (!where.failure.empty() || where.frames.empty()) {
        std::fprintf(stderr, "bench_journal: the cut journal does not replay: %s\n", where.failure.c_str());
        return 2;
    }
    const std::string word = longestWord(where.frames.back().screen);
    const std::string folder = benchStateHome() + "/vorskala";
    mkdir(folder.c_str(), 0700);
    std::vector<double> continued;
    std::size_t missed = 0;
    for (int i = 0; i < runs; ++i) {
        {
            // The game's version, not the harness's.
            Journal j = cut;
            j.version = VORSKALA_VERSION;
            std::ofstream(folder + "/journal", std::ios::binary | std::ios::trunc) << encodeJournal(j);
            chmod((folder + "/journal").c_str(), 0600);
        }
        Pty pty;
        const std::int64_t t0 = monotonicNanos();
        pid_t pid = startGame(binary, pty, {}, {"--continue"});
        std::string screen;
        if (pty.await(screen, word, 5000)) continued.push_back(static_cast<double>(monotonicNanos() - t0) / 1e6);
        else ++missed;
        stopGame(pid, pty, SIGKILL);
    }
    Percentiles c = percentiles(continued);
    std::printf("vorskala --continue to the continued screen (%zu of %zu records, \"%s\"): median %.2f ms, max %.2f ms "
                "over %zu runs",
                cut.records.size(), parsed.records.size(), word.c_str(), c.p50, c.max, continued.size());
    if (missed) std::printf(", %zu never showed it", missed);
    std::puts("");
    return 0;
}
