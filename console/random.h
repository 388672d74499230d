// The game's chance: a 24-bit linear congruential generator and its reseed
// from the time of day.
#pragma once

#include <cstdint>

#include "console/backend.h"

namespace vorskala {

class Random {
public:
    static constexpr std::uint32_t kInitialSeed = 327680;  // 5 x 65536

    // Advances the seed and returns seed / 2^24, in [0, 1).
    float unit();
    // The seed's bits 8-23 become the XOR of the two high 16-bit words of the
    // time of day (seconds since midnight, as a double); bits 0-7 stay.
    void reseed(const TimeOfDay& time);

    std::uint32_t seed() const { return seed_; }
    void setSeed(std::uint32_t seed) { seed_ = seed & 0xFFFFFFu; }

private:
    std::uint32_t seed_ = kInitialSeed;
};

// Seconds since midnight as the clock's single-precision real.
float secondsSinceMidnight(const TimeOfDay& time);

}  // namespace vorskala
