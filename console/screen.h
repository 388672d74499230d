// The 80x25 text screen the game draws on: a grid of CP437 cells with a
// cursor, the current colour and the scrolling rules of the console.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorskala {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kViewportRows = 24;  // scrolling and clearing stop above row 25

struct Attr {
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-7
    bool blink = false;
    friend bool operator==(const Attr&, const Attr&) = default;
};

struct Cell {
    std::uint8_t ch = ' ';  // CP437
    Attr attr{};
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The console's fault for an out-of-range call ("Illegal function call").
struct ConsoleFault {
    const char* message = "Illegal function call";
};

class Screen {
public:
    Screen();

    void clear();
    // fg 0-31 (16-31 blink), bg 0-7.
    void setColor(int fg);
    void setColor(int fg, int bg);
    void moveCursor(int row, int col);
    void printText(std::string_view cp437);
    void printLine(std::string_view cp437);
    void printInt(std::int16_t value);
    void printReal(float value);
    void newline();
    // Prints one character, wrapping at the logical column 81 (no item-fit).
    void putChar(std::uint8_t ch);
    void switchToGraphics();
    // Places the cursor without the range check of moveCursor: the console's
    // own line editor needs the logical column 81.
    void placeCursor(int row, int col) { row_ = row; col_ = col; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
    Cell& cell(int row, int col) { return cells_[index(row, col)]; }
    int row() const { return row_; }
    int col() const { return col_; }  // logical column 1-81
    Attr attr() const;
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    bool graphicsMode() const { return graphics_; }
    // Counts every change to the grid; renderers use it to skip idle frames.
    std::uint64_t version() const { return version_; }
    // The visible cursor: column 81 shows on column 80.
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_ > kCols ? kCols : col_; }
    // Clears since the start: a screen drawn anew, for a reader that says a
    // new screen whole even where it looks as the last one did.
    std::uint64_t clearCount() const { return clears_; }
    // Rows scrolled away since the start (lets the line editor follow its line).
    std::uint64_t scrollCount() const { return scrolls_; }
    // Where what stood on `row` stands after `scrolls` more scrolls: rows 1-24
    // move up (to 0 once scrolled away), row 25 never moves.
    static int rowAfterScrolls(int row, std::uint64_t scrolls) {
        if (row > kViewportRows) return row;
        return scrolls >= static_cast<std::uint64_t>(row) ? 0 : row - static_cast<int>(scrolls);
    }

    // Text of a row as UTF-8, all 80 cells.
    std::string rowText(int row) const;

private:
    static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
    void printItem(std::string_view cp437);
    void scrollUp();
    // A blank in the current colours, as clearing and scrolling leave.
    Cell blank() const;
    // Blanks rows 1 to `lastRow`; the cursor to the top left.
    void clearRows(int lastRow);

    std::array<Cell, kRows * kCols> cells_{};
    int row_ = 1;
    int col_ = 1;
    int fg_ = 7;
    int bg_ = 0;
    bool graphics_ = false;
    bool cursorVisible_ = false;
    std::uint64_t version_ = 0;
    std::uint64_t scrolls_ = 0;
    std::uint64_t clears_ = 0;
};

}  // namespace vorskala
