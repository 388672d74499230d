#include "console/tty/pcm_render.h"

#include <algorithm>

namespace vorskala {

namespace {
constexpr Nanos kSecond = 1'000'000'000;
}  // namespace

// Split so that a stream of days does not overflow the multiplication.
Nanos frameTime(Nanos origin, int rate, std::int64_t frame) {
    return origin + (frame / rate) * kSecond + (frame % rate) * kSecond / rate;
}

std::int64_t frameAt(Nanos origin, int rate, Nanos t) {
    if (t <= origin) return 0;
    Nanos d = t - origin;
    std::int64_t frame = (d / kSecond) * rate + (d % kSecond) * rate / kSecond;
    while (frameTime(origin, rate, frame) < t) ++frame;
    return frame;
}

void renderSquare(std::span<const ScheduledNote> notes, Nanos origin, int rate, std::int64_t firstFrame,
                  std::span<std::int16_t> out, std::int16_t amplitude) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    const auto high = amplitude;
    const auto low = static_cast<std::int16_t>(-amplitude);
    const auto frames = static_cast<std::int64_t>(out.size());
    // Frame k sounds at origin + floor(k * kSecond / rate): one step is
    // kSecond / rate nanoseconds and, every so often, one more.
    const Nanos stepWhole = kSecond / rate;
    const Nanos stepFraction = kSecond % rate;
    // Later notes first, so that where notes overlap the earlier one is heard.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        const ScheduledNote& n = *it;
        const Nanos frequency = n.note.frequency;
        if (frequency <= 0) continue;
        const std::int64_t from = std::max<std::int64_t>(frameAt(origin, rate, n.start) - firstFrame, 0);
        const std::int64_t to = std::min(frameAt(origin, rate, n.start + n.note.sounding) - firstFrame, frames);
        if (from >= to) continue;
        const std::int64_t frame = firstFrame + from;
        Nanos fraction = ((frame % rate) * kSecond) % rate;  // of the frame's time, in 1/rate ns
        // The phase in billionths of a period, exact in integers: high for
        // the first half of every period. It moves on by a step's time
        // times the frequency each frame, without a division.
        Nanos phase = ((frameTime(origin, rate, frame) - n.start) * frequency) % kSecond;
        const Nanos advance = (stepWhole * frequency) % kSecond;
        const Nanos carry = frequency % kSecond;
        for (std::int64_t k = from; k < to; ++k) {
            out[static_cast<std::size_t>(k)] = phase < kSecond / 2 ? high : low;
            phase += advance;
            fraction += stepFraction;
            if (fraction >= rate) {
                fraction -= rate;
                phase += carry;
            }
            while (phase >= kSecond) phase -= kSecond;
        }
    }
}

}  // namespace vorskala
