// Random music strings into the parser: either an "Illegal function call" that
// leaves the music state untouched, or notes within the language's ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/music.h"
#include "console/screen.h"

using namespace vorskala;

namespace {
bool same(const MusicState& a, const MusicState& b) {
    return a.tempo == b.tempo && a.octave == b.octave && a.length == b.length && a.articulation == b.articulation &&
           a.background == b.background;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view music(reinterpret_cast<const char*>(data), size);
    MusicState state;
    MusicState before = state;
    try {
        ParsedMusic parsed = parseMusic(music, state);
        if (state.tempo < 32 || state.tempo > 255 || state.octave < 0 || state.octave > 6 || state.length < 1 ||
            state.length > 64)
            std::abort();
        for (const Note& n : parsed.notes) {
            if (n.frequency < 0 || n.frequency > 8000 || n.sounding < 0 || n.sounding > n.length) std::abort();
            // The longest note: a whole note at tempo 32, with dots
            if (n.length <= 0 || n.length > 16'000'000'000LL) std::abort();
        }
    } catch (const ConsoleFault&) {
        if (!same(state, before)) std::abort();
    }
    return 0;
}
