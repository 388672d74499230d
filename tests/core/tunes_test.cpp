#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/tunes.h"
#include "harness/session.h"

namespace vorskala::test {
namespace {

// What the speaker was asked to play, in whole nanoseconds.
struct Heard {
    int frequency;
    Nanos sounding;
    Nanos silent;
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::vector<Heard> heard(const std::vector<PlayedNote>& notes) {
    std::vector<Heard> h;
    for (const auto& p : notes) h.push_back({p.note.frequency, p.note.sounding, p.note.length - p.note.sounding});
    return h;
}

std::string describe(const std::vector<Heard>& notes) {
    std::ostringstream s;
    for (const auto& n : notes) s << "{" << n.frequency << ", " << n.sounding << ", " << n.silent << "} ";
    return s.str();
}

// Every note starts where the one before it ended.
void expectBackToBack(const std::vector<PlayedNote>& notes, Nanos first) {
    Nanos at = first;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].start, at) << "note " << i;
        at = notes[i].start + notes[i].note.length;
    }
}

TEST(Tunes, WinTune) {
    // Tempo 180: an eighth lasts 1/6 s (7/8 of it sounds), a half 2/3 s, a 24th 1/18 s.
    const Heard eighth392{392, 145'833'333, 20'833'334}, eighth349{349, 145'833'333, 20'833'334};
    const std::vector<Heard> expected = {
        {0, 0, 666'666'667},         // P2
        {0, 0, 166'666'667},         // P8
        eighth392, eighth392, eighth392,
        {311, 583'333'333, 83'333'334},  // L2 E-
        {0, 0, 55'555'556},          // P24
        {0, 0, 166'666'667},         // P8
        eighth349, eighth349, eighth349,
        {294, 583'333'333, 83'333'334},  // L2 D
    };
    Session s;
    s.start(winScreen);
    // The tune is queued at once and the text is printed while it plays.
    EXPECT_EQ(heard(s.notes()), expected) << describe(heard(s.notes()));
    expectBackToBack(s.notes(), 0);
    EXPECT_EQ(s.rowTrimmed(3), "Onitteluni!!! pääsit juuri läpi THE  VORSKALA");
    EXPECT_EQ(s.now(), 0.0);
    s.settle();
    EXPECT_TRUE(s.ended());
    EXPECT_FALSE(s.speaker().stops().empty());  // the end of the program silences the speaker
}

Scene afterTheJingle(Game& g) {
    g.console.readLine(":");
    return afterTheJingle;
}

Scene jingleScene(Game& g) {
    scaleJingle(g);
    return afterTheJingle;
}

Scene pianoKeyScene(Game& g) {
    g.console.playMusic("c");
    return afterTheJingle;
}

Scene jingleThenPianoScene(Game& g) {
    scaleJingle(g);
    g.console.playMusic("c");
    return afterTheJingle;
}

TEST(Tunes, ScaleJingle) {
    const int pitches[] = {65, 73, 82, 87, 98, 110, 123, 131, 147, 165, 175, 196, 220, 247, 262, 294, 330, 349, 392, 440, 494};
    std::vector<Heard> expected;
    for (int hz : pitches) expected.push_back({hz, 109'375'000, 15'625'000});  // sixteenths at tempo 120

    Session s;
    s.start(jingleScene);
    s.settle();
    EXPECT_EQ(heard(s.notes()), expected) << describe(heard(s.notes()));
    expectBackToBack(s.notes(), 0);
    // In the foreground: the prompt comes when the last note has played.
    EXPECT_DOUBLE_EQ(s.now(), 21 * 0.125);
    EXPECT_EQ(s.state().tuneString, "CDEFGAB");
    EXPECT_EQ(s.console().sound().state().length, 16);
    EXPECT_EQ(s.console().sound().state().octave, 2);
}

TEST(Tunes, APianoKeyPlaysWhatEarlierTunesLeftSet) {
    const struct {
        const char* name;
        Scene scene;
        Heard c;
        double promptAt;
    } cases[] = {
        {"before any tune: a quarter of 1047 Hz", pianoKeyScene, {1047, 437'500'000, 62'500'000}, 0.5},
        {"after the jingle: a sixteenth of 262 Hz", jingleThenPianoScene, {262, 109'375'000, 15'625'000}, 22 * 0.125},
    };
    for (const auto& c : cases) {
        Session s;
        s.start(c.scene);
        s.settle();
        ASSERT_FALSE(s.notes().empty()) << c.name;
        EXPECT_EQ(heard(s.notes()).back(), c.c) << c.name;
        EXPECT_DOUBLE_EQ(s.now(), c.promptAt) << c.name;
    }
}

}  // namespace
}  // namespace vorskala::test
