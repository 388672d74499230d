// Small helpers shared by the Vantaa scene tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "console/random.h"
#include "console/traps.h"
#include "harness/session.h"

namespace vorskala::test {

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Virtual seconds of a pause of n whole seconds (counted in ticks).
inline double pauseSeconds(int n) { return static_cast<double>(Traps::intervalOf(n)) / 1e9; }

// The seed whose next step gives `next`: lets a test name the roll exactly.
// The multiplier is odd, so it has an inverse modulo 2^24 (Newton's iteration).
inline std::uint32_t seedBefore(std::uint32_t next) {
    constexpr std::uint32_t a = 16598013, c = 12820163, mask = 0xFFFFFF;
    std::uint32_t inv = a;
    for (int i = 0; i < 5; ++i) inv *= 2 - a * inv;
    return ((next - c) * inv) & mask;
}

// The roll floor(randomUnit x bound) that a generator at `seed` gives next.
inline int rollAfter(std::uint32_t seed, int bound) {
    Random r;
    r.setSeed(seed);
    return static_cast<int>(std::floor(r.unit() * static_cast<float>(bound)));
}

// A pause of n seconds, `already` of them gone: the screen holds to its last
// moment, then the game goes on to `next`.
inline void expectPauseThen(Session& s, int n, Scene next, double already = 0) {
    const std::string shown = s.screenDump();
    s.run(pauseSeconds(n) - already - 0.01);
    EXPECT_EQ(s.screenDump(), shown);
    s.run(0.02);
    EXPECT_EQ(s.scene(), next);
}

// Where one typed line leads from the scene `from`, and the state it leaves.
struct Outcome {
    Scene scene;
    PlayerState state;
};

inline Outcome afterLine(Scene from, std::string_view line, const PlayerState& start = {}) {
    Session s;
    s.state() = start;
    s.start(from);
    s.send(line);
    return {s.scene(), s.state()};
}

inline PlayerState withMoney(int money) {
    PlayerState p;
    p.money = static_cast<i16>(money);
    return p;
}

}  // namespace vorskala::test
