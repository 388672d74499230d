#include "console/tty/pcm_render.h"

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
    const auto high = amplitude;
    const auto low = static_cast<std::int16_t>(-amplitude);
    for (std::size_t k = 0; k < out.size(); ++k) {
        Nanos t = frameTime(origin, rate, firstFrame + static_cast<std::int64_t>(k));
        std::int16_t value = 0;
        for (const ScheduledNote& n : notes) {
            if (n.note.frequency <= 0 || t < n.start || t >= n.start + n.note.sounding) continue;
            // The phase in billionths of a period, exact in integers: high
            // for the first half of every period.
            Nanos phase = ((t - n.start) * n.note.frequency) % kSecond;
            value = phase < kSecond / 2 ? high : low;
            break;
        }
        out[k] = value;
    }
}

}  // namespace vorskala
