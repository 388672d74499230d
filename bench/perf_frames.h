// What changed from one frame to the next, in cells and in the UTF-8 bytes
// those cells take. The headline counts the cells a player can tell apart
// (the renderer's own appearance: a blank shows its background only), the
// least any terminal output can send for the change; the second count takes
// every cell whose value changed, a blank whose foreground alone changed too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/ansi/renderer.h"
#include "console/screen.h"

namespace vorskala::bench {

struct Change {
    std::uint64_t cells = 0, bytes = 0;            // cells that look different
    std::uint64_t valueCells = 0, valueBytes = 0;  // cells whose value changed
    // Stretches of a row that look different, joined across gaps of up to 3
    // bytes (no cursor move is shorter): each needs a move of its own.
    std::uint64_t runs = 0;
    Change& operator+=(const Change& o) {
        runs += o.runs;
        cells += o.cells;
        bytes += o.bytes;
        valueCells += o.valueCells;
        valueBytes += o.valueBytes;
        return *this;
    }
};

// From `before` to `now`; every cell when there is no frame before.
inline Change changeOf(const Screen* before, const Screen& now) {
    Change ch;
    for (int r = 1; r <= kRows; ++r) {
        int lastChanged = 0;
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = now.cell(r, c);
            if (!before || !(cell == before->cell(r, c))) {
                ++ch.valueCells;
                ch.valueBytes += glyphBytes(cell);
            }
            if (!before || looksDifferent(cell, before->cell(r, c))) {
                ++ch.cells;
                ch.bytes += glyphBytes(cell);
                std::size_t gap = 0;
                for (int g = lastChanged + 1; g < c && lastChanged > 0; ++g) gap += glyphBytes(now.cell(r, g));
                if (lastChanged == 0 || gap > 3) ++ch.runs;
                lastChanged = c;
            }
        }
    }
    return ch;
}

// `sent` bytes against the change: "N.NNN x" the cells that look different.
inline double ratio(std::uint64_t sent, std::uint64_t of) {
    return of ? static_cast<double>(sent) / static_cast<double>(of) : 0.0;
}

// Where the bytes a terminal is sent go: glyphs (spaces apart), cursor moves,
// colour changes, erasing, showing and hiding the cursor.
struct Breakdown {
    std::uint64_t glyphs = 0, spaces = 0, moves = 0, colours = 0, erases = 0, cursor = 0;
    void add(std::string_view out) {
        for (std::size_t i = 0; i < out.size();) {
            const unsigned char b = static_cast<unsigned char>(out[i]);
            if (b == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < out.size() && static_cast<unsigned char>(out[end]) < 0x40) ++end;
                const char final = end < out.size() ? out[end] : '?';
                const std::uint64_t n = end + 1 - i;
                if (final == 'm') colours += n;
                else if (final == 'X' || final == 'J' || final == 'K') erases += n;
                else if (final == 'h' || final == 'l') cursor += n;
                else moves += n;
                i = end + 1;
            } else if (b == '\r' || b == '\n' || b == '\b') {
                ++moves;
                ++i;
            } else if (b == ' ') {
                ++spaces;
                ++i;
            } else {
                ++glyphs;
                ++i;
            }
        }
    }
    void print(const char* who) const {
        const auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
        std::printf("%s, where the bytes go: glyphs %llu, spaces %llu, cursor moves %llu, colours %llu, "
                    "erasing %llu, hiding and showing the cursor %llu\n",
                    who, u(glyphs), u(spaces), u(moves), u(colours), u(erases), u(cursor));
    }
};

}  // namespace vorskala::bench
