// The browser edition: the page's terminal, clock and speaker wired to the
// console through the journal, and the scene chain from the name prompt.
// The page says what to play: a new game, the run it kept (continued where
// it was left) or a shared link's run (replayed read-only at the page's
// pace). The program ends with the last screen left on the page.
#include <emscripten.h>

#include <optional>
#include <string>

#include "console/console.h"
#include "console/journal/asciicast.h"
#include "console/journal/journal.h"
#include "console/posix/system_clock.h"
#include "console/web/web_backends.h"
#include "core/scene.h"
#include "core/scenes.h"

namespace vorskala {
namespace {

constexpr const char* kVersion = VORSKALA_VERSION;

// The journal as it grows, handed whole to the page after every append (a
// few kilobytes for a whole game), for its storage from the first key on:
// before it, a run is a new game all the same.
class PageSink : public ByteSink {
public:
    explicit PageSink(const WebTerminal& terminal) : terminal_(terminal) {}
    void append(std::string_view bytes) override {
        bytes_.append(bytes);
        keepJournal(bytes_, terminal_.keyed());
    }
    // The journal starts anew (empty) or goes on from `bytes`, which the page has.
    void reset(std::string bytes) {
        bytes_ = std::move(bytes);
        if (!bytes_.empty()) keepJournal(bytes_, true);
    }
    const std::string& bytes() const { return bytes_; }

private:
    const WebTerminal& terminal_;
    std::string bytes_;
};

// A shared run's pace: each stretch of game time waited out in the page,
// on the screen the replay shows (every frame reaches the page).
class PagePace : public ReplayPace {
public:
    void advance(Nanos from, Nanos to, const Screen*) override { pageReplayWait(to - from); }
};

// Why a journal cannot be played: read with any version, it is one of
// another version; not read at all, damaged.
WebRefusal refusalOf(std::string_view bytes) {
    try {
        readJournal(bytes, {});
    } catch (const JournalError&) {
        return WebRefusal::damaged;
    }
    try {
        readJournal(bytes, kVersion);
    } catch (const JournalError&) {
        return WebRefusal::version;
    }
    return WebRefusal::different;
}

struct Played {
    GameEnd end;
    std::optional<WebRefusal> refused;
};

struct Backends {
    ShiftedClock& live;
    WebTerminal& terminal;
    WebSpeaker& speaker;
    PageSink& sink;
};

Played play(WebStart start, const std::string& given, Backends& b) {
    const bool replay = start == WebStart::replay;
    PagePace pace;
    JournalSession::Options options;
    options.replayOnly = replay;
    options.showReplay = replay;
    if (replay) options.pace = &pace;
    b.sink.reset({});
    JournalSession session(b.terminal, b.live, replay ? nullptr : &b.sink, kVersion, options);
    if (start != WebStart::fresh) {
        try {
            session.load(given);
        } catch (const JournalError&) {
            return {.refused = refusalOf(given)};
        }
        if (!replay) b.sink.reset(given);  // the run goes on from there
    }
    Played played;
    JournalSpeaker sound(session, b.speaker);
    played.end = playToEnd([&] {
        try {
            Console console(session.terminal(), session.clock(), sound);
            try {
                playGame(console);
            } catch (const ProgramEnd&) {
                // A run left as it was ending ends again in its replay: its
                // last screen, which the replay drew for nobody, is shown.
                if (session.replaying()) b.terminal.present(console.screen());
                throw;
            }
        } catch (const JournalError&) {
            played.refused = WebRefusal::different;  // it played, but not to its own screens
        } catch (const ReplayEnded&) {
            // A shared run played to its end: its last screen stays.
        }
    });
    // The game ended itself (status 0, the page still there): not to be continued.
    if (!played.refused && !replay && played.end.status == 0 && session.finishedByGame()) session.finish();
    return played;
}

// Nothing sounds: a recording made from a journal.
class Silence : public Speaker {
public:
    void play(const Note&, Nanos) override {}
    void stop(Nanos) override {}
};

// The asciicast of `journal`: its run replayed read-only in virtual time
// onto a recorder that shows nothing. Empty if it does not replay.
std::string castOf(std::string_view journal) {
    StringSink out;
    SystemClock unused;  // a read-only replay never goes live
    ShiftedClock live(unused);
    CastTerminal cast(nullptr, live, out);
    JournalSession::Options options;
    options.replayOnly = true;
    options.showReplay = true;
    JournalSession session(cast, live, nullptr, kVersion, options);
    cast.timeBy(session.clock());
    bool ok = true;
    try {
        session.load(journal);
    } catch (const JournalError&) {
        return {};
    }
    Silence silence;
    JournalSpeaker sound(session, silence);
    const GameEnd end = playToEnd([&] {
        try {
            Console console(session.terminal(), session.clock(), sound);
            playGame(console);
        } catch (const JournalError&) {
            ok = false;
        } catch (const ReplayEnded&) {
        }
    });
    if (!ok || !end.failure.empty()) return {};
    cast.finish();
    return out.bytes();
}

// The run the page shows now: the one being played, or the link's.
const PageSink* playing = nullptr;
std::string replayed;

}  // namespace
}  // namespace vorskala

// "Tallenna tallenne": the run so far as an asciicast v2, handed to the page.
extern "C" EMSCRIPTEN_KEEPALIVE void vorskala_cast() {
    using namespace vorskala;
    handCast(castOf(replayed.empty() && playing ? playing->bytes() : replayed));
}

int main() {
    using namespace vorskala;
    SystemClock system;
    ShiftedClock live(system);
    WebTerminal terminal(live);
    WebSpeaker speaker(live);
    PageSink sink(terminal);
    playing = &sink;
    Backends backends{live, terminal, speaker, sink};
    WebStart start = askStart();
    for (;;) {
        std::string given = start == WebStart::fresh ? std::string() : givenJournal();
        if (start == WebStart::replay) replayed = given;
        Played played = play(start, given, backends);
        if (played.refused) {
            start = journalRefused(*played.refused);
            continue;
        }
        speaker.stop(live.now());
        if (start == WebStart::replay) {
            replayEnded();
            return 0;
        }
        announceEnd(played.end.status, played.end.failure.empty() ? nullptr : played.end.failure.c_str());
        return played.end.status;
    }
}
