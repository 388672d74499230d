// The memory a long play costs: a random player wanders through every place
// for a million scene transfers (a new game after each ending), with the
// countdowns firing, and the memory is read after the first transfer, after
// the first 10 000, once the last scene new to the run has been entered (from
// there on every scene's code has run at least once, so its pages are in) and
// at the end, each time inside a game being played.
//
// Unlike bench_soak, the game runs on this thread with no harness (no thread
// a game, no baton, no recorded notes), and besides the resident set it
// reports the anonymous memory (the resident set less the program's own code
// and libraries, file pages that fill in as more places are visited) and the
// heap in use. The player types a keyword it reads off the screen (the word before a
// menu line's "="), one of the few no screen offers, a near miss, an empty
// line or a single key, and one time in eight lets 30 seconds pass first. Every
// other game is a well-off player's, started at the yard, the bus station,
// the city or Vantaa with money, firecrackers, drugs and a knife, so that the
// far places get their share.
//
// The largest figure is taken every 1024 inputs.
//
//   bench_perf_soak [transfers] [seed]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/scripted/scripted.h"
#include "core/scene.h"
#include "core/scenes.h"
#include "places/arcade/arcade.h"
#include "places/bus_station/bus_station.h"
#include "places/city/city.h"
#include "places/school/school.h"
#include "places/vantaa/vantaa.h"

using namespace vorskala;

namespace {

constexpr Nanos kSecond = 1'000'000'000;

struct Memory {
    long residentKiB = 0, anonymousKiB = 0, fileKiB = 0;
    std::size_t heapInUse = 0;
};

Memory memoryNow() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) m.residentKiB = std::atol(line.c_str() + 6);
        else if (line.starts_with("RssAnon:")) m.anonymousKiB = std::atol(line.c_str() + 8);
        else if (line.starts_with("RssFile:")) m.fileKiB = std::atol(line.c_str() + 8);
    }
    m.heapInUse = mallinfo2().uordblks;
    return m;
}

class NoSpeaker : public Speaker {
public:
    void play(const Note&, Nanos) override {}
    void stop(Nanos) override {}
};

// The keywords a screen offers: the last word before each "=" of a row.
std::vector<std::string> offered(const Screen& s) {
    std::vector<std::string> words;
    for (int r = 1; r <= kRows; ++r) {
        std::string row;
        for (int c = 1; c <= kCols; ++c) row += static_cast<char>(s.cell(r, c).ch);
        const std::size_t eq = row.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::size_t end = row.find_last_not_of(" \xDB", eq - 1);  // blanks and CP437's full block
        if (end == std::string::npos) continue;
        std::size_t begin = row.find_last_of(" \xDB", end);
        begin = begin == std::string::npos ? 0 : begin + 1;
        words.push_back(row.substr(begin, end - begin + 1));
    }
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long long target = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000ULL;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20261222u;
    std::mt19937 rng(seed);
    // Keywords no menu line shows, and near misses.
    const std::vector<std::string> unlisted = {"rau", "huume", "has", "her", "kay", "kay2", std::string("erä"_cp), "h", "p", "321068",
                                               "",    "x",     " ka", "Bar", "pois ", "kk",  "1",     "99"};
    unsigned long long transfers = 0, games = 0, lines = 0;
    Memory first{}, warm{}, settled{}, last{}, peak{};
    std::set<SceneFn> seen;
    bool haveFirst = false, haveWarm = false, newScene = false;
    unsigned long long settledAt = 0;  // the transfer that entered the last scene new to the run
    auto start = std::chrono::steady_clock::now();

    while (transfers < target) {
        VirtualClock clock;
        ScriptedTerminal terminal(clock);
        NoSpeaker speaker;
        Console console(terminal, clock, speaker);
        Game game(console);
        Scene firstScene = nameEntry;
        if (games % 2 == 1) {
            const Scene starts[] = {yardHub, busStop, cityHub, vantaaHub};
            firstScene = starts[rng() % 4];
            PlayerState& p = game.state;
            p.playerName = "Soak";
            p.money = 500;
            p.firecrackers = 10;
            p.hashJoints = 2;
            p.heroinBags = 2;
            p.knives = 1;
            p.cigarettePacks = 2;
            p.beerBottles = 2;
        }
        Nanos lastAct = 0;
        terminal.setLimit(0);
        terminal.onIdle([&](Nanos deadline) {
            // A pause or a once-a-second question plays on for up to a minute
            // after the player's last key; a prompt gets its answer at once.
            if (deadline != kForever && deadline <= lastAct + 60 * kSecond) {
                terminal.setLimit(lastAct + 60 * kSecond);
                return;
            }
            const std::size_t known = seen.size();
            for (Scene r : game.recent) seen.insert(r.fn);
            newScene = newScene || seen.size() != known;
            const unsigned long long sofar = transfers + game.transfers;
            const bool measure = !haveFirst || (!haveWarm && sofar >= 10'000) || sofar >= target || lines % 1024 == 0 ||
                                 newScene;
            if (measure) {
                Memory now = memoryNow();
                if (newScene) {  // this scene's code has now run once
                    settled = now;
                    settledAt = sofar;
                    newScene = false;
                }
                if (!haveFirst) {
                    first = now;
                    haveFirst = true;
                }
                if (!haveWarm && sofar >= 10'000) {
                    warm = now;
                    haveWarm = true;
                }
                if (now.anonymousKiB > peak.anonymousKiB) peak = now;
                last = now;
            }
            if (sofar >= target) throw ScriptExhausted{};

            Nanos at = clock.now() + (rng() % 8 == 0 ? 30 * kSecond : 0);
            std::string word;
            std::vector<std::string> words = offered(console.screen());
            unsigned pick = rng() % 10;
            if (pick < 7 && !words.empty()) word = words[rng() % words.size()];
            else word = unlisted[rng() % unlisted.size()];
            for (char ch : word)
                terminal.push(KeyEvent::character(static_cast<std::uint8_t>(ch), scanCodeOfChar(static_cast<std::uint8_t>(ch))), at);
            if (pick != 9) terminal.push(KeyEvent::character(13, 28), at);  // one in ten: the keys without Enter
            else if (word.empty()) terminal.push(KeyEvent::character('k', scanCodeOfChar('k')), at);
            terminal.setLimit(at);
            lastAct = at;
            ++lines;
        });
        try {
            runScenes(game, firstScene);
        } catch (const ProgramEnd&) {
        } catch (const ScriptExhausted&) {
        } catch (const ConsoleFault& f) {
            std::fprintf(stderr, "perf_soak: console fault in game %llu: %s\n", games, f.message);
            return 1;
        }
        transfers += game.transfers;
        ++games;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto show = [](const char* when, const Memory& m) {
        std::printf("  %-28s resident %6ld KiB (code and libraries %6ld KiB, anonymous %6ld KiB), heap in use %8zu bytes\n",
                    when, m.residentKiB, m.fileKiB, m.anonymousKiB, m.heapInUse);
    };
    std::printf("perf_soak: %llu transfers in %llu games, %llu inputs, %.1f s wall\n", transfers, games, lines, seconds);
    const std::pair<const char*, Scene> landmarks[] = {
        {"bus station", busStop},      {"school", schoolDoor},   {"computer class", teacherGone},
        {"city", cityHub},             {"drug den", drugDen},    {"bandit fight", banditFight},
        {"arcade", arcadeHall},        {"Vantaa", vantaaHub},    {"pawnshop", pawnshopMenu},
        {"hash countdown", hashCountdown}, {"heroin countdown", heroinCountdown}, {"game over", gameOver},
    };
    std::printf("  %zu distinct scenes entered; of these places:", seen.size());
    for (const auto& [name, scene] : landmarks) std::printf(" %s %s;", name, seen.count(scene.fn) ? "yes" : "NO");
    std::puts("");
    show("after the first transfer:", first);
    show("after 10 000 transfers:", warm);
    char when[64];
    std::snprintf(when, sizeof when, "after transfer %llu:", settledAt);
    std::printf("  the last scene new to the run was entered at transfer %llu: from there every scene's code has run\n",
                settledAt);
    show(when, settled);
    show("at the end:", last);
    show("largest anonymous:", peak);
    std::printf("growth, first to end: resident %+ld KiB, code and libraries %+ld KiB, anonymous %+ld KiB, heap %+lld bytes; "
                "10 000 to end: resident %+ld KiB, anonymous %+ld KiB, heap %+lld bytes\n",
                last.residentKiB - first.residentKiB, last.fileKiB - first.fileKiB, last.anonymousKiB - first.anonymousKiB,
                static_cast<long long>(last.heapInUse) - static_cast<long long>(first.heapInUse),
                last.residentKiB - warm.residentKiB, last.anonymousKiB - warm.anonymousKiB,
                static_cast<long long>(last.heapInUse) - static_cast<long long>(warm.heapInUse));
    std::printf("growth, every scene entered once (transfer %llu) to end: resident %+ld KiB, code and libraries %+ld KiB, "
                "anonymous %+ld KiB, heap %+lld bytes\n",
                settledAt, last.residentKiB - settled.residentKiB, last.fileKiB - settled.fileKiB,
                last.anonymousKiB - settled.anonymousKiB,
                static_cast<long long>(last.heapInUse) - static_cast<long long>(settled.heapInUse));
    return 0;
}
