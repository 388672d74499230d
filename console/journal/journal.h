// The journal: what comes in through the console's doors, kept as the run
// goes, so that a run can be continued after it was cut off and replayed.
//
// The game is a function of its inputs: the keys and the clock times they
// arrive at, the deadlines that pass, and the time of day. A JournalSession
// stands between the console and an edition's real backends. It hands the
// console a game clock that moves only when the game waits (as the tests'
// virtual clock does), so every input is a small record, appended to a
// ByteSink before the game acts on it. Given the bytes of an earlier run it
// first replays them in virtual time (the game's screens are not shown, its
// sound not played) and then goes on live from where they end, the real
// clock shifted so that time away does not count. The scenes never know.
//
// How an edition wires it:
//
//   ShiftedClock live(systemClock);          // the real clock, reading 0 now
//   RealTerminal terminal(..., live);        // the edition's terminal and
//   RealSpeaker speaker(live);               //   speaker read `live`
//   JournalSession session(terminal, live, sink, version);
//   session.load(bytesOfAnEarlierRun);       // optional: throws JournalError
//   JournalSpeaker sound(session, speaker);  // silent while replaying
//   Console console(session.terminal(), session.clock(), sound);
//   playGame(console);                       // ends by ProgramEnd
//   // status 0 and no hang-up: the game ended itself, not to be continued
//   if (end.status == 0 && session.finishedByGame()) session.finish();
//
// A recording: a CastTerminal between the session and the real terminal,
// timed by session.clock() (see asciicast.h).
//
// `load` takes the bytes the sink already holds: the sink goes on appending
// to them. Every screen the game waits on is checked against the digest the
// journal recorded there; one that differs is a JournalError, as is a
// journal the game reads otherwise than it was written (both leave the game
// through playToEnd as a failure). A read-only replay (a shared run,
// --replay) sets Options::replayOnly and a ReplayPace that shows the frames
// and takes the time; the end of the journal is then ReplayEnded.
//
// The bytes: "VRJ" and a format byte, the game's version, then records of
// one tag byte (type in the low four bits, flags above) and their fields,
// numbers as LEB128. readJournal treats them as outside input: bounded,
// every field checked, refused with a JournalError that says why.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/keys.h"

namespace vorskala {

class Screen;
class JournalSpeaker;

// A journal that cannot be used; what() is a line for the player in English,
// `why` and the details it names (a byte, a number, the journal's version and
// the game's, a screen) what another language needs to say the same.
struct JournalError : std::runtime_error {
    enum class Why : std::uint8_t { cutShort, damaged, empty, tooLong, notAJournal, otherFormat, otherVersion, ended, diverged };
    explicit JournalError(Why why, std::string detail = {}, std::string other = {});
    Why why;
    std::string detail, other;
};

// A read-only replay has played its journal to the end.
struct ReplayEnded {};

// Where the journal's bytes go: each append is whole records, in order. A
// file appends them at once (so a kill loses nothing appended), a page keeps
// them in its storage.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void append(std::string_view bytes) = 0;
};

class StringSink : public ByteSink {
public:
    void append(std::string_view bytes) override { bytes_.append(bytes); }
    const std::string& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

// A digest of what the player sees: every cell, the cursor and whether it shows.
std::uint32_t screenDigest(const Screen& screen);

// ---- the format ----

inline constexpr std::string_view kJournalMagic = "VRJ";
inline constexpr std::uint8_t kJournalFormat = 1;
// A whole game takes a few kilobytes; nothing longer is read or written.
inline constexpr std::size_t kMaxJournalBytes = 1 << 20;
inline constexpr std::size_t kMaxVersionBytes = 64;

struct JournalRecord {
    enum class Type : std::uint8_t {
        key,        // nextKey returned `key`, `ms` after the previous record's time
        timeout,    // nextKey reached its deadline
        progress,   // a wait went on `ms` more without an answer (and goes on)
        timeOfDay,  // the game read the time of day
        digest,     // the screen the game waits on
        finished,   // the game ended itself; nothing follows
    };
    Type type = Type::key;
    // Calls of nextKey that neither returned a key nor let time pass (the
    // console's polls) since the previous record.
    std::uint32_t gap = 0;
    KeyEvent key{};
    std::uint64_t ms = 0;
    TimeOfDay time{};
    std::uint32_t digest = 0;
    friend bool operator==(const JournalRecord&, const JournalRecord&);
};

struct Journal {
    std::string version;
    std::vector<JournalRecord> records;
    bool finished() const { return !records.empty() && records.back().type == JournalRecord::Type::finished; }
};

// The header of a new journal.
std::string journalHeader(std::string_view version);
std::string encodeRecord(const JournalRecord& record);
// Parses and checks `bytes`; a journal of another version than `version`
// is refused too (an empty `version` accepts any).
Journal readJournal(std::string_view bytes, std::string_view version);
// The bytes of `journal` (header and records), as the recorder writes them.
std::string encodeJournal(const Journal& journal);

// ---- the session ----

// An edition's real clock, shifted so that it reads game time: the real
// terminal and speaker take this one, so their deadlines are the game's.
// It reads 0 when made: make it before anything reads it, as every run's
// clock starts at 0.
class ShiftedClock : public Clock {
public:
    explicit ShiftedClock(const Clock& base) : base_(base) { continueFrom(0); }
    Nanos now() const override { return base_.now() + shift_.load(std::memory_order_relaxed); }
    TimeOfDay timeOfDay() const override { return base_.timeOfDay(); }
    // From now on now() reads `t` at this moment.
    void continueFrom(Nanos t) { shift_.store(t - base_.now(), std::memory_order_relaxed); }
    // The base clock's reading at game time `t`, from the shift alone: two
    // reads of a coarse clock could straddle one of its ticks.
    Nanos baseAt(Nanos t) const { return t - shift_.load(std::memory_order_relaxed); }

private:
    const Clock& base_;
    std::atomic<Nanos> shift_{0};
};

// How a read-only replay takes its time: called before the game's clock
// moves from `from` to `to`, with the screen the game shows. A pace that
// shows the replay draws the screen and waits; it may throw to stop.
class ReplayPace {
public:
    virtual ~ReplayPace() = default;
    virtual void advance(Nanos from, Nanos to, const Screen* screen) = 0;
};

class JournalSession {
public:
    struct Options {
        // At the journal's end: ReplayEnded instead of live play.
        bool replayOnly = false;
        ReplayPace* pace = nullptr;
        // Replayed frames reach the real terminal too (a replay shown, a
        // recording made from a journal); otherwise only the last one does.
        bool showReplay = false;
        // Called as the replay ends and live play begins, with the game's
        // clock then (before the live clock is shifted onto it).
        std::function<void(Nanos)> onLive;
        // A wait of more than this is marked as it goes, so a kill loses no more of it.
        Nanos progressEvery = 1'000'000'000;
    };

    // `real` and `live` are the edition's terminal and its shifted clock;
    // `sink` (may be null) takes the bytes, starting with the header.
    JournalSession(Terminal& real, ShiftedClock& live, ByteSink* sink, std::string version, Options options);
    JournalSession(Terminal& real, ShiftedClock& live, ByteSink* sink, std::string version)
        : JournalSession(real, live, sink, std::move(version), Options{}) {}

    // Replays `bytes` first (the header included): the bytes the sink holds
    // already, which it goes on from. Throws JournalError (before anything
    // is played) for a journal that cannot be read, or whose game has ended
    // unless the replay is read-only.
    void load(std::string_view bytes);

    Terminal& terminal() { return terminal_; }
    Clock& clock() { return clock_; }

    bool replaying() const { return replaying_; }
    // The game's clock now.
    Nanos now() const { return gameTime_; }
    // The game ended by itself (not by the keyboard going away): call finish().
    bool finishedByGame() const { return !closed_; }
    // Appends the finished record: the journal is not to be continued.
    void finish();
    // The digest of the last screen the game waited on (0 before the first).
    std::uint32_t lastDigest() const { return lastDigest_; }
    // The records seen so far (loaded and live).
    std::size_t records() const { return recordCount_; }
    std::size_t bytesWritten() const { return written_; }

private:
    class GameTerminal : public Terminal {
    public:
        explicit GameTerminal(JournalSession& s) : s_(s) {}
        void present(const Screen& screen) override;
        std::optional<KeyEvent> nextKey(Nanos deadline) override { return s_.nextKey(deadline); }
        void beep() override;

    private:
        JournalSession& s_;
    };
    class GameClock : public Clock {
    public:
        explicit GameClock(JournalSession& s) : s_(s) {}
        Nanos now() const override { return s_.gameTime_; }
        TimeOfDay timeOfDay() const override { return s_.timeOfDay(); }

    private:
        JournalSession& s_;
    };
    friend class JournalSpeaker;

    std::optional<KeyEvent> nextKey(Nanos deadline);
    TimeOfDay timeOfDay();
    // Plays the call from the journal; false when the records ran out.
    bool replayCall(Nanos deadline, std::optional<KeyEvent>& result);
    std::optional<KeyEvent> liveCall(Nanos deadline);
    void goLive();
    void write(JournalRecord record);
    [[noreturn]] void diverged(std::string_view what) const;
    void moveTo(Nanos t);
    bool digestChanged(std::uint32_t& digest) const;

    Terminal& real_;
    ShiftedClock& live_;
    ByteSink* sink_;
    std::string version_;
    Options options_;
    GameTerminal terminal_{*this};
    GameClock clock_{*this};
    std::vector<JournalRecord> replay_;
    std::size_t next_ = 0;
    bool replaying_ = false;
    bool closed_ = false;
    bool finished_ = false;
    bool full_ = false;
    bool headerWritten_ = false;
    JournalSpeaker* speaker_ = nullptr;
    Nanos gameTime_ = 0;
    std::uint32_t gap_ = 0;
    std::uint32_t lastDigest_ = 0;
    bool haveDigest_ = false;
    const Screen* screen_ = nullptr;
    std::size_t recordCount_ = 0;
    std::size_t written_ = 0;
};

// The speaker a journalled console plays through: silent while the journal
// replays, except for the notes still sounding where it goes live.
class JournalSpeaker : public Speaker {
public:
    JournalSpeaker(JournalSession& session, Speaker& real) : session_(session), real_(real) {
        session.speaker_ = this;
    }
    void play(const Note& note, Nanos start) override;
    void stop(Nanos at) override;

private:
    friend class JournalSession;
    struct Pending {
        Note note;
        Nanos start;
    };
    void handOver();
    JournalSession& session_;
    Speaker& real_;
    std::vector<Pending> pending_;
    bool live_ = false;
};

}  // namespace vorskala
