// What the city's tests look for to tell where the game is.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness/session.h"

namespace vorskala::test {

inline std::string blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "█";
    return s;
}

inline bool showsCityHub(const Session& s) {
    return s.rowTrimmed(1) == "█Nouset dösästä ulos ja kävelet keskustaan mitä teet?█" && s.waitingForInput();
}

inline bool showsYard(const Session& s) {
    return s.rowTrimmed(3) == "     █ Olet pihalla minne menet   █" && s.waitingForInput();
}

inline bool showsGravestone(const Session& s) {
    return s.rowTrimmed(1).find("YOU WERE SO CLOSE...*") != std::string::npos;
}

// Lets a pause of `seconds` that ends a screen run out, checking on the way
// that it is not cut short: the first row stays until just before the end.
inline void holdsFor(Session& s, double seconds) {
    const std::string first = s.rowTrimmed(1);
    s.run(seconds - 0.1);
    EXPECT_EQ(s.rowTrimmed(1), first) << s.screenDump();
    EXPECT_FALSE(s.waitingForInput());
    s.run(0.2);
}

}  // namespace vorskala::test
