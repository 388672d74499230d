// The winning game for the benchmarks: a new game from the name prompt,
// every bomb part fetched from the place that gives it, the card's code and
// the joining order read off the screens, and the bomb armed. Played through
// the tests' harness in virtual time; every key is recorded with the virtual
// time it was typed at, so the same game can be replayed straight into a
// terminal of the benchmark's own (every frame the game presents, no baton).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/console.h"
#include "console/scripted/scripted.h"
#include "core/scene.h"
#include "core/scenes.h"
#include "harness/session.h"

namespace vorskala::bench {

struct TimedKey {
    KeyEvent key;
    Nanos at;
    bool atPrompt = false;  // typed while the game waited for input with no deadline
};

// A player on a Session who keeps every key typed, with its time. The keys
// of a line come all at once, as a test types them; with `keyByKey` the
// replay hands each key typed at a prompt over only once the game waits there
// again, as from a player whose keys come a little apart (the game echoes
// each; what it does with them is the same).
class RoutePlayer {
public:
    explicit RoutePlayer(test::Session& s, bool keyByKey = false) : s_(s), keyByKey_(keyByKey) {}

    // A key typed first after the game came to wait at a prompt reaches it
    // there; the rest of a line typed at once is in the buffer with it.
    void press(const KeyEvent& key) {
        keys_.push_back({key, s_.clock().now(), (played_ || keyByKey_) && s_.waitingForInput()});
        played_ = false;
        s_.press(key);
    }
    void type(std::string_view utf8) {
        auto cp = utf8ToCp437(utf8);
        if (!cp) fail("text without a CP437 code");
        for (char c : *cp) press(test::Session::charKey(c));
    }
    // As Session::send and Session::enter, with the keys kept.
    void send(std::string_view utf8) {
        type(utf8);
        press(test::Session::enterKey());
        run(0);
    }
    void enter(std::string_view utf8) {
        type(utf8);
        press(test::Session::enterKey());
        settle();
    }
    void walk(std::initializer_list<std::string_view> lines) {
        for (std::string_view line : lines) enter(line);
    }
    void run(double seconds) {
        s_.run(seconds);
        played_ = true;
    }
    void settle() {
        s_.settle();
        played_ = true;
    }

    // The route went somewhere else: the game has changed under the benchmark.
    void expectRow(int row, std::string_view utf8) {
        if (s_.rowTrimmed(row) != utf8) fail(("row " + std::to_string(row) + " is not \"" + std::string(utf8) + "\"").c_str());
    }
    [[noreturn]] void fail(const char* what) {
        std::fprintf(stderr, "winning route: %s\n%s", what, s_.screenDump().c_str());
        std::exit(2);
    }

    test::Session& session() { return s_; }
    const std::vector<TimedKey>& keys() const { return keys_; }

private:
    test::Session& s_;
    bool keyByKey_;
    bool played_ = false;  // the game has played since the last key
    std::vector<TimedKey> keys_;
};

// The text between the first '[' and the next ']' of `row`, dots dropped:
// the granny's birth date as her card's code.
inline std::string codeIn(const std::string& row) {
    auto open = row.find('['), close = row.find(']');
    std::string code;
    if (open == std::string::npos || close == std::string::npos || close < open) return code;
    for (char ch : row.substr(open + 1, close - open - 1))
        if (ch != '.') code += ch;
    return code;
}

// Plays the whole winning game from the name prompt to the end of the
// program. Leaves the process (status 2) if the game leaves the route.
inline void playWinningGame(RoutePlayer& p) {
    test::Session& s = p.session();
    const auto key = [](char c) { return test::Session::charKey(c); };
    const KeyEvent altD = KeyEvent::special(scan::letterD, mods::alt);
    s.start();
    p.run(0);
    p.expectRow(1, "Anna nimesi:");
    p.enter("Ville");
    p.expectRow(3, "     █ Olet pihalla minne menet   █");

    p.enter("dös");  // a first look at the bomb: every part missing
    p.send("viri");
    p.settle();
    p.enter("mummo");  // the granny's bank card
    p.send("ota");
    p.settle();
    p.walk({"ma", "pat", "p", "p", "pois"});  // the battery, a firecracker for each bus trip
    p.walk({"ka", "s", "r", "k", "kä"});      // the school clock turned
    p.walk({"ka", "waxi"});                   // the janitor's lost hex key
    p.send("p");
    p.settle();
    p.enter("pois");
    p.walk({"dös", "pa", "va"});  // to Vantaa: the kiosk's tool kit and disks
    p.walk({"r", "l", "d", "pois", "pois"});
    p.walk({"ka", "waxi"});  // the kit for the janitor's pipe
    p.send("p");
    p.run(static_cast<double>(Traps::intervalOf(9)) / 1e9);
    p.settle();
    p.walk({"ka", "s", "p", "mu"});  // the principal's pen
    p.send("pyy");
    p.settle();
    if (s.state().pens != 1 || s.state().pipes != 1 || s.state().batteries != 1) p.fail("the home parts are not held");

    p.walk({"ka", "s", "p", "j", "e", "o", "e", "sano", "tie"});  // the school computer
    p.enter("cd f-prot");
    p.send("f-prot");
    const std::string code = codeIn(s.rowTrimmed(2));
    if (code.size() != 4) p.fail("no card code on the screen");
    p.settle();
    p.enter("cd..");
    p.enter("cd term");  // the dial log and the bulletin board's download
    p.send("term");
    p.run(10);
    p.press(altD);
    p.run(0.5);
    p.press(key('1'));
    p.settle();
    p.send("d");
    p.settle();
    p.send("g");
    p.press(key('x'));
    p.settle();
    p.enter("cd..");
    p.enter("wiirus");  // the virus wrecks the computer
    p.send("revi");     // and its wires are the player's
    p.settle();
    p.walk({"pankki", "t"});  // the granny's account emptied
    p.send(code);
    p.settle();
    p.enter("pois");
    if (s.state().wires != 1 || s.state().money != 508) p.fail("no wires or no money");

    p.enter("dös");  // the second look at the bomb
    p.send("viri");
    p.settle();
    p.walk({"dös", "pa", "he"});  // the city: caps from the club yard, powder and the order from the dealer
    p.walk({"band", "työ"});
    p.send("l");
    p.settle();
    p.walk({"pois", "psy"});
    p.send("ke3");
    p.press(key('k'));
    p.run(0.5);
    const std::string told = s.rowTrimmed(2);
    p.settle();
    p.enter("ke");
    p.send("r2");
    p.settle();
    p.walk({"pois", "pois"});
    const auto colon = told.rfind(": ");
    if (colon == std::string::npos) p.fail("the dealer told no order");
    const std::string order = told.substr(colon + 2);

    p.send("i");  // what the player carries
    p.settle();
    p.enter("dös");  // the third attempt is always lost to the gang
    p.send("viri");
    p.settle();
    p.walk({"dös", "viri"});  // the fourth reaches the question
    p.send(order);
    p.expectRow(3, "Onitteluni!!! pääsit juuri läpi THE  VORSKALA");
    p.settle();
    if (!s.ended() || s.exitStatus() != 0 || s.scene() != Scene{winScreen}) p.fail("the game did not end in the win");
}

// The terminal of a replayed game: the recorded keys at their times (a key
// typed at a prompt only once the game waits there again), and a copy of
// every frame the game presents if `keepFrames`.
class ReplayTerminal : public Terminal {
public:
    ReplayTerminal(VirtualClock& clock, const std::vector<TimedKey>& keys, bool keepFrames)
        : clock_(clock), keys_(keys), keepFrames_(keepFrames) {}
    void present(const Screen& screen) override {
        ++presents;
        if (keepFrames_) frames.push_back(screen);
    }
    std::optional<KeyEvent> nextKey(Nanos deadline) override {
        if (next_ < keys_.size()) {
            const TimedKey& k = keys_[next_];
            if (k.at <= deadline && (!k.atPrompt || deadline == kForever)) {
                clock_.advanceTo(k.at);
                ++next_;
                return k.key;
            }
        }
        if (deadline == kForever) throw ScriptExhausted{};  // the replay left the route
        clock_.advanceTo(deadline);
        return std::nullopt;
    }
    void beep() override {}

    std::vector<Screen> frames;
    std::uint64_t presents = 0;

private:
    VirtualClock& clock_;
    const std::vector<TimedKey>& keys_;
    std::size_t next_ = 0;
    bool keepFrames_;
};

// Replays the recorded keys into a game of its own on this thread, from the
// name prompt to the end of the program. True if it ended in the win, as the
// route did.
inline bool replay(VirtualClock& clock, ReplayTerminal& terminal) {
    RecordedSpeaker speaker;
    Console console(terminal, clock, speaker);
    Game game(console);
    try {
        runScenes(game, nameEntry);
    } catch (const ProgramEnd&) {
        return game.current == Scene{winScreen};
    } catch (const ScriptExhausted&) {
    }
    return false;
}

// Every frame the replayed game presents; nothing if it left the route.
inline std::vector<Screen> replayFrames(const std::vector<TimedKey>& keys) {
    VirtualClock clock;
    ReplayTerminal terminal(clock, keys, true);
    if (!replay(clock, terminal)) return {};
    return std::move(terminal.frames);
}

// The winning game's keys, played once through the harness.
inline std::vector<TimedKey> winningKeys(bool keyByKey) {
    test::Session s;
    RoutePlayer p(s, keyByKey);
    playWinningGame(p);
    return p.keys();
}

}  // namespace vorskala::bench
