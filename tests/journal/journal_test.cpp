// The journal: its bytes, what the reader refuses and why, and runs that are
// cut off and go on from their journal exactly where they stood.
#include <gtest/gtest.h>

#include <string>

#include "console/journal/journal.h"
#include "games/play.h"
#include "harness/play_helpers.h"
#include "harness/replay.h"
#include "harness/session.h"

namespace vorskala::test {
namespace {

using T = JournalRecord::Type;

JournalRecord key(KeyEvent k, std::uint64_t ms, std::uint32_t gap = 0) {
    JournalRecord r{T::key};
    r.key = k;
    r.ms = ms;
    r.gap = gap;
    return r;
}

TEST(JournalFormat, EveryKindOfRecordReadsBackAsWritten) {
    Journal j{"1.0.0", {}};
    JournalRecord tod{T::timeOfDay};
    tod.time = {23, 59, 58, 99};
    JournalRecord progress{T::progress};
    progress.ms = 1000;
    JournalRecord digest{T::digest};
    digest.digest = 0xdeadbeef;
    j.records = {tod,
                 key(Session::charKey('a'), 0, 300),
                 key(KeyEvent::character(0x84, 40, mods::shift), 123456),  // ä with its own scan code
                 key(KeyEvent::special(scan::up, mods::ctrl), 7),
                 key(KeyEvent::ctrlBreak(), 1),
                 key(KeyEvent::uncoded(mods::alt), 0),
                 key(KeyEvent::modifier(mods::shift), 2),
                 digest,
                 progress,
                 {T::timeout, 5},
                 {T::finished}};
    std::string bytes = encodeJournal(j);
    Journal back = readJournal(bytes, "1.0.0");
    EXPECT_EQ(back.version, "1.0.0");
    ASSERT_EQ(back.records.size(), j.records.size());
    for (std::size_t i = 0; i < j.records.size(); ++i) EXPECT_TRUE(back.records[i] == j.records[i]) << "record " << i;
    EXPECT_TRUE(back.finished());
    // A typed letter costs three bytes: its tag, the letter and its time.
    EXPECT_EQ(encodeRecord(key(Session::charKey('k'), 100)).size(), 3u);
}

// A journal made by playing: the name, the yard, a purchase at Masa's.
const std::string& playedJournal() {
    static const std::string bytes = [] {
        Session s(Session::Journalled{});
        s.start();
        s.enter("Matti");
        s.enter("ma");
        s.enter("pat");
        return s.journal();
    }();
    return bytes;
}

struct Damage {
    const char* name;
    std::string (*make)(const std::string& good);
    const char* message;  // the start of the refusal
};

// The journal with one record changed by `change` (the first it changes).
template <class F>
std::string edited(const std::string& good, F change) {
    Journal j = readJournal(good, "");
    for (JournalRecord& r : j.records)
        if (change(r)) break;
    return encodeJournal(j);
}

// Each of these is refused with its own line, by the reader or by the replay
// the moment a screen differs from the one recorded; none crashes.
const Damage kDamage[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "the journal is empty"},
    {"OnlyPartOfTheMagic", [](const std::string&) { return std::string("VR"); }, "the journal is cut short"},
    {"NotAJournal", [](const std::string&) { return std::string("{\"version\": 2}\n"); }, "this is not a journal"},
    {"OtherFormat", [](const std::string& g) { return g.substr(0, 3) + '\x07' + g.substr(4); },
     "the journal is of another format (7)"},
    {"OtherVersion", [](const std::string& g) { return journalHeader("0.9") + g.substr(journalHeader("test").size()); },
     "the journal was written by version 0.9 of the game, this is test"},
    // The last record is a digest: four bytes after its tag.
    {"CutInsideARecord", [](const std::string& g) { return g.substr(0, g.size() - 2); }, "the journal is cut short"},
    {"UnknownRecord", [](const std::string& g) { return g + '\x0e'; }, "the journal is damaged (at byte"},
    {"FlagOnARecordWithout", [](const std::string& g) { return g + '\x24'; }, "the journal is damaged (at byte"},
    {"RecordAfterTheEnd", [](const std::string& g) { return g + encodeRecord({T::finished}) + '\x04'; },
     "the journal is damaged (at byte"},
    {"OverlongNumber", [](const std::string& g) { return g + "\x05\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"; },
     "the journal is damaged (at byte"},
    {"ImpossibleTimeOfDay", [](const std::string& g) { return g + std::string("\x06\x18\x00\x00\x00", 5); },
     "the journal is damaged (at byte"},
    {"Oversize", [](const std::string& g) { return g + std::string(kMaxJournalBytes, '\x04'); },
     "the journal is too long"},
    {"DigestAltered",
     [](const std::string& g) {
         return edited(g, [](JournalRecord& r) { return r.type == T::digest && (r.digest ^= 1, true); });
     },
     "the journal does not replay to the screens it recorded"},
    {"LetterOfTheNameAltered",
     [](const std::string& g) {
         return edited(g, [](JournalRecord& r) {
             if (r.type != T::key || r.key.ch != 'M') return false;
             r.key = Session::charKey('N');
             return true;
         });
     },
     "the journal does not replay to the screens it recorded"},
    {"EnterASecondLater",
     [](const std::string& g) {
         return edited(g, [](JournalRecord& r) { return r.type == T::key && r.key.ch == 13 && (r.ms += 1000, true); });
     },
     "the journal does not replay to the screens it recorded"},
    {"AWaitThatNeverEnds",
     [](const std::string& g) {
         // A timeout where the game waited for a key.
         Journal j = readJournal(g, "");
         j.records.back() = {T::timeout};
         return encodeJournal(j);
     },
     "the journal does not replay to the screens it recorded"},
};

class DamagedJournal : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJournal, IsRefusedWithItsReason) {
    const Damage& d = GetParam();
    std::string bytes = d.make(playedJournal());
    Replayed r = replayJournal(bytes);
    EXPECT_TRUE(r.failure.starts_with(d.message)) << "refused with: " << r.failure;
    EXPECT_FALSE(r.programEnded);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedJournal, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST(JournalFormat, AnyByteAlteredIsRefusedOrReplaysItsOwnScreens) {
    // A flip may leave a key a millisecond later and the screens the same;
    // anything else is refused with a line, never another failure.
    const std::string& good = playedJournal();
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        Replayed r = replayJournal(bytes);
        if (!r.failure.empty()) {
            ++refused;
            EXPECT_TRUE(r.failure.starts_with("the journal") || r.failure == "this is not a journal of the game")
                << "byte " << at << ": " << r.failure;
        }
    }
    EXPECT_GT(refused, static_cast<int>(good.size()) / 2);
}

TEST(JournalFormat, AJournalCutBetweenRecordsReplaysToAnEarlierScreen) {
    // What a kill leaves: every record whole, the last ones missing.
    const std::string& good = playedJournal();
    Journal j = readJournal(good, "test");
    Journal cut{j.version, {j.records.begin(), j.records.end() - 8}};
    Replayed r = replayJournal(encodeJournal(cut));
    EXPECT_EQ(r.failure, "");
    EXPECT_FALSE(r.frames.empty());
}

TEST(JournalFormat, AFinishedRunIsNotContinuedButCanBeWatched) {
    Session s(Session::Journalled{});
    s.start();
    s.enter("Matti");
    s.enter("pois");  // the credits, and the end
    ASSERT_TRUE(s.ended());
    VirtualClock clock;
    ShiftedClock shifted(clock);
    ScriptedTerminal terminal(clock);
    JournalSession session(terminal, shifted, nullptr, "test");
    std::string finished = s.journal() + encodeRecord({T::finished});
    try {
        session.load(finished);
        FAIL() << "a finished journal was loaded";
    } catch (const JournalError& e) {
        EXPECT_STREQ(e.what(), "the journal's game has ended");
    }
    Replayed watched = replayJournal(finished);
    EXPECT_EQ(watched.failure, "");
    EXPECT_TRUE(watched.programEnded);
}

// ---- runs that go on from their journal ----

TEST(JournalContinue, AtTheYardAfterAPurchaseTheSameYardAndInventory) {
    Session first(Session::Journalled{});
    first.start();
    first.enter("Matti");
    shopAtMasas(first, {"pat"});
    ASSERT_TRUE(atYardPrompt(first)) << first.screenDump();
    ASSERT_EQ(first.state().batteries, 1);
    const std::string shown = first.screenDump();

    Session again(Session::Journalled{}, first.journal());
    again.start();
    EXPECT_EQ(again.screenDump(), shown);
    EXPECT_TRUE(again.state() == first.state());
    EXPECT_EQ(again.cursorRow(), first.cursorRow());
    EXPECT_EQ(again.cursorCol(), first.cursorCol());
    EXPECT_TRUE(again.waitingForInput());
    // And it plays on: the inventory shows the battery.
    again.send("i");
    EXPECT_EQ(again.rowTrimmed(4), "sinulla on  1  patteria") << again.screenDump();
    // The continued journal is one run: it replays as a whole.
    Replayed whole = replayJournal(again.journal());
    EXPECT_EQ(whole.failure, "");
    EXPECT_EQ(dump(whole.frames.back().screen), dump(again.console().screen()));
}

const std::string kPhoneCall = "              █ Heräsit puhelimen soittoon";

// Types the name and plays until the phone call's page (a 20-second pause) shows.
void toThePhoneCall(Session& s) {
    s.start();
    s.send("Matti");
    for (int i = 0; i < 400 && s.rowTrimmed(3) != kPhoneCall; ++i) s.run(0.05);
    ASSERT_EQ(s.rowTrimmed(3), kPhoneCall) << s.screenDump();
}

TEST(JournalContinue, APauseGoesOnFromWhereItStood) {
    Session first(Session::Journalled{});
    ASSERT_NO_FATAL_FAILURE(toThePhoneCall(first));
    const double shownAt = first.now();
    first.run(5.5);
    const std::string shown = first.screenDump();
    // The journal marks the wait each second: a kill loses less than one.
    Session again(Session::Journalled{}, first.journal());
    again.start();
    EXPECT_EQ(again.screenDump(), shown);
    const double stood = again.now() - shownAt;
    EXPECT_GE(stood, 4.5);
    EXPECT_LE(stood, 5.5);
    again.run(pauseOf(20) - stood - 0.02);
    EXPECT_EQ(again.screenDump(), shown) << "the pause ended early";
    again.run(0.04);
    EXPECT_EQ(again.rowTrimmed(3), "              TUNTIA MYÖHEMMIN") << "the pause went on\n" << again.screenDump();
}

}  // namespace
}  // namespace vorskala::test
