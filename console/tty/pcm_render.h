// Square waves as PCM samples: pure code, so the sound the speaker makes can
// be checked sample by sample without a sound device.
#pragma once

#include <cstdint>
#include <span>

#include "console/backend.h"

namespace vorskala {

struct ScheduledNote {
    Note note;
    Nanos start = 0;  // clock time of its first sound
};

// Clock time of frame `frame` of a stream whose frame 0 sounds at `origin`.
Nanos frameTime(Nanos origin, int rate, std::int64_t frame);
// The first frame at or after clock time `t` (0 for any time up to `origin`).
std::int64_t frameAt(Nanos origin, int rate, Nanos t);

// Fills `out` with frames firstFrame, firstFrame + 1, ... of a mono stream of
// `rate` frames a second whose frame 0 sounds at clock time `origin`. A frame
// is +amplitude or -amplitude while a note sounds (the wave starts high at
// the note's start), and 0 elsewhere: in rests, in a note's silent part and
// between notes. The notes must not overlap.
void renderSquare(std::span<const ScheduledNote> notes, Nanos origin, int rate, std::int64_t firstFrame,
                  std::span<std::int16_t> out, std::int16_t amplitude);

}  // namespace vorskala
