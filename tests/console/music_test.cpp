#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/music.h"
#include "console/scripted/scripted.h"

namespace vorskala {
namespace {

// Adding 0.5 before the cast rounds to the nearest nanosecond, which holds for the non-negative
// times used here. For example, 102.5390625 ms is 102539062.5 ns and becomes 102539063.
constexpr Nanos ms(double milliseconds) { return static_cast<Nanos>(milliseconds * 1e6 + 0.5); }

// A note at the start state's tempo 120: `sounding` and `length` in ms.
Note note(int hz, double sounding, double length) { return {hz, ms(sounding), ms(length)}; }
// A rest sounds for 0 ns but still takes up its full length, so whatever follows it is delayed.
Note rest(double length) { return {0, 0, ms(length)}; }

// The text shows up only when a comparison fails. An empty list gives an empty string.
std::string describe(const std::vector<Note>& notes) {
    std::ostringstream s;
    for (const Note& n : notes) s << "{" << n.frequency << " Hz, " << n.sounding << " of " << n.length << " ns} ";
    return s.str();
}

struct LanguageCase {
    const char* music;
    std::vector<Note> notes;
};

// Expected times follow from a quarter note of 60000 / tempo ms. T32L64C gives 1875 ms for the
// quarter, 117.1875 ms for the 64th, and 7/8 of that sounds. Each further dot adds half of the
// previous addition, so C4.. is 500 + 250 + 125 = 875 ms rather than 500 * 1.5 * 1.5. Staccato
// sounds for 3/4 of the length and legato for all of it.
TEST(MusicLanguage, Commands) {
    const LanguageCase cases[] = {
        // pitches of octave 4, a quarter note at tempo 120 (7/8 of 500 ms sounds)
        {"C", {note(1047, 437.5, 500)}},
        {"c", {note(1047, 437.5, 500)}},
        {"D", {note(1175, 437.5, 500)}},
        {"A", {note(1760, 437.5, 500)}},
        {"B", {note(1976, 437.5, 500)}},
        {"C#", {note(1109, 437.5, 500)}},
        {"C+", {note(1109, 437.5, 500)}},
        {"D-", {note(1109, 437.5, 500)}},
        {"E-", {note(1245, 437.5, 500)}},
        {"D#", {note(1245, 437.5, 500)}},
        {"B-", {note(1865, 437.5, 500)}},
        {"G#", {note(1661, 437.5, 500)}},
        // octaves, clamped steps
        {"O0C", {note(65, 437.5, 500)}},
        {"O 0 C", {note(65, 437.5, 500)}},
        {"o2c", {note(262, 437.5, 500)}},
        {"O6B", {note(7902, 437.5, 500)}},
        {"<C", {note(523, 437.5, 500)}},
        {">C", {note(2093, 437.5, 500)}},
        {"O0<C", {note(65, 437.5, 500)}},
        {"O6>>C", {note(4186, 437.5, 500)}},
        // lengths and dots
        {"C8", {note(1047, 218.75, 250)}},
        {"C1", {note(1047, 1750, 2000)}},
        {"C4.", {note(1047, 656.25, 750)}},
        {"C4..", {note(1047, 765.625, 875)}},
        {"C.", {note(1047, 656.25, 750)}},
        {"L8CC2", {note(1047, 218.75, 250), note(1047, 875, 1000)}},
        {"L16C", {note(1047, 109.375, 125)}},
        {"L00016C", {note(1047, 109.375, 125)}},
        {"C 8", {note(1047, 218.75, 250)}},
        {"T240C", {note(1047, 218.75, 250)}},
        {"T 1 2 0C", {note(1047, 437.5, 500)}},
        {"T32L64C", {note(1047, 102.5390625, 117.1875)}},
        // note numbers: octave (n - 1) / 12, semitone (n - 1) % 12
        {"N0", {rest(500)}},
        {"N1", {note(65, 437.5, 500)}},
        {"N37", {note(523, 437.5, 500)}},
        {"N49.", {note(1047, 656.25, 750)}},
        {"N84", {note(7902, 437.5, 500)}},
        {"L8N50", {note(1109, 218.75, 250)}},
        // rests
        {"P2", {rest(1000)}},
        {"P4.", {rest(750)}},
        {"P64", {rest(31.25)}},
        // articulation
        {"MSC", {note(1047, 375, 500)}},
        {"MLC", {note(1047, 500, 500)}},
        {"MLMNC", {note(1047, 437.5, 500)}},
        {"MSP4", {rest(500)}},
        {"M S C", {note(1047, 375, 500)}},
        // nothing to play
        {"", {}},
        {" \t ", {}},
        {"L16", {}},
        {"MB", {}},
        {"O3T200L2MS", {}},
    };
    for (const auto& c : cases) {
        // A fresh state for each string keeps one case's octave, tempo or length from changing the
        // notes of the next.
        MusicState state;
        ParsedMusic parsed = parseMusic(c.music, state);
        EXPECT_EQ(parsed.notes, c.notes) << '"' << c.music << "\" gave " << describe(parsed.notes);
    }
}

// The expected state is filled in by position: tempo, octave, default length, articulation,
// background flag. A change to the member order of MusicState would need every row below changed
// too.
struct StateCase {
    const char* music;
    MusicState after;
};

// Settings are read back from the state object after the call, whether or not the string plays a
// note. In the last row each L8 is overridden by a later L2, so the length ends at 2, while MB,
// T180 and o2 last to the end.
TEST(MusicLanguage, SettingsPersist) {
    using A = MusicState::Articulation;
    const StateCase cases[] = {
        {"", {120, 4, 4, A::normal, false}},
        {"O 0", {120, 0, 4, A::normal, false}},
        {"o2", {120, 2, 4, A::normal, false}},
        {"<<<<<<<<", {120, 0, 4, A::normal, false}},
        {">>>>", {120, 6, 4, A::normal, false}},
        {"L16", {120, 4, 16, A::normal, false}},
        {"t255", {255, 4, 4, A::normal, false}},
        {"MB", {120, 4, 4, A::normal, true}},
        {"MBMF", {120, 4, 4, A::normal, false}},
        {"ml", {120, 4, 4, A::legato, false}},
        {"MS", {120, 4, 4, A::staccato, false}},
        {"C8O2", {120, 2, 4, A::normal, false}},  // a note's own length leaves the default alone
        {"MBT180o2P2P8L8GGGL2E-P24P8L8FFFL2D", {180, 2, 2, A::normal, true}},
    };
    for (const auto& c : cases) {
        MusicState state;
        parseMusic(c.music, state);
        EXPECT_EQ(state, c.after) << '"' << c.music << '"';
    }
}

// A parse either succeeds as a whole or changes nothing. "L8O2C H" has already passed L8 and O2
// when H fails, and neither may show in the caller's state.
TEST(MusicLanguage, FaultsLeaveTheStateAlone) {
    const char* faults[] = {
        "B#", "C-", "E#", "F-", "E+", "B+", "b#", "c-",  // no such notes
        "H", "Z", "?", "=", ";", ".", "L4.", "O2.", "#", "-C",  // no such commands
        "O7", "O", "O-1", "L0", "L65", "L", "P0", "P65", "P", "T31", "T256", "T",
        "N85", "N", "C0", "C65", "D100",
        "L000016",  // a sixth digit
        "M", "MX", "MZ",
        "X", "XA", "XNOPE;", "X1;", "X;",
        "L8O2C H",  // a fault after good commands
    };
    for (const char* music : faults) {
        MusicState state;
        // Tempo and octave are moved off their defaults of 120 and 4, so a parser that reset the
        // state on a fault would be caught as well as one that left it half changed.
        state.tempo = 150;
        state.octave = 3;
        MusicState before = state;
        EXPECT_THROW(parseMusic(music, state), ConsoleFault) << '"' << music << '"';
        EXPECT_EQ(state, before) << '"' << music << '"';
    }
}

TEST(MusicLanguage, PlaysStringVariables) {
    // A trailing $ is part of a variable's name. BOTH refers to two other variables, and LOOP
    // refers to itself, so following it without a limit would never end.
    const MusicVariables variables = {{"TUNE$", "CD"}, {"LOW", "O2L8E"}, {"BOTH", "XTUNE$;XLOW;"}, {"LOOP", "XLOOP;"}};
    const struct {
        const char* music;
        std::vector<Note> notes;
    } cases[] = {
        {"XTUNE$;E", {note(1047, 437.5, 500), note(1175, 437.5, 500), note(1319, 437.5, 500)}},
        {"x tune$ ;", {note(1047, 437.5, 500), note(1175, 437.5, 500)}},
        {"XLOW;E", {note(330, 218.75, 250), note(330, 218.75, 250)}},  // the variable's settings stay
        {"XBOTH;", {note(1047, 437.5, 500), note(1175, 437.5, 500), note(330, 218.75, 250)}},
    };
    // Variable text is parsed with the same running state as the string around it. In "XLOW;E" the
    // variable sets octave 2 and length 8, so the E after it is also 330 Hz and 250 ms long.
    for (const auto& c : cases) {
        MusicState state;
        EXPECT_EQ(parseMusic(c.music, state, variables).notes, c.notes) << c.music;
    }
    // One state can serve both calls because a fault leaves it unchanged.
    MusicState state;
    EXPECT_THROW(parseMusic("XLOOP;", state, variables), ConsoleFault);
    EXPECT_THROW(parseMusic("XTUNE;", state, variables), ConsoleFault);  // TUNE is not TUNE$
}

// The count runs from the first note through the last foreground one, including background notes
// in between. "MBCMFDE" gives 3 although its C is in the background, since waiting for D and E
// means waiting for C as well. "CMBDE" gives 1.
TEST(MusicLanguage, ForegroundNotesAreCounted) {
    const struct {
        const char* music;
        std::size_t foreground;
    } cases[] = {{"CDE", 3}, {"MBCDE", 0}, {"CMBDE", 1}, {"MBCMFDE", 3}, {"CDMB", 2}, {"L16", 0}};
    for (const auto& c : cases) {
        MusicState state;
        EXPECT_EQ(parseMusic(c.music, state).foreground, c.foreground) << c.music;
    }
}

// Each pitch is rounded once, from the top octave. Rounding at every halving would drift: 4186,
// 2093, 1047, then 524 for the C of octave 3, where 4186 / 8 = 523.25 gives 523.
TEST(MusicLanguage, EveryPitchIsTheTopOctaveHalvedAndRounded) {
    const int top[] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
    for (int octave = 0; octave <= 6; ++octave) {
        for (int semitone = 0; semitone < 12; ++semitone) {
            // Dividing by a power of two is exact in a double here, so a half such as 1046.5 is a
            // true half when it reaches the rounding.
            double exact = top[semitone] / std::pow(2.0, 6 - octave);
            EXPECT_EQ(notePitch(octave, semitone), static_cast<int>(std::floor(exact + 0.5)))
                << "octave " << octave << " semitone " << semitone;
        }
    }
    EXPECT_EQ(notePitch(4, 0), 1047);  // 1046.5 rounds up
    EXPECT_EQ(notePitch(2, 0), 262);
    EXPECT_EQ(notePitch(0, 0), 65);
}

// ---- the queue's timing ----

class SoundQueueTest : public ::testing::Test {
protected:
    // The speaker must be declared before the queue, because members are built in declaration
    // order and the queue's initialiser uses it.
    RecordedSpeaker speaker;
    SoundQueue queue{speaker};

    // Start times come in the order the notes were handed to the speaker, including notes that are
    // still in the future at the time of the call.
    std::vector<Nanos> starts() const {
        std::vector<Nanos> s;
        for (const auto& p : speaker.notes()) s.push_back(p.start);
        return s;
    }
};

TEST_F(SoundQueueTest, ForegroundReturnsWhenTheQueueHasPlayed) {
    // Three quarter notes from 1000 ms end at 2500 ms. The call at 1200 ms below comes before
    // that, so its note runs from 2500 to 3000 ms.
    EXPECT_EQ(queue.playMusic("CDE", ms(1000)), ms(2500));
    EXPECT_EQ(starts(), (std::vector<Nanos>{ms(1000), ms(1500), ms(2000)}));
    // Later music follows what is queued.
    EXPECT_EQ(queue.playMusic("C", ms(1200)), ms(3000));
}

TEST_F(SoundQueueTest, TunesOneAfterAnotherKeepTheirBeatWhateverTheWakeUp) {
    // The first tune ends at 500 ms; the game, woken a few ms late, plays the next.
    queue.playMusic("C", 0);
    // D is given a start of 500 ms, 3 ms before the call itself, so the late wake-up does not add
    // up from tune to tune.
    EXPECT_EQ(queue.playMusic("D", ms(503)), ms(1000));
    // The limit itself still counts as back to back: E starts at 1000 ms, not at the time of the
    // call. The return value is the call time because MB does not wait.
    EXPECT_EQ(queue.playMusic("MBE", ms(1000) + SoundQueue::kBackToBack), ms(1000) + SoundQueue::kBackToBack);
    // Later than that it is a tune of its own, played as it comes.
    queue.playMusic("MF", ms(1500));
    // E ended at 1500 ms, and a gap of 100 ms is more than kBackToBack, so F starts when it is
    // called.
    queue.playMusic("F", ms(1600));
    EXPECT_EQ(starts(), (std::vector<Nanos>{0, ms(500), ms(1000), ms(1600)}));
}

// With no notes and an idle queue there is nothing to wait for, yet the new length must stay in
// the queue's state for later strings.
TEST_F(SoundQueueTest, SettingsAloneReturnAtOnce) {
    EXPECT_EQ(queue.playMusic("L16", ms(700)), ms(700));
    EXPECT_TRUE(speaker.notes().empty());
    EXPECT_EQ(queue.state().length, 16);
}

TEST_F(SoundQueueTest, BackgroundReturnsAtOnce) {
    // The caller gets its own time back, while busyUntil reports the end of the sound: 100 + 3 *
    // 500 = 1600 ms.
    EXPECT_EQ(queue.playMusic("MBCDE", ms(100)), ms(100));
    EXPECT_EQ(queue.busyUntil(), ms(1600));
    // Still background: the next string goes after the first.
    EXPECT_EQ(queue.playMusic("C", ms(200)), ms(200));
    // This C occupies 1600 to 2100 ms, which is why the foreground C that follows ends at 2600 ms.
    EXPECT_EQ(speaker.notes().back().start, ms(1600));
    // A foreground string waits for the whole queue, background notes included.
    EXPECT_EQ(queue.playMusic("MFC", ms(300)), ms(2600));
}

// Background music holds the caller only until no more than 32 notes remain unfinished. With 40
// notes that is after the eighth ends, at 250 ms.
TEST_F(SoundQueueTest, BackgroundWaitsForRoomWhenTheQueueIsFull) {
    std::string forty = "MBL64";
    for (int i = 0; i < 40; ++i) forty += 'C';  // 31.25 ms each
    // The 33rd note finds room when the first has ended, the 40th when the eighth has.
    EXPECT_EQ(queue.playMusic(forty, 0), ms(8 * 31.25));
    // All 40 notes reach the speaker during the call with their start times worked out. The limit
    // shows only in the time returned.
    ASSERT_EQ(speaker.notes().size(), 40u);
    EXPECT_EQ(speaker.notes().back().start, ms(39 * 31.25));
    // With the queue still full, one more note waits for the next one to end.
    EXPECT_EQ(queue.playMusic("C", ms(10)), ms(9 * 31.25));
    // There are now 41 notes, so a tone would be the 42nd and must wait for ten to end, at 312.5
    // ms.
    EXPECT_EQ(queue.toneStart(ms(10)), ms(10 * 31.25));
    // Long after, there is room again at once.
    EXPECT_EQ(queue.playMusic("C", ms(5000)), ms(5000));
}

TEST_F(SoundQueueTest, ModeChangesInsideAString) {
    // Foreground notes before an MB are waited for; those after it are not.
    EXPECT_EQ(queue.playMusic("CMBDE", 0), ms(500));
    // Dropping D and E at time 0 lets the next string start from 0 again, so its result of 1000 ms
    // covers only its own two notes.
    queue.stop(0);
    EXPECT_EQ(queue.playMusic("MBCMFD", 0), ms(1000));
}

// C, D and E are valid, but the whole string is parsed before a note is queued, so the H at the
// end keeps them silent too.
TEST_F(SoundQueueTest, AFaultQueuesNothing) {
    EXPECT_THROW(queue.playMusic("CDEH", 0), ConsoleFault);
    EXPECT_TRUE(speaker.notes().empty());
    EXPECT_EQ(queue.busyUntil(), 0);
}

TEST_F(SoundQueueTest, VariablesGivenToTheQueue) {
    // The name is set in lower case and used in upper case, so lookup ignores case. The seven
    // sixteenths take 125 ms each.
    queue.setVariable("scale$", "CDEFGAB");
    EXPECT_EQ(queue.playMusic("L16XSCALE$;", 0), ms(7 * 125));
    EXPECT_EQ(speaker.notes().size(), 7u);
}

// At 600 ms the second note is sounding and five more are waiting. Stopping moves the end of the
// queue to 600 ms, so the next foreground note starts there and ends at 1100 ms.
TEST_F(SoundQueueTest, StopDropsTheQueue) {
    queue.playMusic("MBCDEFG", 0);
    queue.stop(ms(600));
    EXPECT_EQ(speaker.stops(), std::vector<Nanos>{ms(600)});
    EXPECT_EQ(queue.busyUntil(), ms(600));
    EXPECT_EQ(queue.toneStart(ms(600)), ms(600));
    EXPECT_EQ(queue.playMusic("MFC", ms(600)), ms(1100));
}

// Frequencies from 37 to 32767 are accepted at both ends, and ticks may be zero or a fraction. NaN
// needs its own row because ordered comparisons with it are false, so a check for ticks below zero
// would let it through.
TEST_F(SoundQueueTest, ToneArguments) {
    EXPECT_NO_THROW(SoundQueue::checkTone(37, 0));
    EXPECT_NO_THROW(SoundQueue::checkTone(32767, 0.5));
    const struct {
        int frequency;
        double ticks;
    } faults[] = {{36, 1}, {32768, 1}, {0, 1}, {1000, -1}, {1000, std::nan("")}, {1000, 1e30},
                  {1000, std::numeric_limits<double>::infinity()}};
    for (const auto& f : faults)
        EXPECT_THROW(SoundQueue::checkTone(f.frequency, f.ticks), ConsoleFault) << f.frequency << " " << f.ticks;
}

TEST_F(SoundQueueTest, AToneOfNoLengthStopsTheSound) {
    queue.playMusic("MBCDE", 0);
    queue.tone(1000, 0, ms(100));
    EXPECT_EQ(speaker.stops(), std::vector<Nanos>{ms(100)});
    EXPECT_EQ(queue.busyUntil(), ms(100));
    // The record keeps the three notes of the music even though the stop cut them off, so a count
    // of 3 shows that the tone added none.
    EXPECT_EQ(speaker.notes().size(), 3u);  // nothing queued for it
}

// In background mode toneStart gives the time at which the caller may go on, here 10 ms, while the
// tone itself starts after C at 500 ms. With 18.2 ticks to the second it lasts 1000 ms, and a tone
// sounds for its whole length, without the gap of a normal note.
TEST_F(SoundQueueTest, BackgroundTonesGoBehindTheMusic) {
    queue.playMusic("MBC", 0);
    EXPECT_EQ(queue.toneStart(ms(10)), ms(10));
    queue.tone(440, 18.2, ms(10));
    EXPECT_EQ(speaker.notes().back().note, (Note{440, ms(1000), ms(1000)}));
    EXPECT_EQ(speaker.notes().back().start, ms(500));
}

// Through the console, which waits where the queue says.
class ConsoleSoundTest : public ::testing::Test {
protected:
    // The clock comes first because the terminal is built with it, and the console comes last
    // because it is built with all three.
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    RecordedSpeaker speaker;
    Console console{terminal, clock, speaker};
};

// Notes what the clock said when each note was handed over.
class HandOverLog : public Speaker {
public:
    HandOverLog(const Clock& clock, Speaker& next) : clock_(clock), next_(next) {}
    void play(const Note& note, Nanos start) override {
        handed.push_back(clock_.now());
        next_.play(note, start);
    }
    void stop(Nanos at) override { next_.stop(at); }
    std::vector<Nanos> handed;

private:
    const Clock& clock_;
    Speaker& next_;
};

TEST(ConsoleToneTest, SevenTonesPlayOneAfterAnother) {
    VirtualClock clock;
    ScriptedTerminal terminal{clock};
    RecordedSpeaker speaker;
    HandOverLog log{clock, speaker};
    Console console{terminal, clock, log};
    const int frequencies[] = {3000, 2000, 3000, 2000, 4000, 5000, 4000};
    const Nanos tick10 = ticksToNanos(10);
    std::vector<Nanos> returned;
    for (int f : frequencies) {
        console.tone(f, 10);
        returned.push_back(clock.now());
    }
    // A speaker that renders ahead (the ALSA one keeps a 100 ms lead and a
    // 100 ms period) sounds tones back to back only when each reaches it
    // that long before it starts; handed over at its start, each would be
    // cut off by a gap.
    constexpr Nanos kRenderedAhead = ms(200);
    ASSERT_EQ(log.handed.size(), 7u);
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_LE(log.handed[i], speaker.notes()[i].start - kRenderedAhead) << "tone " << i << " handed over late";
    ASSERT_EQ(speaker.notes().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const PlayedNote& p = speaker.notes()[i];
        EXPECT_EQ(p.note, (Note{frequencies[i], tick10, tick10})) << i;
        EXPECT_EQ(p.start, static_cast<Nanos>(i) * tick10) << i;
        // Each call returns as its tone starts: the game goes on while it sounds.
        EXPECT_EQ(returned[i], p.start) << i;
    }
    // The seventh starts 60 ticks (about 3.3 s) after the first.
    EXPECT_NEAR(static_cast<double>(returned[6]) / 1e9, 60 / 18.2, 1e-6);
}

TEST_F(ConsoleSoundTest, ForegroundMusicWaitsAndBackgroundDoesNot) {
    // The length set here stays for the later calls: CC takes 2 * 125 = 250 ms, and the four
    // background notes run from 250 to 750 ms, where the tone then starts.
    console.playMusic("L16");
    EXPECT_EQ(clock.now(), 0);
    console.playMusic("CC");
    EXPECT_EQ(clock.now(), ms(250));
    console.playMusic("MBCCCC");
    EXPECT_EQ(clock.now(), ms(250));
    // A tone in background mode does not wait for the music either.
    console.tone(1000, 5);
    EXPECT_EQ(clock.now(), ms(250));
    EXPECT_EQ(speaker.notes().back().start, ms(750));
}

TEST_F(ConsoleSoundTest, AToneAfterForegroundMusicWaitsForIt) {
    console.playMusic("MB");
    console.playMusic("CD");  // background: returns at once
    // The string holds no notes, but with the mode back in the foreground the clock moves on to
    // the end of C and D.
    console.playMusic("MF");  // foreground again: waits for the queue
    EXPECT_EQ(clock.now(), ms(1000));
    console.tone(1500, 5);
    EXPECT_EQ(clock.now(), ms(1000));
    // The tone before this one returned as it started, so this call is the one that waits out its
    // 5 ticks.
    console.tone(1000, 5);
    EXPECT_EQ(clock.now(), ms(1000) + ticksToNanos(5));
}

// Octave 9 is above 6 and 20 Hz is below 37. The console passes both faults on, and neither call
// leaves a note behind.
TEST_F(ConsoleSoundTest, FaultsReachTheCaller) {
    EXPECT_THROW(console.playMusic("O9"), ConsoleFault);
    EXPECT_THROW(console.tone(20, 1), ConsoleFault);
    EXPECT_TRUE(speaker.notes().empty());
}

}  // namespace
}  // namespace vorskala
