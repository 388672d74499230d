// What changed from one frame to the next, in cells and in the UTF-8 bytes
// those cells take: the least any terminal output can send for the change.
#pragma once

#include <cstdint>
#include <string>

#include "console/cp437.h"
#include "console/screen.h"

namespace vorskala::bench {

inline std::size_t glyphBytes(const Cell& c) {
    std::string s;
    appendUtf8(s, kCp437ToUnicode[c.ch]);
    return s.size();
}

inline bool blank(const Cell& c) { return c.ch == ' ' || c.ch == 0 || c.ch == 0xFF; }

// What a player can tell apart: a blank shows its background only.
inline bool looksSame(const Cell& a, const Cell& b) {
    if (blank(a) && blank(b)) return a.attr.bg == b.attr.bg;
    return a == b;
}

struct Change {
    std::uint64_t cells = 0, bytes = 0;                // cells whose value changed
    std::uint64_t visibleCells = 0, visibleBytes = 0;  // cells that look different
    Change& operator+=(const Change& o) {
        cells += o.cells;
        bytes += o.bytes;
        visibleCells += o.visibleCells;
        visibleBytes += o.visibleBytes;
        return *this;
    }
};

// From `before` to `now`; every cell when there is no frame before.
inline Change changeOf(const Screen* before, const Screen& now) {
    Change ch;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = now.cell(r, c);
            if (!before || !(cell == before->cell(r, c))) {
                ++ch.cells;
                ch.bytes += glyphBytes(cell);
            }
            if (!before || !looksSame(cell, before->cell(r, c))) {
                ++ch.visibleCells;
                ch.visibleBytes += glyphBytes(cell);
            }
        }
    return ch;
}

}  // namespace vorskala::bench
