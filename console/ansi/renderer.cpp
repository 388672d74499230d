#include "console/ansi/renderer.h"

#include <algorithm>
#include <cstdint>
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

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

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
void Renderer::addColour(std::string& params, bool foreground, int colour) const {
    if (!params.empty()) params += ';';
    switch (traits_.colours) {
        case ColourMode::terminal:
            appendNumber(params, (foreground ? (colour < 8 ? 30 : 90) : 40) + kAnsi[static_cast<std::size_t>(colour & 7)]);
            return;
        case ColourMode::palette256:
            params += foreground ? "38;5;" : "48;5;";
            appendNumber(params, kPalette256[static_cast<std::size_t>(colour & 15)]);
            return;
        case ColourMode::direct: {
            const std::uint32_t rgb = kPcRgb[static_cast<std::size_t>(colour & 15)];
            params += foreground ? "38;2;" : "48;2;";
            appendNumber(params, static_cast<int>(rgb >> 16));
            params += ';';
            appendNumber(params, static_cast<int>(rgb >> 8 & 0xFF));
            params += ';';
            appendNumber(params, static_cast<int>(rgb & 0xFF));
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

// A blank takes any pen with its background but not blink: terminals that
// show blink as a bright background would paint it as a grey patch.
bool Renderer::fits(const Pen& pen, const Cell& cell) {
    if (!pen.known || pen.bg != cell.attr.bg) return false;
    return isBlank(cell.ch) ? !pen.blink : pen.fg == cell.attr.fg && pen.blink == cell.attr.blink;
}

bool Renderer::penFits(const Cell& cell) const { return fits(pen_, cell); }

// The bytes of the SGR that makes `pen` fit `cell`.
std::size_t Renderer::sgrBytes(const Cell& cell, Pen pen) const { return fits(pen, cell) ? 0 : sgr(cell, pen).size(); }

// The SGR that makes `pen` fit `cell` ("" if it does), and `pen` as it leaves it.
std::string Renderer::sgr(const Cell& cell, Pen& pen) const {
    const Attr& a = cell.attr;
    const bool blank = isBlank(cell.ch);
    if (fits(pen, cell)) return "";
    std::string params;
    auto add = [&params](int code) {
        if (!params.empty()) params += ';';
        appendNumber(params, code);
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
    return "\x1b[" + params + 'm';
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
    auto step = [](int n) {  // n > 0 forward, n < 0 back
        if (n > 0) return relativeAs<T>(n, 'C');
        return -n <= 3 ? repeated<T>(-n, "\b") : relativeAs<T>(-n, 'D');
    };
    T best = step(to - from);
    auto consider = [&best](T s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    consider(columnAs<T>(T{}, to));
    if (traits_.tabs) {
        T tabs{};
        for (int stop = from; stop < 73 && tabs.size() < best.size();) {
            stop = (stop - 1) / 8 * 8 + 9;
            tabs += text<T>("\t");
            consider(tabs + (stop == to ? T{} : step(to - stop)));
            if (stop >= to) break;
        }
    }
    return best;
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

std::size_t Renderer::moveBytes(int fromRow, int fromCol, int row, int col, bool glyphNext) const {
    return move<Length>(fromRow, fromCol, row, col, glyphNext).size();
}

// The same from (fromRow, fromCol), as a string or as its Length.
template <class T>
T Renderer::move(int fromRow, int fromCol, int row, int col, bool glyphNext) const {
    if (fromRow == row && fromCol == col) return T{};
    T best = cupAs<T>(row, col);
    // Column 81 is the pending wrap of an 80-column terminal or the 81st
    // column of a wider one: only a carriage return or an absolute column is
    // sure from there, or the wrap itself where the window is 80 wide.
    const bool colKnown = fromCol <= kCols;
    if (!colKnown && glyphNext && traits_.wraps && windowWidth_ == kCols && row == fromRow + 1 && col == 1 && fromRow < kRows)
        return T{};
    auto consider = [&best](T s) {
        if (s.size() < best.size()) best = std::move(s);
    };
    // Down by LF (the terminal never scrolls: the target is on the screen),
    // CUD or the row; up by RI, CUU or the row. All keep the column.
    T verticals[3]{};
    const int d = row - fromRow;
    if (d > 0) {
        if (d <= 4) verticals[0] = repeated<T>(d, "\n");
        verticals[1] = relativeAs<T>(d, 'B');
    } else if (d < 0) {
        if (-d <= 2) verticals[0] = repeated<T>(-d, "\x1bM");
        verticals[1] = relativeAs<T>(-d, 'A');
    }
    if (d != 0) verticals[2] = text<T>("\x1b[") + number<T>(row) + text<T>("d");
    for (const T& v : verticals) {
        if (d != 0 && v.empty()) continue;
        if (colKnown) consider(v + across<T>(fromCol, col));
        consider(text<T>("\r") + v + across<T>(1, col));
        if (col > 1) consider(columnAs<T>(v, col));
        if (d == 0) break;
    }
    return best;
}

// The bytes of rewriting the cells of `row` from column `from` up to `col`
// with the pen as it is, or more than `limit` if that is not possible or
// costs more.
std::size_t Renderer::rewriteBytes(const Screen& screen, int row, int from, int col, std::size_t limit) const {
    std::size_t bytes = 0;
    for (int c = from; c < col; ++c) {
        const Cell& cell = screen.cell(row, c);
        bytes += glyphBytes(cell);
        if (!penFits(cell) || bytes > limit) return limit + 1;
    }
    return bytes;
}

// The same from the cursor.
std::size_t Renderer::rewriteBytes(const Screen& screen, int row, int col, std::size_t limit) const {
    if (!cursorKnown_ || row_ != row || col_ > kCols || col <= col_) return limit + 1;
    return rewriteBytes(screen, row, col_, col, limit);
}

void Renderer::moveTo(int row, int col, const Screen& screen, std::string& out, bool glyphNext) {
    if (cursorKnown_ && row_ == row && col_ == col) return;
    std::string best = moveString(row, col, glyphNext);
    // Rewriting the cells in between can beat any move: from where the cursor
    // is, or from the row's start or a tab stop reached by a short move.
    std::size_t least = best.size();
    int from = 0;
    if (rewriteBytes(screen, row, col, least) <= least) {
        least = rewriteBytes(screen, row, col, least);
        from = col_;
    }
    for (int landing = 1; landing < col && least > 1; landing += 8) {
        if (landing > 1 && (!traits_.tabs || landing > 73)) break;
        if (cursorKnown_ && row_ == row && landing <= col_ && col_ <= kCols) continue;  // rewriting from the cursor covers it
        const std::size_t move = cursorKnown_ ? moveBytes(row_, col_, row, landing, true) : cup(row, landing).size();
        if (move >= least) continue;
        const std::size_t rewrite = rewriteBytes(screen, row, landing, col, least - move);
        if (move + rewrite < least) {
            least = move + rewrite;
            from = landing;
        }
    }
    if (from > 0) {
        if (!cursorKnown_ || row_ != row || col_ != from) {
            out += moveString(row, from, true);
            moved_ = true;
            row_ = row;
            col_ = from;
            cursorKnown_ = true;
        }
        for (int c = from; c < col; ++c) {
            put(screen.cell(row, c), out);
            shown_[static_cast<std::size_t>((row - 1) * kCols + (c - 1))] = appearance(screen.cell(row, c));
        }
        return;
    }
    out += best;
    moved_ = true;
    row_ = row;
    col_ = col;
    cursorKnown_ = true;
}

// The first cell of `s` that still looks different (erasing may have made
// the others), or 0.
int Renderer::firstToDraw(const Screen& screen, const Stretch& s) const {
    for (int c = s.col; c <= s.end; ++c)
        if (shown_[static_cast<std::size_t>((s.row - 1) * kCols + (c - 1))] != appearance(screen.cell(s.row, c)))
            return c;
    return 0;
}

// What reaching `s` from here costs: the move and the colour change.
std::size_t Renderer::approachBytes(const Screen& screen, const Stretch& s) const {
    const int c = firstToDraw(screen, s);
    if (c == 0) return 0;
    const bool erase = blankRun(screen, s.row, c) > 0;
    std::size_t bytes = cursorKnown_ ? moveBytes(row_, col_, s.row, c, !erase) : cup(s.row, c).size();
    bytes = std::min(bytes, rewriteBytes(screen, s.row, c, bytes));
    Pen pen = pen_;
    return bytes + sgrBytes(screen.cell(s.row, c), pen);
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

// The stretches drawn each time the one cheapest to reach from where the
// last one ended (a box's edges go down their columns by LF and BS). Returns
// the order they were drawn in.
std::vector<std::size_t> Renderer::drawNearestFirst(const Screen& screen, const std::vector<Stretch>& stretches,
                                                    std::string& out) {
    std::vector<std::size_t> left(stretches.size()), order;
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    while (!left.empty()) {
        std::size_t pick = 0, least = SIZE_MAX;
        for (std::size_t i = 0; i < left.size() && least > 0; ++i) {
            const std::size_t bytes = approachBytes(screen, stretches[left[i]]);
            if (bytes < least) {
                least = bytes;
                pick = i;
            }
        }
        draw(screen, stretches[left[pick]], out);
        order.push_back(left[pick]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return order;
}

// `order` improved by moving single stretches to where they cost least to
// reach and leave, by an estimate of the moves and colour changes between
// stretches (erasing not counted).
void Renderer::improveOrder(const Screen& screen, const std::vector<Stretch>& stretches,
                            std::vector<std::size_t>& order) const {
    const std::size_t n = stretches.size(), start = n;
    // The pen each stretch leaves behind, and the bytes from the end of each
    // (and from the cursor now, `start`) to the beginning of each.
    std::vector<Pen> after(n + 1, pen_);
    for (std::size_t i = 0; i < n; ++i) {
        Pen pen{};
        for (int c = stretches[i].col; c <= stretches[i].end; ++c) sgr(screen.cell(stretches[i].row, c), pen);
        after[i] = pen;
    }
    std::vector<int> cost((n + 1) * n);
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const Stretch& to = stretches[j];
            int fromRow = row_, fromCol = col_;
            if (i < n) {
                fromRow = stretches[i].row;
                fromCol = stretches[i].end + 1;
            }
            std::size_t bytes = i == start && !cursorKnown_ ? cup(to.row, to.col).size()
                                                            : moveBytes(fromRow, fromCol, to.row, to.col, true);
            if (fromRow == to.row && fromCol < to.col && (i < n || cursorKnown_)) {
                Pen pen = after[i];
                std::size_t rewrite = 0;
                for (int c = fromCol; c < to.col && rewrite <= bytes; ++c) {
                    const Cell& cell = screen.cell(to.row, c);
                    rewrite += fits(pen, cell) ? glyphBytes(cell) : bytes + 1;
                }
                bytes = std::min(bytes, rewrite);
            }
            Pen pen = after[i];
            cost[i * n + j] = static_cast<int>(bytes + sgrBytes(screen.cell(to.row, to.col), pen));
        }
    // Where the cursor is shown afterwards is the last move.
    std::vector<int> toCursor(n + 1, 0);
    if (screen.cursorVisible())
        for (std::size_t i = 0; i < n; ++i)
            toCursor[i] = static_cast<int>(
                moveBytes(stretches[i].row, stretches[i].end + 1, screen.cursorRow(), std::min(screen.cursorCol(), kCols), false));
    auto hop = [&](std::size_t from, std::size_t to) { return to == n ? toCursor[from] : cost[from * n + to]; };
    for (int pass = 0; pass < 4; ++pass) {
        bool better = false;
        for (std::size_t length = 1; length <= 3; ++length)
            for (std::size_t p = 0; p + length <= order.size(); ++p) {
                // The stretches order[p .. p + length - 1], kept in their order.
                const std::size_t first = order[p], last = order[p + length - 1];
                const std::size_t prev = p == 0 ? start : order[p - 1];
                const std::size_t next = p + length == order.size() ? n : order[p + length];
                const int saved = hop(prev, first) + hop(last, next) - hop(prev, next);
                // Where else they cost least: before order[q] (q past the
                // end: after the last).
                int bestAdded = saved;
                std::size_t bestAt = SIZE_MAX;
                for (std::size_t q = 0; q <= order.size(); ++q) {
                    if (q >= p && q <= p + length) continue;
                    const std::size_t a = q == 0 ? start : order[q - 1], b = q == order.size() ? n : order[q];
                    const int added = hop(a, first) + hop(last, b) - hop(a, b);
                    if (added < bestAdded) {
                        bestAdded = added;
                        bestAt = q;
                    }
                }
                if (bestAt == SIZE_MAX) continue;
                std::vector<std::size_t> moved(order.begin() + static_cast<std::ptrdiff_t>(p),
                                               order.begin() + static_cast<std::ptrdiff_t>(p + length));
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(bestAt), moved.begin(), moved.end());
                const std::size_t from = bestAt < p ? p + length : p;
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(from),
                            order.begin() + static_cast<std::ptrdiff_t>(from + length));
                better = true;
            }
        if (!better) break;
    }
}

// Past this many stretches a frame is mostly new (a scene drawn on a cleared
// screen) and the estimate's cost outweighs what it could save.
constexpr std::size_t kImprovedUpTo = 120;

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
    // Reading order, nearest first, or that order improved, whichever comes
    // out shortest.
    if (stretches.size() > 2) {
        Renderer nearest = *this;
        std::string other = body;
        std::vector<std::size_t> order = nearest.drawNearestFirst(screen, stretches, other);
        if (stretches.size() <= kImprovedUpTo) {
            std::vector<std::size_t> reading(stretches.size());
            for (std::size_t i = 0; i < reading.size(); ++i) reading[i] = i;
            for (std::vector<std::size_t>* o : {&order, &reading}) {
                improveOrder(screen, stretches, *o);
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
    stats_.cellsElided += kRows * kCols - (stats_.cellsWritten + stats_.cellsErased - written);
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
