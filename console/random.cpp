/*
 * Steps a 24-bit seed for random reals and mixes the time of day into its upper 16 bits.
 */
#include "console/random.h"

#include <cstring>

namespace vorskala {

float Random::unit() {
    // The product needs up to 48 bits, hence the 64-bit type. The initial seed 327680 steps to
    // 11837123, returned as about 0.7055.
    std::uint64_t next = (static_cast<std::uint64_t>(seed_) * 16598013u + 12820163u) & 0xFFFFFFu;
    seed_ = static_cast<std::uint32_t>(next);
    return static_cast<float>(seed_) / 16777216.0f;
}

float secondsSinceMidnight(const TimeOfDay& time) {
    float whole = static_cast<float>((time.hours * 60 + time.minutes) * 60 + time.seconds);
    return whole + static_cast<float>(time.hundredths) / 100.0f;
}

void Random::reseed(const TimeOfDay& time) {
    // The double's bit pattern (memcpy: not every standard library has bit_cast).
    const double seconds = secondsSinceMidnight(time);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    auto w2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
    auto w3 = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
    // The low byte survives, so equal times can still give different seeds.
    seed_ = ((w2 ^ w3) << 8) | (seed_ & 0xFFu);
}

}  // namespace vorskala
