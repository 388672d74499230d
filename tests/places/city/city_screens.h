// What the city's tests look for to tell where the game is.
#pragma once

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

}  // namespace vorskala::test
