#include "console/ansi/renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "console/cp437.h"

namespace vorskala {

namespace {

// The PC colour order (black, blue, green, cyan, red, magenta, brown, grey)
// in ANSI's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The 256-colour entries of the PC's 16, worked out once.
const std::array<int, 16> kPalette256 = [] {
    std::array<int, 16> entries{};
    for (int c = 0; c < 16; ++c) entries[static_cast<std::size_t>(c)] = nearestPaletteEntry(c);
    return entries;
}();

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Matches no cell: the terminal's content is unknown.
constexpr Cell kUnknown{0, Attr{255, 255, true}};


// The bytes of a sequence without building it: the cost estimates add these
// up where building every candidate move would take longer than the drawing.
struct Length {
    std::size_t n = 0;
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    void clear() { n = 0; }
    Length& operator+=(const Length& o) {
        n += o.n;
        return *this;
    }
    friend Length operator+(Length a, const Length& b) { return a += b; }
};

template <class T>
T text(std::string_view s) {
    if constexpr (std::is_same_v<T, Length>) return Length{s.size()};
    else return T(s);
}

template <class T>
T number(int n) {
    if constexpr (std::is_same_v<T, Length>) return Length{n < 10 ? 1u : n < 100 ? 2u : n < 1000 ? 3u : std::to_string(n).size()};
    else return std::to_string(n);
}

template <class T>
T repeated(int times, std::string_view piece) {
    T s{};
    for (int i = 0; i < times; ++i) s += text<T>(piece);
    return s;
}

template <class T>
T cupAs(int row, int col) {
    T s = text<T>("\x1b[");
    if (row != 1 || col != 1) s += number<T>(row);
    if (col != 1) s += text<T>(";") + number<T>(col);
    s += text<T>("H");
    return s;
}

// Cursor Horizontal Absolute after `prefix`: the column on the same row,
// whatever the column before (the pending wrap included).
template <class T>
T columnAs(T prefix, int col) {
    prefix += text<T>("\x1b[") + number<T>(col) + text<T>("G");
    return prefix;
}

template <class T>
T relativeAs(int n, char final) {
    T s = text<T>("\x1b[");
    if (n != 1) s += number<T>(n);
    s += text<T>(std::string_view(&final, 1));
    return s;
}

// The first of the fewest bytes among the ways weighed. Each way is counted
// first and built only where it is shorter than the best so far, so finding
// a move builds few of the strings it weighs.
template <class T>
struct Cheapest {
    T way{};
    std::size_t bytes = SIZE_MAX;
    template <class Way>
    void consider(const Way& make) {
        const std::size_t n = make.template operator()<Length>().size();
        if (n >= bytes) return;
        bytes = n;
        if constexpr (std::is_same_v<T, Length>) way = Length{n};
        else way = make.template operator()<T>();
    }
};

std::string cup(int row, int col) { return cupAs<std::string>(row, col); }
std::string relative(int n, char final) { return relativeAs<std::string>(n, final); }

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

int nearestPaletteEntry(int c) {
    constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
    const std::uint32_t want = kPcRgb[static_cast<std::size_t>(c & 15)];
    const int r = static_cast<int>(want >> 16), g = static_cast<int>(want >> 8 & 0xFF), b = static_cast<int>(want & 0xFF);
    auto distance = [&](int er, int eg, int eb) { return (er - r) * (er - r) + (eg - g) * (eg - g) + (eb - b) * (eb - b); };
    int best = 16, bestDistance = 1 << 30;
    for (int n = 16; n < 256; ++n) {
        int d;
        if (n < 232) d = distance(kLevel[(n - 16) / 36], kLevel[(n - 16) / 6 % 6], kLevel[(n - 16) % 6]);
        else d = distance(8 + 10 * (n - 232), 8 + 10 * (n - 232), 8 + 10 * (n - 232));
        if (d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

Renderer::Renderer(const TerminalTraits& traits) : traits_(traits) { shown_.fill(kUnknown); }

// One colour's parameters, after any that `params` has already.
template <class T>
void Renderer::addColour(T& params, bool foreground, int colour) const {
    if (!params.empty()) params += text<T>(";");
    switch (traits_.colours) {
        case ColourMode::terminal:
            params += number<T>((foreground ? (colour < 8 ? 30 : 90) : 40) + kAnsi[static_cast<std::size_t>(colour & 7)]);
            return;
        case ColourMode::palette256:
            params += text<T>(foreground ? "38;5;" : "48;5;");
            params += number<T>(kPalette256[static_cast<std::size_t>(colour & 15)]);
            return;
        case ColourMode::direct: {
            const std::uint32_t rgb = kPcRgb[static_cast<std::size_t>(colour & 15)];
            params += text<T>(foreground ? "38;2;" : "48;2;");
            params += number<T>(static_cast<int>(rgb >> 16));
            params += text<T>(";");
            params += number<T>(static_cast<int>(rgb >> 8 & 0xFF));
            params += text<T>(";");
            params += number<T>(static_cast<int>(rgb & 0xFF));
            return;
        }
    }
}

// How many cells from (row, col), a changed blank, one erase can make: the
// blanks of its background up to the last one that changed. 0 where writing
// spaces costs no more than erasing and stepping over.
int Renderer::blankRun(const Screen& screen, int row, int col) const {
    if (!traits_.backgroundErase || !isBlank(screen.cell(row, col).ch)) return 0;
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

// The attribute as the terminal is asked to show it.
Attr Renderer::drawn(const Attr& attr) const {
    if (!attr.blink || traits_.blinks) return attr;
    return Attr{static_cast<std::uint8_t>(attr.fg | 8), attr.bg, false};
}

// A blank takes any pen with its background but not blink: terminals that
// show blink as a bright background would paint it as a grey patch.
bool Renderer::fits(const Pen& pen, const Cell& cell) const {
    const Attr a = drawn(cell.attr);
    if (!pen.known || pen.bg != a.bg) return false;
    return isBlank(cell.ch) ? !pen.blink : pen.fg == a.fg && pen.blink == a.blink;
}


// The bytes of the SGR that makes `pen` fit `cell`.
std::size_t Renderer::sgrBytes(const Cell& cell, Pen pen) const { return sgrAs<Length>(cell, pen).size(); }

std::string Renderer::sgr(const Cell& cell, Pen& pen) const { return sgrAs<std::string>(cell, pen); }

// The SGR that makes `pen` fit `cell` (nothing if it does), and `pen` as it
// leaves it; as a string or as its Length.
template <class T>
T Renderer::sgrAs(const Cell& cell, Pen& pen) const {
    const Attr a = drawn(cell.attr);
    const bool blank = isBlank(cell.ch);
    if (fits(pen, cell)) return T{};
    T params{};
    auto add = [&params](int code) {
        if (!params.empty()) params += text<T>(";");
        params += number<T>(code);
    };
    if (!pen.known) {
        add(0);
        pen = Pen{-1, -1, false, true};
    }
    // A blank shows no foreground: any pen with its background will do, as
    // long as it does not blink.
    if (!blank) {
        if (pen.fg != a.fg) addColour(params, true, a.fg);
        if (pen.blink != a.blink) add(a.blink ? 5 : 25);
        pen.fg = a.fg;
        pen.blink = a.blink;
    } else if (pen.blink) {
        add(25);
        pen.blink = false;
    }
    if (pen.bg != a.bg) addColour(params, false, a.bg & 7);
    pen.bg = a.bg;
    return text<T>("\x1b[") + params + text<T>("m");
}

void Renderer::setPen(const Cell& cell, std::string& out) { out += sgr(cell, pen_); }

void Renderer::put(const Cell& cell, std::string& out) {
    setPen(cell, out);
    if (isBlank(cell.ch)) out += ' ';
    else appendUtf8(out, kCp437ToUnicode[cell.ch]);
    ++col_;
    ++stats_.cellsWritten;
}

// The cheapest move along a row from a known column `from` to `to`: BS, CUB,
// CUF, tabs (never from column 73 on, where a wider window's next stop lies
// past the game) and a step from the stop, or the column itself. As a string
// or as its Length.
template <class T>
T Renderer::across(int from, int to) const {
    if (from == to) return T{};
    const auto step = []<class U>(int n) {  // n > 0 forward, n < 0 back
        if (n > 0) return relativeAs<U>(n, 'C');
        return -n <= 3 ? repeated<U>(-n, "\b") : relativeAs<U>(-n, 'D');
    };
    Cheapest<T> best;
    best.consider([&]<class U>() { return step.template operator()<U>(to - from); });
    best.consider([&]<class U>() { return columnAs<U>(U{}, to); });
    if (traits_.tabs) {
        int tabs = 0;
        for (int stop = from; stop < 73 && static_cast<std::size_t>(tabs) < best.bytes;) {
            stop = (stop - 1) / 8 * 8 + 9;
            ++tabs;
            best.consider([&]<class U>() { return repeated<U>(tabs, "\t") + (stop == to ? U{} : step.template operator()<U>(to - stop)); });
            if (stop >= to) break;
        }
    }
    return best.way;
}

// across() from every known column to every column, as bytes: the estimates
// take these many times a frame. One table with tab stops, one without.
const std::uint8_t* Renderer::acrossTable(bool tabs) {
    static const auto table = [](bool withTabs) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kCols * kCols));
        const Renderer plain(TerminalTraits{false, ColourMode::terminal, withTabs, false});
        for (int a = 1; a <= kCols; ++a)
            for (int b = 1; b <= kCols; ++b)
                bytes[static_cast<std::size_t>((a - 1) * kCols + b - 1)] =
                    static_cast<std::uint8_t>(plain.across<Length>(a, b).size());
        return bytes;
    };
    static const std::vector<std::uint8_t> withTabs = table(true), withoutTabs = table(false);
    return tabs ? withTabs.data() : withoutTabs.data();
}

// across(), from the table where only the length is wanted.
template <class T>
T Renderer::along(int from, int to) const {
    if constexpr (std::is_same_v<T, Length>) {
        if (!across_) across_ = acrossTable(traits_.tabs);
        return Length{across_[static_cast<std::size_t>((from - 1) * kCols + to - 1)]};
    } else {
        return across<T>(from, to);
    }
}

// The cheapest move from the cursor to (row, col), rewriting apart. With
// `glyphNext` a glyph is printed there next, so the wrap from column 80 to the
// next row's first column may serve.
std::string Renderer::moveString(int row, int col, bool glyphNext) const {
    if (!cursorKnown_) return cup(row, col);
    return move<std::string>(row_, col_, row, col, glyphNext);
}

std::string Renderer::moveString(int fromRow, int fromCol, int row, int col, bool glyphNext) const {
    return move<std::string>(fromRow, fromCol, row, col, glyphNext);
}

// The bytes of move() without building it or its candidates: the same
// choice, counted (the estimates take this many times a frame; a test holds
// it to move()).
std::size_t Renderer::moveBytes(int fromRow, int fromCol, int row, int col, bool glyphNext) const {
    if (fromRow == row && fromCol == col) return 0;
    const bool colKnown = fromCol <= kCols;
    if (!colKnown && glyphNext && traits_.wraps && windowWidth_ == kCols && row == fromRow + 1 && col == 1 && fromRow < kRows)
        return 0;
    if (!moves_) moves_ = &moveTables(traits_.tabs);
    const MoveTables& t = *moves_;
    // Every way but CUP changes the row by itself and then the column: the
    // cheapest of each, added.
    const std::size_t sideways = colKnown ? along<Length>(fromCol, col).size() : SIZE_MAX / 2;
    return std::min<std::size_t>(t.cup[static_cast<std::size_t>((row - 1) * kCols + col - 1)],
                                 t.vertical[static_cast<std::size_t>((fromRow - 1) * kRows + row - 1)] +
                                     std::min<std::size_t>(sideways, t.column[static_cast<std::size_t>(col - 1)]));
}

// The parts of moveBytes() that depend on one or two coordinates, worked out
// once: the estimates take them many times a frame.
const Renderer::MoveTables& Renderer::moveTables(bool tabs) {
    static const auto build = [](bool withTabs) {
        const Renderer plain(TerminalTraits{false, ColourMode::terminal, withTabs, false});
        const auto digits = [](int n) -> std::uint8_t { return n < 10 ? 1 : n < 100 ? 2 : 3; };
        const auto cupBytes = [&digits](int r, int c) -> int {
            return 3 + (r != 1 || c != 1 ? digits(r) : 0) + (c != 1 ? 1 + digits(c) : 0);
        };
        MoveTables t;
        for (int col = 1; col <= kCols; ++col) {
            const int fromStart = static_cast<int>(plain.across<Length>(1, col).size());
            // CR and a move along the row, or CSI n G.
            t.column[static_cast<std::size_t>(col - 1)] =
                static_cast<std::uint8_t>(col > 1 ? std::min(1 + fromStart, 3 + digits(col)) : 1);
            for (int row = 1; row <= kRows; ++row)
                t.cup[static_cast<std::size_t>((row - 1) * kCols + col - 1)] = static_cast<std::uint8_t>(
                    col > 1 ? std::min(cupBytes(row, col), cupBytes(row, 1) + fromStart) : cupBytes(row, col));
        }
        // Down by LF, CUD or the row; up by RI, CUU or the row.
        for (int from = 1; from <= kRows; ++from)
            for (int row = 1; row <= kRows; ++row) {
                const int d = row - from, n = d > 0 ? d : -d;
                int v = 0;
                if (d != 0) {
                    v = std::min(n == 1 ? 3 : 3 + digits(n), 3 + digits(row));
                    if (d > 0 && d <= 4) v = std::min(v, d);
                    if (d < 0 && n <= 2) v = std::min(v, 2 * n);
                }
                t.vertical[static_cast<std::size_t>((from - 1) * kRows + row - 1)] = static_cast<std::uint8_t>(v);
            }
        return t;
    };
    static const MoveTables withTabs = build(true), withoutTabs = build(false);
    return tabs ? withTabs : withoutTabs;
}

// The same from (fromRow, fromCol), as a string or as its Length.
template <class T>
T Renderer::move(int fromRow, int fromCol, int row, int col, bool glyphNext) const {
    if (fromRow == row && fromCol == col) return T{};
    Cheapest<T> best;
    best.consider([&]<class U>() { return cupAs<U>(row, col); });
    // The row's first column by its short form and a move along the row from there.
    if (col > 1) best.consider([&]<class U>() { return cupAs<U>(row, 1) + along<U>(1, col); });
    // Column 81 is the pending wrap of an 80-column terminal or the 81st
    // column of a wider one: only a carriage return or an absolute column is
    // sure from there, or the wrap itself where the window is 80 wide.
    const bool colKnown = fromCol <= kCols;
    if (!colKnown && glyphNext && traits_.wraps && windowWidth_ == kCols && row == fromRow + 1 && col == 1 && fromRow < kRows)
        return T{};
    // Down by LF (the terminal never scrolls: the target is on the screen),
    // CUD or the row; up by RI, CUU or the row. All keep the column.
    const int d = row - fromRow;
    const auto vertical = [&]<class U>(int way) -> U {
        if (way == 0 && d > 0) return d <= 4 ? repeated<U>(d, "\n") : U{};
        if (way == 0 && d < 0) return -d <= 2 ? repeated<U>(-d, "\x1bM") : U{};
        if (way == 1 && d != 0) return relativeAs<U>(d > 0 ? d : -d, d > 0 ? 'B' : 'A');
        if (way == 2 && d != 0) return text<U>("\x1b[") + number<U>(row) + text<U>("d");
        return U{};
    };
    for (int way = 0; way < 3; ++way) {
        if (d != 0 && vertical.template operator()<Length>(way).empty()) continue;
        if (colKnown) best.consider([&]<class U>() { return vertical.template operator()<U>(way) + along<U>(fromCol, col); });
        best.consider([&]<class U>() { return text<U>("\r") + vertical.template operator()<U>(way) + along<U>(1, col); });
        if (col > 1) best.consider([&]<class U>() { return columnAs<U>(vertical.template operator()<U>(way), col); });
        if (d == 0) break;
    }
    return best.way;
}

// The bytes of rewriting the cells of `row` from column `from` up to `col`
// with `pen` (changing colours where a cell needs it) and then changing the
// colours for the cell at `col`, or more than `limit` if that costs more.
std::size_t Renderer::rewriteBytes(const Screen& screen, Pen pen, int row, int from, int col, std::size_t limit) const {
    std::size_t bytes = 0;
    for (int c = from; c < col; ++c) {
        const Cell& cell = screen.cell(row, c);
        bytes += glyphBytes(cell);
        if (!fits(pen, cell)) bytes += sgrAs<Length>(cell, pen).size();
        if (bytes > limit) return limit + 1;
    }
    return bytes + sgrBytes(screen.cell(row, col), pen);
}

// How to reach (row, col) from a cursor at (fromRow, fromCol) (anywhere, if
// not `known`) with `pen` and have the colours of the cell there: the
// cheapest move, or rewriting the cells in between where that takes fewer
// bytes, from the cursor or after a short move. The bytes (the colour change
// included), and the column the rewriting starts from (0: the move alone).
Renderer::Arrival Renderer::arrival(const Screen& screen, bool known, int fromRow, int fromCol, const Pen& pen,
                                    int row, int col, bool glyphNext) const {
    const std::size_t colours = sgrBytes(screen.cell(row, col), pen);
    if (known && fromRow == row && fromCol == col) return {colours, col};
    Arrival best{(known ? moveBytes(fromRow, fromCol, row, col, glyphNext) : cup(row, col).size()) + colours, 0};
    const bool sameRow = known && fromRow == row && fromCol <= kCols;
    if (sameRow && col > fromCol) {
        const std::size_t rewrite = rewriteBytes(screen, pen, row, fromCol, col, best.bytes);
        if (rewrite <= best.bytes) best = {rewrite, fromCol};
    }
    // A move short of the target and the cells from there rewritten (the
    // row's first column, a tab stop, the column below the cursor …): only
    // from where the cells up to the target take fewer bytes than the best.
    std::size_t glyphs = 0;  // of the cells from the landing to the target: what rewriting takes at least
    for (int landing = col - 1; landing >= 1; --landing) {
        if (sameRow && landing <= fromCol) break;  // rewriting from the cursor covers it
        glyphs += glyphBytes(screen.cell(row, landing));
        if (glyphs + 1 >= best.bytes) break;  // and a move takes a byte at least
        const std::size_t move = known ? moveBytes(fromRow, fromCol, row, landing, true) : cup(row, landing).size();
        if (move + glyphs >= best.bytes) continue;
        const std::size_t rewrite = rewriteBytes(screen, pen, row, landing, col, best.bytes - move);
        if (move + rewrite < best.bytes) best = {move + rewrite, landing};
    }
    return best;
}

void Renderer::moveTo(int row, int col, const Screen& screen, std::string& out, bool glyphNext) {
    if (cursorKnown_ && row_ == row && col_ == col) return;
    const Arrival way = arrival(screen, cursorKnown_, row_, col_, pen_, row, col, glyphNext);
    const int from = way.from > 0 ? way.from : col;
    if (!cursorKnown_ || row_ != row || col_ != from) {
        out += moveString(row, from, way.from > 0 || glyphNext);
        moved_ = true;
        row_ = row;
        col_ = from;
        cursorKnown_ = true;
    }
    for (int c = from; c < col; ++c) {
        put(screen.cell(row, c), out);
        shown_[static_cast<std::size_t>((row - 1) * kCols + (c - 1))] = appearance(screen.cell(row, c));
    }
}

// The first cell of `s` that still looks different (erasing may have made
// the others), or 0.
int Renderer::firstToDraw(const Screen& screen, const Stretch& s) const {
    for (int c = s.col; c <= s.end; ++c)
        if (shown_[static_cast<std::size_t>((s.row - 1) * kCols + (c - 1))] != appearance(screen.cell(s.row, c)))
            return c;
    return 0;
}

// What reaching `s`, whose first cell still to draw is `c` (0: none), costs
// from here: the move and the colour change.
std::size_t Renderer::approachBytes(const Screen& screen, const Stretch& s, int c) const {
    if (c == 0) return 0;
    const bool erase = blankRun(screen, s.row, c) > 0;
    return arrival(screen, cursorKnown_, row_, col_, pen_, s.row, c, !erase).bytes;
}

void Renderer::draw(const Screen& screen, const Stretch& s, std::string& out) {
    for (int c = s.col; c <= s.end; ++c) {
        const Cell want = appearance(screen.cell(s.row, c));
        Cell& have = shown_[static_cast<std::size_t>((s.row - 1) * kCols + (c - 1))];
        if (have == want) continue;
        const int n = blankRun(screen, s.row, c);
        moveTo(s.row, c, screen, out, n == 0);
        if (n > 0) {
            // Erasing leaves the cursor where it is.
            setPen(screen.cell(s.row, c), out);
            out += relative(n, 'X');
            std::fill_n(&have, n, want);
            stats_.cellsErased += static_cast<std::uint64_t>(n);
            c += n - 1;
            continue;
        }
        put(screen.cell(s.row, c), out);
        have = want;
    }
}

namespace {

// Nearest first weighs the stretches that come next from the cursor, this
// many: a frame's time grows with its stretches, not with their square, and
// over the game it sends no more than weighing them all.
constexpr std::size_t kNearestOf = 8;
// How far on nearest first looks for a stretch needing no colour change.
constexpr std::size_t kSameColoursAhead = 256;

}  // namespace

// The stretches drawn each time the one cheapest to reach from where the
// last one ended (a box's edges go down their columns by LF and BS), of the
// `window` still to draw that come next in reading order from the cursor
// (round to the first after the last) and the first of the next
// kSameColoursAhead whose colours the pen has. Returns the order they were
// drawn in.
std::vector<std::size_t> Renderer::drawNearestFirst(const Screen& screen, const std::vector<Stretch>& stretches,
                                                    std::size_t window, std::string& out) {
    std::vector<std::size_t> left(stretches.size()), order;
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    // Where each stretch still to draw begins: only erasing (which may reach
    // into later stretches) changes that.
    std::vector<int> first(stretches.size());
    std::uint64_t erased = stats_.cellsErased + 1;
    while (!left.empty()) {
        if (erased != stats_.cellsErased) {
            for (std::size_t i : left) first[i] = firstToDraw(screen, stretches[i]);
            erased = stats_.cellsErased;
        }
        std::size_t from = 0, count = left.size();
        if (count > window) {
            // The first still to draw at or after the cursor (the stretches are in reading order).
            from = static_cast<std::size_t>(
                std::lower_bound(left.begin(), left.end(), 0,
                                 [&](std::size_t i, int) {
                                     const Stretch& st = stretches[i];
                                     return st.row < row_ || (st.row == row_ && st.col < col_);
                                 }) -
                left.begin());
            count = window;
        }
        std::size_t pick = 0, least = SIZE_MAX;
        for (std::size_t k = 0; k < count && least > 0; ++k) {
            const std::size_t i = (from + k) % left.size();
            const std::size_t bytes = approachBytes(screen, stretches[left[i]], first[left[i]]);
            if (bytes < least) {
                least = bytes;
                pick = i;
            }
        }
        // And the first further on whose colours the pen has already: in a
        // frame of many colours, a colour change costs more than the move.
        for (std::size_t k = count; k < count + kSameColoursAhead && k < left.size() && least > 0; ++k) {
            const std::size_t i = (from + k) % left.size();
            const int c = first[left[i]];
            if (c == 0 || !fits(pen_, screen.cell(stretches[left[i]].row, c))) continue;
            const std::size_t bytes = approachBytes(screen, stretches[left[i]], c);
            if (bytes < least) {
                least = bytes;
                pick = i;
            }
            break;
        }
        draw(screen, stretches[left[pick]], out);
        order.push_back(left[pick]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return order;
}

// The estimated bytes from the end of each stretch (and from the cursor now,
// index n) to the beginning of each, and from the end of each to where the
// cursor is shown afterwards (index n as the destination): the arrivals as
// moveTo would make them (rewriting weighed only within a row of the start)
// and the colour change there, each stretch leaving
// the pen it would leave after an unknown one (a stretch of blanks leaves
// the foreground unknown), erasing not counted but for where it leaves the
// cursor. Row `from` of (n + 1) x (n + 1).
std::vector<int> Renderer::hopBytes(const Screen& screen, const std::vector<Stretch>& stretches) const {
    const std::size_t n = stretches.size();
    std::vector<Pen> after(n + 1, pen_);
    std::vector<int> exitCol(n + 1, col_);
    std::vector<bool> glyphFirst(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Stretch& st = stretches[i];
        Pen pen{};
        for (int c = st.col; c <= st.end; ++c) sgrAs<Length>(screen.cell(st.row, c), pen);
        after[i] = pen;
        exitCol[i] = st.end + 1;
        glyphFirst[i] = blankRun(screen, st.row, st.col) == 0;
        if (!traits_.backgroundErase) continue;
        for (int c = st.col; c <= st.end; ++c) {
            if (const int run = blankRun(screen, st.row, c); run > 0) {
                exitCol[i] = c;  // erasing leaves the cursor where it is
                c += run - 1;
            } else {
                exitCol[i] = c + 1;
            }
        }
    }
    std::vector<int> hops((n + 1) * (n + 1), 0);
    for (std::size_t i = 0; i <= n; ++i) {
        const bool known = i < n || cursorKnown_;
        const int fromRow = i < n ? stretches[i].row : row_;
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const Stretch& to = stretches[j];
            // Two rows away or more, the move and the colour change alone:
            // rewriting on the way seldom pays there, and weighing it is
            // most of an arrival's time.
            if (known && std::abs(to.row - fromRow) >= 2)
                hops[i * (n + 1) + j] = static_cast<int>(moveBytes(fromRow, exitCol[i], to.row, to.col, glyphFirst[j]) +
                                                         sgrBytes(screen.cell(to.row, to.col), after[i]));
            else
                hops[i * (n + 1) + j] = static_cast<int>(
                    arrival(screen, known, fromRow, exitCol[i], after[i], to.row, to.col, glyphFirst[j]).bytes);
        }
        if (i < n && screen.cursorVisible())
            hops[i * (n + 1) + n] = static_cast<int>(
                moveBytes(fromRow, exitCol[i], screen.cursorRow(), std::min(screen.cursorCol(), kCols), false));
    }
    return hops;
}

namespace {

// An order of n stretches and its estimated cost by `hops` (see hopBytes).
struct Tour {
    const std::vector<int>& hops;
    std::size_t n;
    std::vector<std::size_t>& order;
    std::size_t& budget;  // the steps the search may still take, each a place weighed for a run

    // Takes `steps` from the budget; false once it is spent.
    bool spend(std::size_t steps) {
        if (budget < steps) {
            budget = 0;
            return false;
        }
        budget -= steps;
        return true;
    }

    int hop(std::size_t from, std::size_t to) const { return hops[from * (n + 1) + to]; }
    std::size_t before(std::size_t q) const { return q == 0 ? n : order[q - 1]; }  // what comes before order[q]
    std::size_t at(std::size_t q) const { return q == order.size() ? n : order[q]; }  // order[q], or the end
    // Runs order[p .. p + length - 1] of one to `longest` moved before
    // order[q] where that costs less, as they are or turned round. True if
    // any moved.
    bool moveRuns(std::size_t longest) {
        const std::size_t m = order.size(), w = n + 1;
        // The way through: the cursor now, the order, the end; and each hop along it.
        std::vector<std::size_t> path(m + 2);
        std::vector<int> along(m + 1);
        const auto walk = [&] {
            path[0] = path[m + 1] = n;
            std::copy(order.begin(), order.end(), path.begin() + 1);
            for (std::size_t q = 0; q <= m; ++q) along[q] = hop(path[q], path[q + 1]);
        };
        walk();
        bool better = false;
        for (std::size_t length = 1; length <= longest; ++length)
            for (std::size_t p = 0; p + length <= m; ++p) {
                if (!spend(m + length)) return better;
                const std::size_t first = order[p], last = order[p + length - 1];
                int inside = 0, turned = 0;
                for (std::size_t k = p; k + 1 < p + length; ++k) {
                    inside += along[k + 1];
                    turned += hop(order[k + 1], order[k]);
                }
                // What taking the run out saves, and where putting it back adds least.
                int least = along[p] + along[p + length] - hop(path[p], path[p + length + 1]);
                std::size_t where = SIZE_MAX;
                bool turn = false;
                const int* fromLast = &hops[last * w];
                const int* fromFirst = &hops[first * w];
                for (std::size_t q = 0; q <= m; ++q) {
                    if (q == p) q = p + length + 1;  // not next to where the run is
                    if (q > m) break;
                    const std::size_t a = path[q], b = path[q + 1];
                    if (const int added = hops[a * w + first] + fromLast[b] - along[q]; added < least) {
                        least = added;
                        where = q;
                        turn = false;
                    }
                    if (length == 1) continue;
                    if (const int added = hops[a * w + last] + turned + fromFirst[b] - along[q] - inside; added < least) {
                        least = added;
                        where = q;
                        turn = true;
                    }
                }
                if (where == SIZE_MAX) continue;
                std::vector<std::size_t> run(order.begin() + static_cast<std::ptrdiff_t>(p),
                                             order.begin() + static_cast<std::ptrdiff_t>(p + length));
                if (turn) std::reverse(run.begin(), run.end());
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(where), run.begin(), run.end());
                const std::size_t from = where < p ? p + length : p;
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(from),
                            order.begin() + static_cast<std::ptrdiff_t>(from + length));
                walk();
                better = true;
            }
        return better;
    }

    // Runs order[p .. q] turned round where they are, where that costs less.
    bool turnRuns() {
        const std::size_t m = order.size();
        bool better = false;
        for (std::size_t p = 0; p + 1 < m; ++p) {
            if (!spend(m - p)) return better;
            int inside = 0, turned = 0;
            for (std::size_t q = p + 1; q < m; ++q) {
                inside += hop(order[q - 1], order[q]);
                turned += hop(order[q], order[q - 1]);
                const int now = hop(before(p), order[p]) + inside + hop(order[q], at(q + 1));
                const int then = hop(before(p), order[q]) + turned + hop(order[p], at(q + 1));
                if (then < now) {
                    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(p),
                                 order.begin() + static_cast<std::ptrdiff_t>(q + 1));
                    std::swap(inside, turned);
                    better = true;
                }
            }
        }
        return better;
    }

    void improve(std::size_t longest) {
        for (int pass = 0; pass < 8 && budget > 0; ++pass) {
            const bool moved = moveRuns(longest);
            if (!turnRuns() && !moved) break;
        }
    }
};

}  // namespace

// `order` improved by a local search over the order by `hops`: runs of one
// to `longest` stretches moved elsewhere (kept in their order or turned
// round), and runs of any length turned round where they are, until neither
// helps.
void Renderer::improveOrder(const std::vector<int>& hops, std::vector<std::size_t>& order, std::size_t longest,
                            std::size_t& budget) {
    Tour{hops, order.size(), order, budget}.improve(longest);
}

// Past this many stretches a frame is mostly new (a scene drawn on a cleared
// screen) and the estimate's cost outweighs what it could save.
constexpr std::size_t kImprovedUpTo = 120;
// The order search's steps (a place weighed for a run) a stretch: bounds the
// search in proportion to the damage. Twice as many send 0.15 % fewer bytes
// over the game in 40 % more time (docs/performance.md).
constexpr std::size_t kSearchSteps = 1000;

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
    std::vector<Stretch> stretches;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            if (shown_[static_cast<std::size_t>((r - 1) * kCols + (c - 1))] == appearance(screen.cell(r, c))) continue;
            if (!stretches.empty() && stretches.back().row == r && stretches.back().end == c - 1) ++stretches.back().end;
            else stretches.push_back({r, c, c});
        }
    // Reading order, nearest first, or those orders improved, whichever
    // comes out shortest.
    if (stretches.size() > 2) {
        Renderer nearest = *this;
        std::string other = body;
        std::vector<std::size_t> order = nearest.drawNearestFirst(screen, stretches, kNearestOf, other);
        if (stretches.size() <= kImprovedUpTo) {
            const std::vector<int> hops = hopBytes(screen, stretches);
            std::vector<std::size_t> reading(stretches.size());
            for (std::size_t i = 0; i < reading.size(); ++i) reading[i] = i;
            // Each improved with runs of up to 3 stretches moved, then of up
            // to 8, while the budget lasts: the estimate is not the drawing,
            // so each changed order is drawn.
            std::size_t budget = kSearchSteps * stretches.size();
            for (const std::size_t longest : {std::size_t{3}, std::size_t{8}})
                for (std::vector<std::size_t>* o : {&order, &reading}) {
                    const std::vector<std::size_t> was = *o;
                    improveOrder(hops, *o, longest, budget);
                    if (*o == was) continue;  // drawn already
                    Renderer improved = *this;
                    std::string third = body;
                    for (std::size_t i : *o) improved.draw(screen, stretches[i], third);
                    if (third.size() < other.size()) {
                        nearest = std::move(improved);
                        other = std::move(third);
                    }
                }
        }
        for (const Stretch& s : stretches) draw(screen, s, body);
        if (other.size() < body.size()) {
            *this = std::move(nearest);
            body = std::move(other);
        }
    } else {
        for (const Stretch& s : stretches) draw(screen, s, body);
    }
    // A shown cursor is hidden while it travels across a drawing that may
    // reach the terminal in pieces: a frame of up to 4 KiB written at once
    // comes to it in one read (a pseudo-terminal passes it whole, SSH in one
    // packet), and terminals paint once they have taken in what they read,
    // with the cursor where the frame leaves it.
    constexpr std::size_t kOneRead = 4096;
    bool inPlace = !moved_ && screen.cursorVisible() && row_ == screen.cursorRow() && col_ == screen.cursorCol();
    if (!body.empty() && !inPlace && (cursorVisible_ != 1 || !screen.cursorVisible() || body.size() > kOneRead))
        cursorShown(false, out);
    out += body;
    if (screen.cursorVisible()) {
        moveTo(screen.cursorRow(), screen.cursorCol(), screen, out);  // which may rewrite cells on the way
        cursorShown(true, out);
    } else {
        cursorShown(false, out);
    }
    stats_.cellsElided += kRows * kCols - (stats_.cellsWritten + stats_.cellsErased - written);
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

// The notice's text is UTF-8: its words are measured and cut in characters.
namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int characters(std::string_view utf8) {
    int n = 0;
    for (char c : utf8) n += continuationByte(c) ? 0 : 1;
    return n;
}

// The first `n` characters of a word.
std::string_view firstCharacters(std::string_view utf8, int n) {
    std::size_t i = 0;
    for (int seen = 0; i < utf8.size(); ++i) {
        if (!continuationByte(utf8[i]) && seen++ == n) break;
    }
    return utf8.substr(0, i);
}

}  // namespace

void Renderer::notice(std::string_view text, int width, std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    int col = 0;
    while (!text.empty()) {
        std::size_t sp = text.find(' ');
        std::string_view word = text.substr(0, sp);
        text = sp == std::string_view::npos ? std::string_view{} : text.substr(sp + 1);
        if (col > 0 && col + 1 + characters(word) > width) {
            out += "\r\n";
            col = 0;
        } else if (col > 0) {
            out += ' ';
            ++col;
        }
        if (width > 0 && characters(word) > width) word = firstCharacters(word, width);
        out += word;
        col += characters(word);
    }
    pen_ = Pen{-1, -1, false, true};
    cursorKnown_ = false;
    repaint_ = true;
}

}  // namespace vorskala
