// What the bus station's tests share: where the yard shows, and the usual
// outcome of a scene (its lines, its pause, then home).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/play_helpers.h"
#include "places/bus_station/bus_station.h"

namespace vorskala::test {

// The rows from `first` on read `lines` (trailing blanks aside), and the row
// after them is blank.
inline void expectRows(const Session& s, int first, const std::vector<std::string_view>& lines) {
    int r = first;
    for (std::string_view line : lines) {
        EXPECT_EQ(s.rowTrimmed(r), line) << "row " << r << "\n" << s.screenDump();
        ++r;
    }
    EXPECT_EQ(s.rowTrimmed(r), "") << "row " << r << "\n" << s.screenDump();
}

// The outcome stays on screen for `seconds`, then the yard is drawn.
inline void expectPauseThenYard(Session& s, double seconds) {
    const std::string top = s.row(1);
    const double start = s.now();
    s.run(seconds - 0.1);
    EXPECT_EQ(s.row(1), top) << "cut short before " << seconds << " s\n" << s.screenDump();
    s.settle();
    EXPECT_TRUE(yardShown(s)) << s.screenDump();
    EXPECT_NEAR(s.now() - start, seconds, 0.1) << "virtual seconds on screen";
}

}  // namespace vorskala::test
