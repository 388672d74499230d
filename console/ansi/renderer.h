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
#include <vector>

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

// How colours are named to the terminal.
enum class ColourMode {
    terminal,    // SGR 30-37, 90-97, 40-47: the terminal's own 16 (the Linux console's are the PC's)
    palette256,  // 38;5;n / 48;5;n: the nearest fixed colours of the 256-colour palette
    direct,      // 38;2;r;g;b / 48;2;r;g;b: the PC's exact values
};

// The PC's 16 colours as 0xRRGGBB, the values the browser edition paints.
inline constexpr std::array<std::uint32_t, 16> kPcRgb = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
};
// The entry of the 256-colour palette's fixed part (16-255: the 6x6x6 cube
// and the grey ramp, the same in every terminal) nearest to PC colour `c`.
int nearestPaletteEntry(int c);

struct RenderStats {
    std::uint64_t renders = 0;       // render() calls
    std::uint64_t bytes = 0;         // bytes emitted by render()
    std::uint64_t cellsWritten = 0;  // cells sent (changed ones and cheap gap fillers)
    std::uint64_t cellsErased = 0;   // blanks made by erasing (terminals with background-colour erase)
    std::uint64_t cellsElided = 0;   // cells left alone because the terminal shows them already
    std::uint64_t fullRepaints = 0;
};

// What the renderer may rely on in the terminal it draws for.
struct TerminalTraits {
    // Erasing paints the current background colour (terminfo's bce) and
    // "CSI n X" erases n cells: long runs of blanks are erased rather than
    // written as spaces. Elsewhere erasing would paint the terminal's own
    // default colour, which need not be the game's.
    bool backgroundErase = false;
    ColourMode colours = ColourMode::terminal;
    // Tab stops every 8 columns (terminfo's it#8, ht ^I): a tab is a 1-byte
    // move forward.
    bool tabs = false;
    // Auto margins with the pending wrap (am, xenl): in a window exactly 80
    // columns wide, the glyph after column 80 starts the next row.
    bool wraps = false;
    // SGR 5 blinks (terminfo's blink). Where it does not, blinking text is
    // drawn as the PC draws it with blink off: steady, in the bright colour.
    bool blinks = true;
};

class Renderer {
public:
    explicit Renderer(bool backgroundErase = false, ColourMode colours = ColourMode::terminal)
        : Renderer(TerminalTraits{backgroundErase, colours, false, false}) {}
    explicit Renderer(const TerminalTraits& traits);

    // The window's width in columns (0: unknown). The wrap from column 80 is
    // used only where it is exactly 80, where nothing lies beyond the game.
    void setWindowWidth(int cols) { windowWidth_ = cols; }
    // The colours are named another way from now on (the terminal told more
    // of itself than TERM did): the next render repaints.
    void setColours(ColourMode colours) {
        traits_.colours = colours;
        invalidate();
    }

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
    friend struct RendererProbe;  // the tests' look at the cost estimates
    struct Pen {
        int fg = -1, bg = -1;  // -1: the terminal's default colour
        bool blink = false;
        bool known = false;
    };
    // Cells of one row that look different, columns `col` to `end`.
    struct Stretch {
        int row, col, end;
    };

    std::string moveString(int row, int col, bool glyphNext) const;
    std::string moveString(int fromRow, int fromCol, int row, int col, bool glyphNext) const;
    std::size_t moveBytes(int fromRow, int fromCol, int row, int col, bool glyphNext) const;
    template <class T>
    T move(int fromRow, int fromCol, int row, int col, bool glyphNext) const;
    template <class T>
    T across(int from, int to) const;
    template <class T>
    T along(int from, int to) const;
    static const std::uint8_t* acrossTable(bool tabs);
    struct MoveTables {
        std::array<std::uint8_t, kRows * kCols> cup{};          // CUP, or CUP to the row's start and along
        std::array<std::uint8_t, kRows * kRows> vertical{};     // from a row to a row, the column kept
        std::array<std::uint8_t, kCols> column{};               // to a column of the row, from anywhere
    };
    static const MoveTables& moveTables(bool tabs);
    std::size_t rewriteBytes(const Screen& screen, Pen pen, int row, int from, int col, std::size_t limit) const;
    struct Arrival {
        std::size_t bytes;
        int from;  // the column rewriting starts from; 0: the move alone
    };
    Arrival arrival(const Screen& screen, bool known, int fromRow, int fromCol, const Pen& pen, int row, int col,
                    bool glyphNext) const;
    void moveTo(int row, int col, const Screen& screen, std::string& out, bool glyphNext = false);
    void put(const Cell& cell, std::string& out);
    std::string sgr(const Cell& cell, Pen& pen) const;
    void setPen(const Cell& cell, std::string& out);
    Attr drawn(const Attr& attr) const;
    bool fits(const Pen& pen, const Cell& cell) const;
    std::size_t sgrBytes(const Cell& cell, Pen pen) const;
    void cursorShown(bool shown, std::string& out);
    int blankRun(const Screen& screen, int row, int col) const;
    template <class T>
    void addColour(T& params, bool foreground, int colour) const;
    template <class T>
    T sgrAs(const Cell& cell, Pen& pen) const;
    int firstToDraw(const Screen& screen, const Stretch& s) const;
    std::size_t approachBytes(const Screen& screen, const Stretch& s, int first) const;
    void draw(const Screen& screen, const Stretch& s, std::string& out);
    std::vector<std::size_t> drawNearestFirst(const Screen& screen, const std::vector<Stretch>& stretches,
                                              std::size_t window, std::string& out);
    std::vector<int> hopBytes(const Screen& screen, const std::vector<Stretch>& stretches) const;
    static void improveOrder(const std::vector<int>& hops, std::vector<std::size_t>& order, std::size_t longest,
                             std::size_t& budget);

    TerminalTraits traits_;
    int windowWidth_ = 0;
    mutable const std::uint8_t* across_ = nullptr;  // acrossTable(traits_.tabs), once it is first wanted
    mutable const MoveTables* moves_ = nullptr;      // moveTables(traits_.tabs), likewise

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
