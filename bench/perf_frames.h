// What changed from one frame to the next, in cells and in the UTF-8 bytes
// those cells take. The headline counts the cells a player can tell apart
// (the renderer's own appearance: a blank shows its background only): the
// glyphs any output that writes each of them once must send. It is not the
// least any output could send (erasing makes blanks for fewer bytes than
// spaces); the second count takes every cell whose value changed, a blank
// whose foreground alone changed too.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/ansi/renderer.h"
#include "console/screen.h"

namespace vorskala::bench {

struct Change {
    std::uint64_t cells = 0, bytes = 0;            // cells that look different
    std::uint64_t valueCells = 0, valueBytes = 0;  // cells whose value changed
    // Stretches of a row that look different, joined across gaps of up to 3
    // bytes: each needs a move of its own.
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

// A lower bound on what any output that writes blanks as spaces (no
// erasing, as under screen and tmux) sends for the frames, from the frames
// alone: the glyphs of the cells that look different; for each stretch of
// them (the cells of a row that look different, side by side), the cheapest
// way in from the end of any other stretch of the frame or from where the
// frame finds the cursor, by the moves screen and tmux declare (CUP, HPA, VPA,
// CUF, CUB, CUU, CUD, CR, LF, BS, RI, tab stops every 8 columns, the wrap from
// column 80 to the next row) or by reprinting the cells between (their UTF-8
// bytes); the cheapest way from a stretch's end to the model's cursor where
// it is shown; 6 bytes wherever the model shows or hides its cursor. Every
// stretch must be entered at least once and no entry can cost less, so no
// output sends fewer; colour changes are left out (any order may need
// different ones). A renderer's distance from it is what its moves and colours
// could still save at most.
struct Bound {
    std::uint64_t glyphs = 0, moves = 0, cursor = 0;
    std::uint64_t total() const { return glyphs + moves + cursor; }
};

namespace detail {

inline int digits(int n) { return n < 10 ? 1 : 2; }
inline int csi(int n) { return 3 + (n == 1 ? 0 : digits(n)); }  // CSI n X, the 1 left out

// Along a row from a known column.
inline int across(int from, int to) {
    if (from == to) return 0;
    int best = 3 + digits(to);  // HPA
    if (to < from) best = std::min({best, from - to, csi(from - to)});
    if (to > from) best = std::min(best, csi(to - from));
    int tabs = 0;
    for (int stop = from; stop < 73;) {
        stop = (stop - 1) / 8 * 8 + 9;
        ++tabs;
        const int rest = stop == to ? 0 : stop < to ? csi(to - stop) : std::min(stop - to, csi(stop - to));
        best = std::min(best, tabs + rest);
        if (stop >= to) break;
    }
    return best;
}

// From (r0, c0) (c0 81: the pending wrap) to (r, c) of `now`; the cells
// between on the same row (or the next, after the wrap) may be reprinted.
inline int arrival(const Screen& now, int r0, int c0, int r, int c) {
    if (r0 == r && c0 == c) return 0;
    auto reprint = [&now](int row, int from, int to) {
        int bytes = 0;
        for (int k = from; k < to; ++k) bytes += static_cast<int>(glyphBytes(now.cell(row, k)));
        return bytes;
    };
    int best = 3 + (r == 1 && c == 1 ? 0 : digits(r)) + (c == 1 ? 0 : 1 + digits(c));  // CUP
    const bool known = c0 <= kCols;
    if (r == r0 && known && c > c0) best = std::min(best, reprint(r, c0, c));
    if (!known && r == r0 + 1) best = std::min(best, reprint(r, 1, c));  // the wrap
    const int d = r - r0;
    int v = 0;
    if (d > 0) v = std::min({d, csi(d), 3 + digits(r)});
    if (d < 0) v = std::min({-2 * d, csi(-d), 3 + digits(r)});
    if (known) best = std::min(best, v + across(c0, c));
    best = std::min({best, v + 1 + across(1, c), v + 3 + digits(c)});
    return best;
}

}  // namespace detail

inline Bound boundOf(const std::vector<Screen>& frames) {
    Bound b;
    bool shown = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Screen& now = frames[i];
        const Screen* before = i == 0 ? nullptr : &frames[i - 1];
        struct Stretch {
            int row, col, end;
        };
        std::vector<Stretch> stretches;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const Cell& cell = now.cell(r, c);
                if (before && !looksDifferent(cell, before->cell(r, c))) continue;
                b.glyphs += glyphBytes(cell);
                if (!stretches.empty() && stretches.back().row == r && stretches.back().end == c - 1) ++stretches.back().end;
                else stretches.push_back({r, c, c});
            }
        // Where the frame finds the cursor: the model's if it showed one.
        const bool startKnown = before && before->cursorVisible();
        const int startRow = startKnown ? before->cursorRow() : 0, startCol = startKnown ? std::min(before->cursorCol(), kCols) : 0;
        for (const Stretch& s : stretches) {
            int least = i == 0 ? detail::arrival(now, 1, 1, s.row, s.col) : startKnown ? detail::arrival(now, startRow, startCol, s.row, s.col) : 0;
            for (const Stretch& t : stretches)
                if (&t != &s && least > 0) least = std::min(least, detail::arrival(now, t.row, t.end + 1, s.row, s.col));
            b.moves += static_cast<std::uint64_t>(least);
        }
        if (now.cursorVisible()) {
            const int row = now.cursorRow(), col = std::min(now.cursorCol(), kCols);
            int least = stretches.empty() && startKnown ? detail::arrival(now, startRow, startCol, row, col) : stretches.empty() ? 0 : 1 << 20;
            for (const Stretch& t : stretches) least = std::min(least, detail::arrival(now, t.row, t.end + 1, row, col));
            b.moves += static_cast<std::uint64_t>(least);
        }
        if (i == 0 || now.cursorVisible() != shown) b.cursor += 6;
        shown = now.cursorVisible();
    }
    return b;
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
