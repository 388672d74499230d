// Brings a terminal in line with the screen model. It keeps the frame it last
// sent and emits only the cells that look different, with the cheapest cursor
// moves and colour changes, so a flush is one short write. Pure: the bytes go
// into a string the caller writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace vorskala {

// What a player sees of a cell: a blank (0x00, 0x20, 0xFF) shows its
// background only, so its foreground and blink do not show. Cells that look
// the same have the same appearance; the renderer keeps and compares these,
// and the byte figures count the damage by them.
Cell appearance(const Cell& cell);
inline bool looksDifferent(const Cell& a, const Cell& b) { return appearance(a) != appearance(b); }
// The UTF-8 bytes of a cell's glyph as the renderer sends it (a blank is one space).
std::size_t glyphBytes(const Cell& cell);

struct RenderStats {
    std::uint64_t renders = 0;       // render() calls
    std::uint64_t bytes = 0;         // bytes emitted by render()
    std::uint64_t cellsWritten = 0;  // cells sent (changed ones and cheap gap fillers)
    std::uint64_t cellsErased = 0;   // blanks made by erasing (terminals with background-colour erase)
    std::uint64_t cellsElided = 0;   // cells left alone because the terminal shows them already
    std::uint64_t fullRepaints = 0;
};

class Renderer {
public:
    // With `backgroundErase` (a terminal whose erasing paints the current
    // background, terminfo's bce), long runs of blanks are erased rather
    // than written as spaces. Elsewhere erasing would paint the terminal's
    // own default colour, which need not be the game's.
    explicit Renderer(bool backgroundErase = false);

    // Appends to `out` the bytes that make the terminal show `screen`: the
    // damage only, or everything after invalidate(). Nothing when the terminal
    // already shows it.
    void render(const Screen& screen, std::string& out);
    // What the terminal shows is unknown (start, resize, resume, a notice):
    // the next render clears it and draws every cell.
    void invalidate();
    // Hands the terminal back: colours reset, the cursor shown on a fresh line
    // below the last row in use. The last frame stays visible.
    void leave(std::string& out);
    // Clears the terminal and shows `text`, word-wrapped to `width` columns.
    void notice(std::string_view text, int width, std::string& out);

    const RenderStats& stats() const { return stats_; }

private:
    struct Pen {
        int fg = -1, bg = -1;  // -1: the terminal's default colour
        bool blink = false;
        bool known = false;
    };

    void moveTo(int row, int col, const Screen& screen, std::string& out);
    void put(const Cell& cell, std::string& out);
    void setPen(const Cell& cell, std::string& out);
    bool penFits(const Cell& cell) const;
    void cursorShown(bool shown, std::string& out);
    int blankRun(const Screen& screen, int row, int col) const;

    bool backgroundErase_;

    std::array<Cell, kRows * kCols> shown_{};
    bool repaint_ = true;
    Pen pen_;
    int row_ = 1, col_ = 1;  // the terminal's cursor; column 81: just past the last column
    bool cursorKnown_ = false;
    bool moved_ = false;  // this render moved the cursor
    int cursorVisible_ = -1;  // -1 unknown, 0 hidden, 1 shown
    RenderStats stats_;
};

}  // namespace vorskala
