// A journal played back on the real scene chain, read-only, and compared
// with the game that wrote it, frame by frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "harness/frames.h"
#include "harness/session.h"

namespace vorskala::test {

struct Replayed {
    std::vector<Frame> frames;
    PlayerState state;
    bool programEnded = false;  // the game ended itself (else the journal ran out)
    std::string failure;        // what stopped it otherwise (a JournalError, a fault)
};

Replayed replayJournal(std::string_view journal, Scene first = nameEntry);

// The screen dump of a frame, for failure messages.
std::string dump(const Screen& screen);

// A journalled session's journal replays to exactly its frames and states.
void expectReplaysTheSame(const Session& live);

}  // namespace vorskala::test
