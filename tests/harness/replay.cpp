/*
 * Plays a journal through a fresh game that has no keyboard behind it, keeps the frames it
 * presents, and holds them against those of a live session. However the replay stops, the outcome
 * comes back as data in Replayed, so the comparison can look at the failure text first and at the
 * frames after it.
 */
#include "harness/replay.h"

#include <gtest/gtest.h>

namespace vorskala::test {

std::string dump(const Screen& screen) {
    std::string out;
    for (int r = 1; r <= kRows; ++r) out += screen.rowText(r) + "\n";
    return out;
}

Replayed replayJournal(std::string_view journal, Scene first) {
    VirtualClock clock;
    ShiftedClock shifted(clock);
    FrameLog log(nullptr);
    JournalSession::Options options;
    options.replayOnly = true;
    options.showReplay = true;
    JournalSession session(log, shifted, nullptr, "test", options);
    RecordedSpeaker speaker;
    JournalSpeaker sound(session, speaker);
    Console console(session.terminal(), session.clock(), sound);
    Game game(console);
    // The log lies beneath the session and the console, so it is built before the game and told of
    // it here. A frame presented before this call would be stored with a default PlayerState.
    log.watch(&game);
    Replayed out;
    try {
        session.load(journal);
        runScenes(game, first);
    } catch (const ReplayEnded&) {
    } catch (const ProgramEnd&) {
        out.programEnded = true;
    } catch (const JournalError& e) {
        out.failure = e.what();
    } catch (const ConsoleFault& f) {
        out.failure = f.message;
    }
    out.frames = log.frames();
    out.state = game.state;
    return out;
}

void expectReplaysTheSame(const Session& live) {
    Replayed replay = replayJournal(live.journal(), live.first());
    ASSERT_EQ(replay.failure, "");
    const auto& want = live.frames();
    // The equal sizes asserted here keep want[i] in range below.
    ASSERT_EQ(replay.frames.size(), want.size());
    for (std::size_t i = 0; i < replay.frames.size(); ++i) {
        ASSERT_EQ(dump(replay.frames[i].screen), dump(want[i].screen)) << "frame " << i;
        ASSERT_EQ(screenDigest(replay.frames[i].screen), screenDigest(want[i].screen)) << "frame " << i;
        ASSERT_TRUE(replay.frames[i].state == want[i].state) << "the state at frame " << i;
    }
    // Checked one way only: a live game still waiting for a key says nothing about programEnded.
    if (live.ended()) {
        EXPECT_TRUE(replay.programEnded);
    }
}

}  // namespace vorskala::test
