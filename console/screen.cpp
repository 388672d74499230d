/*
 * Turns print calls into grid cells in the current colours. Printed text passes through printItem,
 * which picks the starting row, then putChar, which writes one cell and leaves any wrap to the
 * next character. newline moves down or scrolls rows 1-24, and grid changes made here raise the
 * version counter.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/numbers.h"

namespace vorskala {

Screen::Screen() = default;

Attr Screen::attr() const {
    Attr a;
    a.fg = static_cast<std::uint8_t>(fg_ & 15);
    a.bg = static_cast<std::uint8_t>(bg_);
    a.blink = fg_ >= 16;
    return a;
}

// Blink stays off even when the foreground is 16-31.
Cell Screen::blank() const {
    Cell b;
    b.attr.bg = static_cast<std::uint8_t>(bg_);
    b.attr.fg = static_cast<std::uint8_t>(fg_ & 15);
    return b;
}

void Screen::clearRows(int lastRow) {
    std::fill(cells_.begin(), cells_.begin() + lastRow * kCols, blank());
    row_ = 1;
    col_ = 1;
    ++version_;
    ++clears_;
}

void Screen::clear() { clearRows(kViewportRows); }

void Screen::setColor(int fg) {
    if (fg < 0 || fg > 31) throw ConsoleFault{};
    fg_ = fg;
}

void Screen::setColor(int fg, int bg) {
    if (fg < 0 || fg > 31 || bg < 0 || bg > 7) throw ConsoleFault{};
    fg_ = fg;
    bg_ = bg;
}

void Screen::moveCursor(int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) throw ConsoleFault{};
    row_ = row;
    col_ = col;
}

void Screen::scrollUp() {
    // Top down, so each row is copied up before it is overwritten.
    for (int r = 1; r < kViewportRows; ++r)
        for (int c = 1; c <= kCols; ++c) cell(r, c) = cell(r + 1, c);
    const Cell b = blank();
    for (int c = 1; c <= kCols; ++c) cell(kViewportRows, c) = b;
    ++scrolls_;
    ++version_;
}

void Screen::newline() {
    col_ = 1;
    // Row 25 takes the else branch too: the cursor goes back to row 24 and rows 1-24 scroll.
    if (row_ < kViewportRows) {
        ++row_;
    } else {
        row_ = kViewportRows;
        scrollUp();
    }
}

void Screen::putChar(std::uint8_t ch) {
    // Column 81 means a full row; wrapping only now keeps a filled row 24 from scrolling early.
    if (col_ > kCols) newline();
    Cell& c = cell(row_, col_);
    c.ch = ch;
    c.attr = attr();
    ++col_;
    ++version_;
}

void Screen::printItem(std::string_view cp437) {
    // At column 78 three characters fit and four move to a new row. From column 1 an item over 80
    // characters stays, and putChar wraps it.
    if (static_cast<int>(cp437.size()) > kCols + 1 - col_ && col_ != 1) newline();
    for (char ch : cp437) putChar(static_cast<std::uint8_t>(ch));
}

void Screen::printText(std::string_view cp437) { printItem(cp437); }

void Screen::printLine(std::string_view cp437) {
    printItem(cp437);
    newline();
}

void Screen::printInt(std::int16_t value) { printItem(formatInt(value)); }

void Screen::printReal(float value) { printItem(formatReal(value)); }

void Screen::switchToGraphics() {
    if (graphics_) return;
    graphics_ = true;
    clearRows(kRows);  // the mode change clears the whole screen, row 25 too
}

std::string Screen::rowText(int row) const {
    std::string bytes;
    for (int c = 1; c <= kCols; ++c) bytes += static_cast<char>(cell(row, c).ch);
    return cp437ToUtf8(bytes);
}

}  // namespace vorskala
