// Shared looks at the school computer's screens for its scene tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "harness/play_helpers.h"
#include "places/school/computer.h"
#include "places/school/school.h"

namespace vorskala::test {

// A screen row as `row()` shows it: the text, then blanks to 80 cells.
inline std::string padded(std::string_view utf8) {
    std::string out(utf8);
    int cells = 0;
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80) ++cells;
    out.append(static_cast<std::size_t>(cells < kCols ? kCols - cells : 0), ' ');
    return out;
}

// Rows `first`, `first` + 1, ... hold exactly these texts.
inline void expectRows(const Session& s, int first, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int r = first + static_cast<int>(i);
        EXPECT_EQ(s.row(r), padded(rows[i])) << "row " << r << "\n" << s.screenDump();
    }
}


}  // namespace vorskala::test
