#include "console/ansi/renderer.h"

#include <algorithm>

#include "console/cp437.h"

namespace vorskala {

namespace {

// The PC colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Matches no cell: the terminal's content is unknown.
constexpr Cell kUnknown{0, Attr{255, 255, true}};

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

std::string cup(int row, int col) {
    std::string s = "\x1b[";
    if (row != 1 || col != 1) appendNumber(s, row);
    if (col != 1) {
        s += ';';
        appendNumber(s, col);
    }
    s += 'H';
    return s;
}

// Cursor Horizontal Absolute after `prefix`: the column on the same row,
// whatever the column before (the pending wrap included).
std::string column(std::string_view prefix, int col) {
    std::string s(prefix);
    s += "\x1b[";
    appendNumber(s, col);
    s += 'G';
    return s;
}

std::string relative(int n, char final) {
    if (n == 1) return std::string("\x1b[") + final;
    return "\x1b[" + std::to_string(n) + final;
}

}  // namespace

Cell appearance(const Cell& c) {
    if (isBlank(c.ch)) return Cell{' ', Attr{0, c.attr.bg, false}};
    return c;
}

std::size_t glyphBytes(const Cell& c) {
    if (isBlank(c.ch)) return 1;
    char32_t cp = kCp437ToUnicode[c.ch];
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

Renderer::Renderer(bool backgroundErase) : backgroundErase_(backgroundErase) { shown_.fill(kUnknown); }

// How many cells from (row, col), a changed blank, one erase can make: the
// blanks of its background up to the last one that changed. 0 where writing
// spaces costs no more than erasing and stepping over.
int Renderer::blankRun(const Screen& screen, int row, int col) const {
    if (!backgroundErase_ || !isBlank(screen.cell(row, col).ch)) return 0;
    const Cell want = appearance(screen.cell(row, col));
    int end = col;  // the last changed cell of the run
    for (int c = col + 1; c <= kCols; ++c) {
        const Cell cell = appearance(screen.cell(row, c));
        if (cell != want) break;
        if (shown_[static_cast<std::size_t>((row - 1) * kCols + (c - 1))] != want) end = c;
    }
    const int n = end - col + 1;
    return relative(n, 'X').size() + relative(n, 'C').size() < static_cast<std::size_t>(n) ? n : 0;
}

void Renderer::invalidate() { repaint_ = true; }

void Renderer::cursorShown(bool shown, std::string& out) {
    if (cursorVisible_ == (shown ? 1 : 0)) return;
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = shown ? 1 : 0;
}

bool Renderer::penFits(const Cell& cell) const {
    if (!pen_.known || pen_.bg != cell.attr.bg) return false;
    return isBlank(cell.ch) || (pen_.fg == cell.attr.fg && pen_.blink == cell.attr.blink);
}

void Renderer::setPen(const Cell& cell, std::string& out) {
    if (penFits(cell)) return;
    std::string params;
    auto add = [&params](int code) {
        if (!params.empty()) params += ';';
        appendNumber(params, code);
    };
    if (!pen_.known) {
        add(0);
        pen_ = Pen{-1, -1, false, true};
    }
    const Attr& a = cell.attr;
    // A blank shows no foreground: any pen with its background will do.
    if (!isBlank(cell.ch)) {
        if (pen_.fg != a.fg) add(a.fg < 8 ? 30 + kAnsi[a.fg] : 90 + kAnsi[a.fg - 8]);
        if (pen_.blink != a.blink) add(a.blink ? 5 : 25);
        pen_.fg = a.fg;
        pen_.blink = a.blink;
    }
    if (pen_.bg != a.bg) add(40 + kAnsi[a.bg & 7]);
    pen_.bg = a.bg;
    out += "\x1b[" + params + 'm';
}

void Renderer::put(const Cell& cell, std::string& out) {
    setPen(cell, out);
    if (isBlank(cell.ch)) out += ' ';
    else appendUtf8(out, kCp437ToUnicode[cell.ch]);
    ++col_;
    ++stats_.cellsWritten;
}

void Renderer::moveTo(int row, int col, const Screen& screen, std::string& out) {
    if (cursorKnown_ && row_ == row && col_ == col) return;
    std::string best = cup(row, col);
    auto consider = [&best](std::string_view prefix, int forward) {
        std::string s(prefix);
        if (forward > 0) s += relative(forward, 'C');
        if (s.size() < best.size()) best = std::move(s);
    };
    if (cursorKnown_) {
        // Column 81 is the pending wrap of an 80-column terminal or the 81st
        // column of a wider one: only a carriage return or an absolute
        // column is sure from there.
        bool colKnown = col_ <= kCols;
        if (row_ == row && colKnown && col < col_) consider(col_ - col == 1 ? "\b" : relative(col_ - col, 'D'), 0);
        if (row_ == row && colKnown && col > col_) consider("", col - col_);
        if (row_ == row) consider("\r", col - 1);
        if (row_ == row && col > 1) consider(column("", col), 0);
        if (row == row_ + 1) {
            consider("\r\n", col - 1);
            if (col > 1) consider(column("\n", col), 0);
            if (colKnown && col >= col_) consider("\n", col - col_);
        }
        // Rewriting a short stretch of unchanged cells can beat any move.
        if (row_ == row && colKnown && col > col_) {
            std::size_t bytes = 0;
            bool cheaper = true;
            for (int c = col_; c < col && cheaper; ++c) {
                const Cell& cell = screen.cell(row, c);
                bytes += glyphBytes(cell);
                cheaper = penFits(cell) && bytes <= best.size();
            }
            if (cheaper) {
                for (int c = col_; c < col; ++c) put(screen.cell(row, c), out);
                return;
            }
        }
    }
    out += best;
    row_ = row;
    col_ = col;
    cursorKnown_ = true;
    moved_ = true;
}

void Renderer::render(const Screen& screen, std::string& out) {
    ++stats_.renders;
    const std::size_t start = out.size();
    std::string body;
    if (repaint_) {
        // Clear the whole window (it may be larger than the game) in the
        // default colours, then draw every cell of the game's 80x25.
        body += "\x1b[0m\x1b[H\x1b[2J";
        pen_ = Pen{-1, -1, false, true};
        row_ = col_ = 1;
        cursorKnown_ = true;
        shown_.fill(kUnknown);
        repaint_ = false;
        ++stats_.fullRepaints;
    }
    const std::uint64_t written = stats_.cellsWritten + stats_.cellsErased;
    moved_ = false;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            Cell want = appearance(screen.cell(r, c));
            Cell& have = shown_[static_cast<std::size_t>((r - 1) * kCols + (c - 1))];
            if (have == want) continue;
            moveTo(r, c, screen, body);
            if (int n = blankRun(screen, r, c); n > 0) {
                // Erasing leaves the cursor where it is.
                setPen(screen.cell(r, c), body);
                body += relative(n, 'X');
                std::fill_n(&have, n, want);
                stats_.cellsErased += static_cast<std::uint64_t>(n);
                c += n - 1;
                continue;
            }
            put(screen.cell(r, c), body);
            have = want;
        }
    }
    stats_.cellsElided += kRows * kCols - (stats_.cellsWritten + stats_.cellsErased - written);
    // The cursor is hidden while it travels across the drawing; a change made
    // right where it stands and ending where it is to be shown (the echo of
    // a typed key) needs no hiding.
    bool inPlace = !moved_ && screen.cursorVisible() && row_ == screen.cursorRow() && col_ == screen.cursorCol();
    if (!body.empty() && !inPlace) cursorShown(false, out);
    out += body;
    if (screen.cursorVisible()) {
        moveTo(screen.cursorRow(), screen.cursorCol(), screen, out);
        cursorShown(true, out);
    } else {
        cursorShown(false, out);
    }
    stats_.bytes += out.size() - start;
}

void Renderer::leave(std::string& out) {
    // The prompt goes right below the last row that shows anything; below
    // row 25 only if that row is in use (the terminal scrolls for it).
    int last = kRows;
    if (!repaint_) {
        auto empty = [](const Cell& c) { return c == Cell{' ', Attr{0, 0, false}}; };
        while (last > 0 && std::all_of(shown_.begin() + (last - 1) * kCols, shown_.begin() + last * kCols, empty))
            --last;
    }
    out += "\x1b[0m";
    out += last < kRows ? cup(last + 1, 1) : cup(kRows, 1) + "\r\n";
    out += "\x1b[?25h";
    pen_ = Pen{};
    cursorKnown_ = false;
    cursorVisible_ = 1;
    repaint_ = true;
}

void Renderer::notice(std::string_view text, int width, std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    int col = 0;
    while (!text.empty()) {
        std::size_t sp = text.find(' ');
        std::string_view word = text.substr(0, sp);
        text = sp == std::string_view::npos ? std::string_view{} : text.substr(sp + 1);
        if (col > 0 && col + 1 + static_cast<int>(word.size()) > width) {
            out += "\r\n";
            col = 0;
        } else if (col > 0) {
            out += ' ';
            ++col;
        }
        if (width > 0 && static_cast<int>(word.size()) > width) word = word.substr(0, static_cast<std::size_t>(width));
        out += word;
        col += static_cast<int>(word.size());
    }
    pen_ = Pen{-1, -1, false, true};
    cursorKnown_ = false;
    repaint_ = true;
}

}  // namespace vorskala
