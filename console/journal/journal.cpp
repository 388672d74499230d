/*
 * Records what a game reads as compact bytes, and feeds those bytes back so that a later run takes
 * the same path. The game's calls for keys and the time of day go to replayCall() while loaded
 * records last, then through goLive() to the real terminal and clock, where each answer is written
 * before it is returned. Replay and live play share gameTime_, gap_ and the last digest, so one
 * wait can begin in the journal and end live. The encoder, the parser and the two call paths
 * mirror each other: a change to one needs the same change in its partner.
 */
#include "console/journal/journal.h"

#include <algorithm>
#include <string>

#include "console/screen.h"

namespace vorskala {

namespace {

// What detail holds depends on the reason: a byte offset, a size limit, a format number, a version
// or the thing that differed. The other string is used for otherVersion alone.
std::string englishReason(JournalError::Why why, const std::string& detail, const std::string& other) {
    using W = JournalError::Why;
    switch (why) {
    case W::cutShort: return "the journal is cut short";
    case W::damaged: return "the journal is damaged (at byte " + detail + ")";
    case W::empty: return "the journal is empty";
    case W::tooLong: return "the journal is too long (over " + detail + " bytes)";
    case W::notAJournal: return "this is not a journal of the game";
    case W::otherFormat: return "the journal is of another format (" + detail + ")";
    case W::otherVersion: return "the journal was written by version " + detail + " of the game, this is " + other;
    case W::ended: return "the journal's game has ended";
    case W::diverged: return "the journal does not replay to the screens it recorded (" + detail + ")";
    }
    return "the journal cannot be used";
}

constexpr Nanos kMs = 1'000'000;
// No game lasts this long (about three years); a journal that says so is damaged.
constexpr std::uint64_t kMaxMs = 100'000'000'000ULL;
// The parser refuses a larger gap, so live polls stop counting here and the record stays readable.
constexpr std::uint32_t kMaxGap = 1'000'000'000;

// The tag byte: the type below, flags above.
constexpr std::uint8_t kTypeMask = 0x0f;
// The gap follows the tag directly, before the record's own fields.
constexpr std::uint8_t kHasGap = 0x10;
constexpr std::uint8_t kHasMods = 0x20;
constexpr std::uint8_t kHasScan = 0x40;  // a character whose scan code is not its key's
// These values are stored in the journal, so their order is part of the format. The key types must
// stay first, up to tagModifier, because readJournal() tells keys by that comparison.
enum Tag : std::uint8_t {
    tagChar,
    tagSpecial,
    tagUncoded,
    tagModifier,
    tagTimeout,
    tagProgress,
    tagTimeOfDay,
    tagDigest,
    tagFinished,
    tagCount
};

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xac
// 0x02, and 0 is a single zero byte.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (v & 0x7f)));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Lowest byte first whatever the machine, as u32() reads it.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over the bytes after the magic, so pos() does not count those. Running out of bytes
// throws cutShort from byte(), which the other reads go through, so callers need no length checks.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t pos() const { return pos_; }
    std::uint8_t byte() {
        if (atEnd()) throw JournalError(JournalError::Why::cutShort);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint64_t varint(std::uint64_t max) {
        const std::size_t at = pos_;
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            // Nine bytes at most, at shifts 0 to 56, give 63 bits. This ends a run of continuation
            // bytes and keeps the shift within 64 bits.
            if (shift > 56) damaged(at);
            std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (v > max) damaged(at);
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    [[noreturn]] static void damaged(std::size_t at) {
        throw JournalError(JournalError::Why::damaged, std::to_string(at));
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool isKey(JournalRecord::Type t) { return t == JournalRecord::Type::key; }

}  // namespace

// The base is initialised before the members, so englishReason() reads both strings before they
// are moved from.
JournalError::JournalError(Why w, std::string d, std::string o)
    : std::runtime_error(englishReason(w, d, o)), why(w), detail(std::move(d)), other(std::move(o)) {}

// Compares just the fields the type uses. Two timeouts are equal once their gaps agree, whatever
// their unused fields hold.
bool operator==(const JournalRecord& a, const JournalRecord& b) {
    if (a.type != b.type || a.gap != b.gap) return false;
    switch (a.type) {
        case JournalRecord::Type::key: return a.key == b.key && a.ms == b.ms;
        case JournalRecord::Type::progress: return a.ms == b.ms;
        case JournalRecord::Type::timeOfDay:
            return a.time.hours == b.time.hours && a.time.minutes == b.time.minutes &&
                   a.time.seconds == b.time.seconds && a.time.hundredths == b.time.hundredths;
        case JournalRecord::Type::digest: return a.digest == b.digest;
        default: return true;
    }
}

// The result is stored in journals, so a change to the values mixed in, their order or their
// packing makes existing journals diverge on replay. Each step mixes a whole value, not a byte.
std::uint32_t screenDigest(const Screen& screen) {
    // FNV-1a over what shows.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint32_t v) {
        h ^= v;
        h *= 16777619u;
    };
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = screen.cell(r, c);
            mix(cell.ch);
            // Packs the attribute into one number: foreground 7 on background 1 without blink is 7
            // + 32 = 39.
            mix(static_cast<std::uint32_t>(cell.attr.fg) | static_cast<std::uint32_t>(cell.attr.bg) << 5 |
                static_cast<std::uint32_t>(cell.attr.blink) << 8);
        }
    // The position counts even while the cursor is hidden, so moving a hidden cursor changes the
    // digest.
    mix(static_cast<std::uint32_t>(screen.cursorRow()));
    mix(static_cast<std::uint32_t>(screen.cursorCol()));
    mix(screen.cursorVisible() ? 1u : 0u);
    return h;
}

// Version 1.2 in format 1 gives the magic, then the bytes 01 03 and the three characters.
std::string journalHeader(std::string_view version) {
    std::string out(kJournalMagic);
    out.push_back(static_cast<char>(kJournalFormat));
    std::string_view v = version.substr(0, kMaxVersionBytes);
    putVarint(out, v.size());
    out.append(v);
    return out;
}

// The flags are known only once the fields have been looked at, so these are gathered in body and
// put after the tag and gap. Character a with its usual scan code, no modifiers, a gap of 2 and
// 300 ms is 10 02 61 ac 02 in hex.
std::string encodeRecord(const JournalRecord& r) {
    std::string body;
    std::uint8_t tag = 0;
    using T = JournalRecord::Type;
    switch (r.type) {
        case T::key:
            switch (r.key.kind) {
                case KeyEvent::Kind::character:
                    tag = tagChar;
                    body.push_back(static_cast<char>(r.key.ch));
                    // The usual scan code is left out and the parser looks it up again, so a
                    // change to scanCodeOfChar() changes what existing journals mean.
                    if (r.key.scan != scanCodeOfChar(r.key.ch)) {
                        tag |= kHasScan;
                        body.push_back(static_cast<char>(r.key.scan));
                    }
                    break;
                case KeyEvent::Kind::special:
                    tag = tagSpecial;
                    body.push_back(static_cast<char>(r.key.scan));
                    break;
                case KeyEvent::Kind::uncoded: tag = tagUncoded; break;
                case KeyEvent::Kind::modifier: tag = tagModifier; break;
                // An empty string, not even a tag, so encodeJournal() leaves such a record out.
                case KeyEvent::Kind::closed: return {};  // never a player's input
            }
            // Zero is shown by leaving the flag clear; the parser refuses a stored 0.
            if (r.key.mods) {
                tag |= kHasMods;
                body.push_back(static_cast<char>(r.key.mods));
            }
            // Written for every key, even when it is 0.
            putVarint(body, r.ms);
            break;
        case T::timeout: tag = tagTimeout; break;
        case T::progress:
            tag = tagProgress;
            putVarint(body, r.ms);
            break;
        case T::timeOfDay:
            tag = tagTimeOfDay;
            body.push_back(static_cast<char>(r.time.hours));
            body.push_back(static_cast<char>(r.time.minutes));
            body.push_back(static_cast<char>(r.time.seconds));
            body.push_back(static_cast<char>(r.time.hundredths));
            break;
        case T::digest:
            tag = tagDigest;
            put32(body, r.digest);
            break;
        case T::finished: tag = tagFinished; break;
    }
    std::string out;
    if (r.gap) tag |= kHasGap;
    out.push_back(static_cast<char>(tag));
    if (r.gap) putVarint(out, r.gap);
    out += body;
    return out;
}

std::string encodeJournal(const Journal& journal) {
    std::string out = journalHeader(journal.version);
    for (const JournalRecord& r : journal.records) out += encodeRecord(r);
    return out;
}

// Builds the whole journal before returning it, so a caller gets either a checked journal or an
// exception. The size limit is tested before any parsing.
Journal readJournal(std::string_view bytes, std::string_view version) {
    if (bytes.empty()) throw JournalError(JournalError::Why::empty);
    if (bytes.size() > kMaxJournalBytes)
        throw JournalError(JournalError::Why::tooLong, std::to_string(kMaxJournalBytes));
    if (bytes.size() < kJournalMagic.size() + 1 || bytes.substr(0, kJournalMagic.size()) != kJournalMagic) {
        // A piece of the magic, or the magic with no format byte after it, is a journal broken off
        // early; other bytes are no journal.
        if (kJournalMagic.starts_with(bytes)) throw JournalError(JournalError::Why::cutShort);
        throw JournalError(JournalError::Why::notAJournal);
    }
    Reader in(bytes.substr(kJournalMagic.size()));
    if (std::uint8_t format = in.byte(); format != kJournalFormat)
        throw JournalError(JournalError::Why::otherFormat, std::to_string(format));
    Journal j;
    const std::size_t length = in.varint(kMaxVersionBytes);
    for (std::size_t i = 0; i < length; ++i) {
        std::uint8_t c = in.byte();
        // Printable ASCII only, which keeps control characters out of the version text that error
        // messages show. The byte has been read already, hence the minus one.
        if (c < 0x20 || c > 0x7e) Reader::damaged(kJournalMagic.size() + in.pos() - 1);
        j.version.push_back(static_cast<char>(c));
    }
    if (!version.empty() && j.version != version)
        throw JournalError(JournalError::Why::otherVersion, j.version, std::string(version));
    using T = JournalRecord::Type;
    // Each ms is bounded alone, but their sum must be too: kMaxMs is 10^17 nanoseconds, which fits
    // a signed 64-bit count.
    std::uint64_t totalMs = 0;
    while (!in.atEnd()) {
        // Checks made in this loop report the offset of the record's tag, not of the field that
        // failed.
        const std::size_t at = kJournalMagic.size() + in.pos();
        if (j.finished()) Reader::damaged(at);
        const std::uint8_t tag = in.byte();
        const std::uint8_t type = tag & kTypeMask;
        // Types 9 to 15 and the top bit have no meaning in this format, so they are refused rather
        // than skipped: the length of such a record is unknown.
        if (type >= tagCount || (tag & 0x80)) Reader::damaged(at);
        const bool keyType = type <= tagModifier;
        if ((tag & kHasMods) && !keyType) Reader::damaged(at);
        if ((tag & kHasScan) && type != tagChar) Reader::damaged(at);
        JournalRecord r;
        if (tag & kHasGap) {
            r.gap = static_cast<std::uint32_t>(in.varint(kMaxGap));
            // encodeRecord() never sets the flag for a zero gap.
            if (r.gap == 0) Reader::damaged(at);
        }
        switch (type) {
            case tagChar: {
                std::uint8_t ch = in.byte();
                std::uint8_t scanCode = (tag & kHasScan) ? in.byte() : scanCodeOfChar(ch);
                r.key = KeyEvent::character(ch, scanCode);
                break;
            }
            case tagSpecial: r.key = KeyEvent::special(in.byte()); break;
            case tagUncoded: r.key = KeyEvent::uncoded(); break;
            // The real modifiers, if there are any, are filled in below with those of the other
            // keys.
            case tagModifier: r.key = KeyEvent::modifier(0); break;
            case tagTimeout: r.type = T::timeout; break;
            case tagProgress: r.type = T::progress; break;
            case tagTimeOfDay: {
                r.type = T::timeOfDay;
                r.time.hours = in.byte();
                r.time.minutes = in.byte();
                r.time.seconds = in.byte();
                r.time.hundredths = in.byte();
                if (r.time.hours > 23 || r.time.minutes > 59 || r.time.seconds > 59 || r.time.hundredths > 99)
                    Reader::damaged(at);
                break;
            }
            case tagDigest:
                r.type = T::digest;
                r.digest = in.u32();
                break;
            case tagFinished: r.type = T::finished; break;
        }
        // Modifiers come after the character and scan code and before the time, in the order
        // encodeRecord() writes them.
        if (keyType) {
            r.type = T::key;
            if (tag & kHasMods) {
                r.key.mods = in.byte();
                if (r.key.mods == 0) Reader::damaged(at);
            }
        }
        if (isKey(r.type) || r.type == T::progress) {
            r.ms = in.varint(kMaxMs);
            totalMs += r.ms;
            if (totalMs > kMaxMs) Reader::damaged(at);
        }
        j.records.push_back(r);
    }
    return j;
}

// ---- the session ----

JournalSession::JournalSession(Terminal& real, ShiftedClock& live, ByteSink* sink, std::string version,
                               Options options)
    : real_(real), live_(live), sink_(sink), version_(std::move(version)), options_(std::move(options)) {}

// Both refusals come before any member is changed, so a failed load leaves the session as it was.
// The clock and gap are not reset, so load before the game makes its first call.
void JournalSession::load(std::string_view bytes) {
    Journal j = readJournal(bytes, version_);
    if (j.finished()) {
        // A game that ended can be watched, not continued.
        if (!options_.replayOnly) throw JournalError(JournalError::Why::ended);
        // replayCall() has no case for a finished record; without it the replay simply runs out.
        j.records.pop_back();
    }
    replay_ = std::move(j.records);
    next_ = 0;
    recordCount_ = replay_.size();
    replaying_ = true;
    // The sink holds the header already, and a second one would be read as records.
    headerWritten_ = true;
    // The loaded bytes count towards the size limit.
    written_ = bytes.size();
}

// Takes over the count of empty polls and clears it even when nothing is stored, so a session
// without a sink behaves the same. The first record goes out in one append with the header.
void JournalSession::write(JournalRecord record) {
    record.gap = gap_;
    gap_ = 0;
    ++recordCount_;
    if (!sink_ || full_) return;
    std::string bytes = headerWritten_ ? std::string() : journalHeader(version_);
    bytes += encodeRecord(record);
    // A journal that would not be read back ends here: the run plays on
    // and a continue goes back to this point.
    if (written_ + bytes.size() > kMaxJournalBytes) {
        // Stays set, so that a later, shorter record cannot slip in after a dropped one and leave
        // a hole in the journal.
        full_ = true;
        return;
    }
    sink_->append(bytes);
    headerWritten_ = true;
    written_ += bytes.size();
}

// Takes effect once. While a replay is still running, nothing is appended.
void JournalSession::finish() {
    if (finished_) return;
    finished_ = true;
    if (replaying_) return;
    write({JournalRecord::Type::finished});
}

void JournalSession::diverged(std::string_view what) const {
    throw JournalError(JournalError::Why::diverged, std::string(what));
}

// Only compares: the caller stores the digest once it has recorded or matched it. Before the first
// present() it returns false and leaves the argument alone. haveDigest_ is needed because 0 can be
// a real digest.
bool JournalSession::digestChanged(std::uint32_t& digest) const {
    if (!screen_) return false;
    digest = screenDigest(*screen_);
    return !haveDigest_ || digest != lastDigest_;
}

// The pace runs before the clock moves, so if it throws, gameTime_ keeps its old value. The clock
// never goes back.
void JournalSession::moveTo(Nanos t) {
    if (options_.pace && t > gameTime_) options_.pace->advance(gameTime_, t, screen_);
    gameTime_ = std::max(gameTime_, t);
}

void JournalSession::GameTerminal::present(const Screen& screen) {
    // Kept as a pointer and read again at the next wait, so the screen must outlive its use here,
    // and changes made to it after this call show up in the digest.
    s_.screen_ = &screen;
    if (!s_.replaying_ || s_.options_.showReplay) s_.real_.present(screen);
}

// Replayed beeps stay silent even when showReplay shows the frames.
void JournalSession::GameTerminal::beep() {
    if (!s_.replaying_) s_.real_.beep();
}

// The gap must match as well as the type: the game has to ask after the same number of empty polls
// as in the recorded run.
TimeOfDay JournalSession::timeOfDay() {
    if (replaying_) {
        if (next_ < replay_.size()) {
            const JournalRecord& r = replay_[next_];
            if (r.type != JournalRecord::Type::timeOfDay || r.gap != gap_) diverged("the time of day");
            ++next_;
            gap_ = 0;
            return r.time;
        }
        // Throws ReplayEnded in a read-only replay; otherwise this same request is answered live
        // below.
        goLive();
    }
    TimeOfDay t = live_.timeOfDay();
    JournalRecord r{JournalRecord::Type::timeOfDay};
    r.time = t;
    write(r);
    return t;
}

std::optional<KeyEvent> JournalSession::nextKey(Nanos deadline) {
    if (replaying_) {
        std::optional<KeyEvent> result;
        if (replayCall(deadline, result)) return result;
        // The replay may have used up part of this wait. The deadline is absolute, so liveCall()
        // waits just for the rest.
        goLive();
    }
    return liveCall(deadline);
}

// Answers one call from as many records as it needs: perhaps a digest, some progress marks, then a
// key or timeout. A true return with an empty result means no key. With a gap of 2 on the next key
// record, the first two polls find nothing and the third call gets the key.
bool JournalSession::replayCall(Nanos deadline, std::optional<KeyEvent>& result) {
    using T = JournalRecord::Type;
    // The same test by which liveCall() tells a wait from a poll; the two must agree.
    const bool waits = deadline > gameTime_;
    if (next_ == replay_.size() && !waits) {
        // Past the last record the polls found nothing: the journal ends
        // where the game next waits.
        ++gap_;
        result.reset();
        return true;
    }
    bool first = true;
    while (next_ < replay_.size()) {
        const JournalRecord& r = replay_[next_];
        if (first) {
            if (r.gap < gap_) diverged("a key came later");
            if (r.gap > gap_) {
                // An empty poll: the live run found nothing here either.
                if (waits) diverged("a wait came sooner");
                ++gap_;
                return true;
            }
        } else if (r.gap != 0) {
            diverged("a wait ended early");
        }
        // Checked once, at the start of a wait, where liveCall() records it. Polls do not check
        // the screen.
        if (first && waits) {
            // The screen the game waits on was recorded when it changed.
            std::uint32_t digest = 0;
            if (digestChanged(digest)) {
                if (r.type != T::digest || r.digest != digest) diverged("a screen differs");
                lastDigest_ = digest;
                haveDigest_ = true;
                ++next_;
                gap_ = 0;
                first = false;
                continue;
            }
        }
        gap_ = 0;
        first = false;
        switch (r.type) {
            case T::key: {
                const Nanos t = gameTime_ + static_cast<Nanos>(r.ms) * kMs;
                // A key found by a poll has ms 0 and its deadline may already lie behind the
                // game's clock, so only a key that took time is held to the deadline.
                if (r.ms && t > deadline) diverged("a key after its wait");
                ++next_;
                moveTo(t);
                result = r.key;
                return true;
            }
            case T::timeout:
                // A timeout stores no time of its own: the clock moves to the deadline the game
                // gives, which must be ahead and finite.
                if (!waits || deadline == kForever) diverged("a wait that had no end");
                ++next_;
                moveTo(deadline);
                result.reset();
                return true;
            case T::progress: {
                const Nanos t = gameTime_ + static_cast<Nanos>(r.ms) * kMs;
                // A mark leaves the wait open, so it must fall short of the deadline; the loop
                // then goes on with the same wait.
                if (!waits || t >= deadline) diverged("a wait longer than its deadline");
                ++next_;
                moveTo(t);
                continue;
            }
            default: diverged(r.type == T::digest ? "a screen that did not change" : "the time of day");
        }
    }
    // The records can run out in the middle of a wait, with the clock already moved to the last
    // mark.
    return false;
}

// The order matters. The live clock is set to game time before the speaker takes over its notes,
// whose start times are in game time, and before the terminal is used. The last screen is
// presented because a hidden replay has shown none.
void JournalSession::goLive() {
    replaying_ = false;
    if (options_.replayOnly) throw ReplayEnded{};
    if (options_.onLive) options_.onLive(gameTime_);
    live_.continueFrom(gameTime_);
    if (speaker_) speaker_->handOver();
    if (screen_) real_.present(*screen_);
}

// Asks the real terminal and records the answer. The game's clock moves only by amounts a replay
// can work out again: whole milliseconds from a record, or a jump to the deadline.
std::optional<KeyEvent> JournalSession::liveCall(Nanos deadline) {
    using T = JournalRecord::Type;
    if (deadline <= gameTime_) {
        auto key = real_.nextKey(deadline);
        if (!key) {
            // An empty poll writes nothing; its count goes out with the next record.
            if (gap_ < kMaxGap) ++gap_;
            return key;
        }
        if (key->kind == KeyEvent::Kind::closed) {
            closed_ = true;
            return key;
        }
        // The record's ms stays 0, as a poll takes no game time.
        JournalRecord r{T::key};
        r.key = *key;
        write(r);
        return key;
    }
    // Written before waiting, so that a run cut off during the wait still has its screen on
    // record. If the replay ended inside this wait, the digest has been matched already and is not
    // written twice.
    if (std::uint32_t digest = 0; digestChanged(digest)) {
        JournalRecord r{T::digest};
        r.digest = digest;
        write(r);
        lastDigest_ = digest;
        haveDigest_ = true;
    }
    for (;;) {
        Nanos until = deadline;
        // A long wait is cut into slices. With the default of one second, a wait of 2.5 s is
        // marked near 1 s and 2 s, and the last half second runs unmarked to its timeout. An
        // endless wait is not sliced.
        const bool marked = deadline != kForever && deadline - gameTime_ > options_.progressEvery;
        if (marked) until = gameTime_ + options_.progressEvery;
        auto key = real_.nextKey(until);
        // The real clock may read a little behind the game's; without this the difference could be
        // negative and turn into a huge unsigned number.
        const Nanos now = std::max(live_.now(), gameTime_);
        // Whole milliseconds after the game's clock, never past the deadline.
        const Nanos reached = std::min(now, deadline);
        // The fraction is dropped here and from gameTime_ too: after 12.7 ms both take 12. The
        // live clock keeps the other 0.7, which counts in the next measurement, so the loss does
        // not add up.
        const std::uint64_t ms = static_cast<std::uint64_t>((reached - gameTime_) / kMs);
        if (key) {
            if (key->kind == KeyEvent::Kind::closed) {
                // The keyboard is gone (a hang-up): how far the wait got.
                closed_ = true;
                if (ms) {
                    JournalRecord r{T::progress};
                    r.ms = ms;
                    write(r);
                    gameTime_ += static_cast<Nanos>(ms) * kMs;
                }
                return key;
            }
            JournalRecord r{T::key};
            r.key = *key;
            r.ms = ms;
            write(r);
            gameTime_ += static_cast<Nanos>(ms) * kMs;
            return key;
        }
        // An unsliced wait that returns no key counts as having reached its deadline, whatever the
        // clock reads. The game's time becomes exactly the deadline, so a late wake-up is not seen
        // by the game.
        if (!marked || now >= deadline) {
            write({T::timeout});
            gameTime_ = deadline;
            return std::nullopt;
        }
        // A slice of less than a millisecond leaves no record, and the loop asks again.
        if (ms) {
            JournalRecord r{T::progress};
            r.ms = ms;
            write(r);
            gameTime_ += static_cast<Nanos>(ms) * kMs;
        }
    }
}

// ---- sound ----

void JournalSpeaker::play(const Note& note, Nanos start) {
    if (!session_.replaying()) {
        // Without a loaded journal goLive() never runs, so the first live sound does the handover.
        if (!live_) handOver();
        real_.play(note, start);
        return;
    }
    // Only what may still sound where the replay ends is kept.
    const Nanos now = session_.now();
    std::erase_if(pending_, [now](const Pending& p) { return p.start + p.note.length <= now; });
    // The limit bounds memory; notes beyond it are dropped.
    if (pending_.size() < 4096) pending_.push_back({note, start});
}

void JournalSpeaker::stop(Nanos at) {
    if (!session_.replaying()) {
        if (!live_) handOver();
        real_.stop(at);
        return;
    }
    pending_.clear();
}

// Reached from goLive() or from the first live sound, whichever comes first; live_ makes later
// calls do nothing, so no note is handed over twice.
void JournalSpeaker::handOver() {
    if (live_) return;
    live_ = true;
    const Nanos now = session_.now();
    for (const Pending& p : pending_)
        if (p.start >= now) real_.play(p.note, p.start);
    pending_.clear();
}

}  // namespace vorskala
