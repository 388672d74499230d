// A small terminal emulator for the renderer's tests: an 80x25 xterm-like
// screen that understands exactly the sequences the renderer may send and
// flags anything else, so a test can check what a player would see. Erasing
// paints the current background only where the terminal is made with
// background-colour erase; elsewhere it paints the default colour, as GNU
// screen does. Tab stops are every 8 columns; printing past the last column
// wraps to the next row (scrolling at the bottom, which tests count). A blank
// written or erased while blink is on is flagged: terminals that show blink
// as a bright background paint it as a grey patch. Made to keep tab cells, a
// TAB over blanks makes them one cell in the colours the TAB was sent in, as
// urxvt does so that a tab can be pasted.
//
// Made `asCurses`, it also takes what a curses library sends (the alternate
// screen, scroll regions, inserting and deleting characters and lines, erasing
// lines and the display, bold and default colours, character set switches) and
// shows bold as the bright foreground and the default colours as grey on
// black, as an 8-colour terminal with such defaults does, so the byte
// benchmark can check ncurses's frames too.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/screen.h"

namespace vorskala::test {

class MiniVt {
public:
    // A colour as the terminal shows it: -1 its default, 0-15 an entry of its
    // own palette (ANSI order: 1 red, 4 blue, 8-15 bright), or kRgb | 0xRRGGBB
    // an exact value (direct colour, or the 256-colour palette's fixed part).
    static constexpr int kRgb = 1 << 24;
    using Palette = std::array<int, 16>;  // what each PC colour should show as

    struct VtCell {
        char32_t cp = U'?';  // the start state is garbage: a repaint must cover it
        int fg = -1, bg = -1;
        bool blink = false;
        bool bold = false;
    };

    // SGR 30-37/90-97 and 40-47: the PC order mapped to ANSI's.
    static Palette terminalColours() { return {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}; }
    // The PC's own 16, as the browser edition paints them.
    static Palette exactColours() {
        constexpr int rgb[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff};
        Palette p{};
        for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = kRgb | rgb[i];
        return p;
    }
    // Entry n of xterm's 256-colour palette: 0-15 the terminal's own, then a
    // 6x6x6 cube and a ramp of 24 greys, whose values are fixed.
    static int paletteEntry(int n) {
        if (n < 16) return n;
        if (n >= 232) {
            const int g = 8 + 10 * (n - 232);
            return kRgb | g << 16 | g << 8 | g;
        }
        constexpr int level[6] = {0, 95, 135, 175, 215, 255};
        n -= 16;
        return kRgb | level[n / 36] << 16 | level[n / 6 % 6] << 8 | level[n % 6];
    }

    MiniVt() = default;
    explicit MiniVt(bool backgroundErase, bool asCurses = false)
        : backgroundErase_(backgroundErase), curses_(asCurses) {}

    void feed(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
    }

    // A TAB over blanks keeps them as a tab cell, drawn in the pen's colours.
    void keepTabCells() { tabCells_ = true; }
    const VtCell& at(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)]; }
    int cursorRow() const { return row_ + 1; }
    int cursorCol() const { return col_ + 1; }
    bool cursorVisible() const { return cursorVisible_; }
    bool blinking() const { return pen_.blink; }  // what a glyph written now would do
    int scrolls() const { return scrolls_; }
    int bells() const { return bells_; }
    // The first sequence or byte the emulator did not expect ("" if none).
    const std::string& unexpected() const { return unexpected_; }

    // Where the terminal differs from what the model asks for ("" if nowhere).
    // The colours are what `palette` says each PC colour shows as.
    std::string differenceFrom(const Screen& s, const Palette& palette = terminalColours()) const {
        std::string first;
        differences(s, palette, &first);
        return first;
    }
    // How many cells differ from the model; the first in `first`.
    int differences(const Screen& s, const Palette& palette = terminalColours(), std::string* first = nullptr) const {
        int n = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const Cell& want = s.cell(r, c);
                const VtCell have = shown(at(r, c));
                bool blank = want.ch == ' ' || want.ch == 0 || want.ch == 0xFF;
                char32_t cp = blank ? U' ' : kCp437ToUnicode[want.ch];
                const int fg = palette[want.attr.fg & 15u], bg = palette[want.attr.bg & 7u];
                // A blank shows no foreground, and must not blink.
                bool same = have.cp == cp && have.bg == bg &&
                            (blank ? !have.blink : have.fg == fg && have.blink == want.attr.blink);
                if (same) continue;
                if (n++ == 0 && first)
                    *first = "row " + std::to_string(r) + " col " + std::to_string(c) + ": shows U+" +
                             std::to_string(static_cast<unsigned>(have.cp)) + " fg " + std::to_string(have.fg) +
                             " bg " + std::to_string(have.bg) + (have.blink ? " blink" : "");
            }
        return n;
    }

private:
    // A cell as it shows: under curses bold brightens the foreground and the
    // default colours are grey on black.
    VtCell shown(VtCell c) const {
        if (!curses_) return c;
        if (c.fg < 0) c.fg = 7;
        if (c.bg < 0) c.bg = 0;
        if (c.bold && c.fg < 8) c.fg += 8;
        return c;
    }

    void byte(unsigned char b) {
        if (state_ == 3) {  // the character set of ESC ( or ESC ): drawing is in UTF-8 anyway
            state_ = 0;
            return;
        }
        if (state_ == 1) {  // after Esc
            state_ = b == '[' ? 2 : 0;
            params_.clear();
            if (b == 'M') {  // reverse index; the renderer never asks for it on the top row
                if (row_ == top_ && curses_) scrollRegion(-1);
                else if (row_ == 0) unexpected("RI on the top row");
                else --row_;
                pending_ = false;
            } else if (curses_ && (b == '(' || b == ')')) {
                state_ = 3;
            } else if (curses_ && b == '7') {
                savedRow_ = row_;
                savedCol_ = col_;
            } else if (curses_ && b == '8') {
                row_ = savedRow_;
                col_ = savedCol_;
                pending_ = false;
            } else if (curses_ && (b == '=' || b == '>')) {
            } else if (b != '[') {
                unexpected("ESC " + std::string(1, static_cast<char>(b)));
            }
            return;
        }
        if (state_ == 2) {
            if (b >= 0x20 && b <= 0x3F) {
                params_ += static_cast<char>(b);
                return;
            }
            state_ = 0;
            csi(static_cast<char>(b));
            return;
        }
        if (need_ > 0) {
            cp_ = (cp_ << 6) | (b & 0x3F);
            if (--need_ == 0) print(cp_);
            return;
        }
        switch (b) {
            case 0x1b: state_ = 1; return;
            case '\r': col_ = 0; pending_ = false; return;
            case '\n': lineFeed(); return;
            case '\b': if (col_ > 0 && !pending_) --col_; pending_ = false; return;
            case '\t':
            {
                if (pending_) return unexpected("tab at the pending wrap");
                const int stop = col_ / 8 * 8 + 8 > kCols - 1 ? kCols - 1 : col_ / 8 * 8 + 8;
                VtCell* from = &cells_[static_cast<std::size_t>(row_ * kCols + col_)];
                if (tabCells_ && std::all_of(from, from + (stop - col_), [](const VtCell& c) { return c.cp == U' '; }))
                    std::fill(from, from + (stop - col_), VtCell{U' ', pen_.fg, pen_.bg, pen_.blink, pen_.bold});
                col_ = stop;
                return;
            }
            case '\a': ++bells_; return;
            case 0x0e: case 0x0f: if (curses_) return; break;  // shift out and in
            default: break;
        }
        if (b < 0x20) return unexpected("control " + std::to_string(b));
        if (b < 0x80) return print(b);
        if ((b & 0xE0) == 0xC0) { cp_ = b & 0x1F; need_ = 1; }
        else if ((b & 0xF0) == 0xE0) { cp_ = b & 0x0F; need_ = 2; }
        else { cp_ = b & 0x07; need_ = 3; }
    }

    int param(std::size_t i, int otherwise) const {
        std::size_t start = 0;
        for (std::size_t k = 0; k < i; ++k) {
            start = params_.find(';', start);
            if (start == std::string::npos) return otherwise;
            ++start;
        }
        std::size_t end = params_.find(';', start);
        std::string p = params_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return p.empty() ? otherwise : std::stoi(p);
    }

    void csi(char final) {
        if (!params_.empty() && (params_[0] == '?' || params_[0] == '>' || params_[0] == '<')) {
            if (params_ == "?25" && final == 'h') cursorVisible_ = true;
            else if (params_ == "?25" && final == 'l') cursorVisible_ = false;
            else if (curses_ && params_ == "?1049" && final == 'h') {
                for (auto& c : cells_) c = VtCell{U' ', -1, -1, false, false};
            } else if (curses_) {
            } else if (params_.rfind("?1036", 0) != 0 && final != 'u') unexpected("CSI " + params_ + final);
            return;
        }
        if (curses_ && cursesCsi(final)) return;
        switch (final) {
            case 'H': row_ = param(0, 1) - 1; col_ = param(1, 1) - 1; pending_ = false; clampCursor(); return;
            case 'C': col_ += param(0, 1); pending_ = false; clampCursor(); return;
            case 'D': col_ -= param(0, 1); pending_ = false; clampCursor(); return;
            case 'G': col_ = param(0, 1) - 1; pending_ = false; clampCursor(); return;
            case 'A': row_ -= param(0, 1); pending_ = false; clampCursor(); return;
            case 'B': row_ += param(0, 1); pending_ = false; clampCursor(); return;
            case 'd': row_ = param(0, 1) - 1; pending_ = false; clampCursor(); return;
            case 'J':
                if (param(0, 0) != 2) return unexpected("CSI " + params_ + "J");
                if (pen_.blink && !curses_) unexpected("an erase while blink is on");
                for (auto& c : cells_) c = VtCell{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false, false};
                return;
            case 'X': {  // erase characters; the cursor stays
                if (pending_) return unexpected("CSI X at the pending wrap");
                if (pen_.blink && !curses_) unexpected("an erase while blink is on");
                const int n = param(0, 1);
                for (int c = col_; c < col_ + n && c < kCols; ++c)
                    cells_[static_cast<std::size_t>(row_ * kCols + c)] =
                        VtCell{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false, false};
                return;
            }
            case 'm': sgr(); return;
            default: unexpected("CSI " + params_ + final);
        }
    }

    // What only curses sends; false for what the renderer may send too.
    bool cursesCsi(char final) {
        const int n = param(0, 1);
        auto blank = [this] { return VtCell{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false, false}; };
        auto cell = [this](int r, int c) -> VtCell& { return cells_[static_cast<std::size_t>(r * kCols + c)]; };
        switch (final) {
            case 'h': case 'l':
                if (param(0, 0) == 4) insert_ = final == 'h';
                return true;
            case 'r':
                top_ = param(0, 1) - 1;
                bottom_ = param(1, kRows) - 1;
                row_ = col_ = 0;
                pending_ = false;
                return true;
            case '@':  // insert blanks, the rest of the row moves right
                for (int c = kCols - 1; c >= col_; --c) cell(row_, c) = c - n >= col_ ? cell(row_, c - n) : blank();
                return true;
            case 'P':  // delete characters, the rest moves left
                for (int c = col_; c < kCols; ++c) cell(row_, c) = c + n < kCols ? cell(row_, c + n) : blank();
                return true;
            case 'L': case 'M': {  // insert or delete lines within the region
                if (row_ < top_ || row_ > bottom_) return true;
                const int saveTop = top_;
                top_ = row_;
                scrollRegion(final == 'M' ? n : -n);
                top_ = saveTop;
                return true;
            }
            case 'S': scrollRegion(n); return true;
            case 'T': scrollRegion(-n); return true;
            case 'K': {
                const int mode = param(0, 0), from = mode == 0 ? col_ : 0, to = mode == 1 ? col_ : kCols - 1;
                for (int c = from; c <= to; ++c) cell(row_, c) = blank();
                return true;
            }
            case 'J': {
                const int mode = param(0, 0);
                const int from = mode == 0 ? row_ * kCols + col_ : 0;
                const int to = mode == 1 ? row_ * kCols + col_ : kRows * kCols - 1;
                for (int i = from; i <= to; ++i) cells_[static_cast<std::size_t>(i)] = blank();
                return true;
            }
            case 't': return true;  // window operations
            default: return false;
        }
    }

    // The region's rows up by `n` (down for a negative `n`), blank rows coming in.
    void scrollRegion(int n) {
        ++scrolls_;
        const VtCell blank{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false, false};
        for (int k = 0; k < (n < 0 ? -n : n); ++k) {
            if (n > 0) {
                for (int r = top_; r < bottom_; ++r)
                    for (int c = 0; c < kCols; ++c)
                        cells_[static_cast<std::size_t>(r * kCols + c)] = cells_[static_cast<std::size_t>((r + 1) * kCols + c)];
                for (int c = 0; c < kCols; ++c) cells_[static_cast<std::size_t>(bottom_ * kCols + c)] = blank;
            } else {
                for (int r = bottom_; r > top_; --r)
                    for (int c = 0; c < kCols; ++c)
                        cells_[static_cast<std::size_t>(r * kCols + c)] = cells_[static_cast<std::size_t>((r - 1) * kCols + c)];
                for (int c = 0; c < kCols; ++c) cells_[static_cast<std::size_t>(top_ * kCols + c)] = blank;
            }
        }
    }

    void sgr() {
        for (std::size_t i = 0;; ++i) {
            int p = param(i, i == 0 ? 0 : -1);
            if (p < 0) return;
            if (p == 0) pen_ = VtCell{U' ', -1, -1, false, false};
            else if (p == 5) pen_.blink = true;
            else if (curses_ && p == 1) pen_.bold = true;
            else if (curses_ && p == 22) pen_.bold = false;
            else if (curses_ && p == 39) pen_.fg = -1;
            else if (curses_ && p == 49) pen_.bg = -1;
            else if (p == 25) pen_.blink = false;
            else if (p >= 30 && p <= 37) pen_.fg = p - 30;
            else if (p >= 90 && p <= 97) pen_.fg = p - 90 + 8;
            else if (p >= 40 && p <= 47) pen_.bg = p - 40;
            else if (p == 38 || p == 48) {
                int& to = p == 38 ? pen_.fg : pen_.bg;
                const int kind = param(++i, -1);
                if (kind == 5) {
                    const int n = param(++i, -1);
                    if (n < 0 || n > 255) return unexpected("SGR " + params_);
                    to = paletteEntry(n);
                } else if (kind == 2) {
                    const int r = param(i + 1, -1), g = param(i + 2, -1), b = param(i + 3, -1);
                    i += 3;
                    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return unexpected("SGR " + params_);
                    to = kRgb | r << 16 | g << 8 | b;
                } else {
                    return unexpected("SGR " + params_);
                }
            } else {
                unexpected("SGR " + std::to_string(p));
            }
        }
    }

    void clampCursor() {
        if (row_ < 0 || row_ >= kRows || col_ < 0 || col_ >= kCols) unexpected("cursor outside the screen");
        row_ = row_ < 0 ? 0 : row_ >= kRows ? kRows - 1 : row_;
        col_ = col_ < 0 ? 0 : col_ >= kCols ? kCols - 1 : col_;
    }

    void lineFeed() {
        pending_ = false;
        if (curses_ && row_ == bottom_) return scrollRegion(1);
        if (row_ < kRows - 1) {
            ++row_;
            return;
        }
        ++scrolls_;
        for (int i = 0; i < (kRows - 1) * kCols; ++i) cells_[static_cast<std::size_t>(i)] = cells_[static_cast<std::size_t>(i + kCols)];
        for (int i = (kRows - 1) * kCols; i < kRows * kCols; ++i) cells_[static_cast<std::size_t>(i)] = VtCell{U' ', pen_.fg, pen_.bg, false, false};
    }

    void print(char32_t cp) {
        if (cp == U' ' && pen_.blink && !curses_) unexpected("a blank written while blink is on");
        if (pending_) {
            col_ = 0;
            lineFeed();
        }
        if (insert_)
            for (int c = kCols - 1; c > col_; --c)
                cells_[static_cast<std::size_t>(row_ * kCols + c)] = cells_[static_cast<std::size_t>(row_ * kCols + c - 1)];
        VtCell& c = cells_[static_cast<std::size_t>(row_ * kCols + col_)];
        c = pen_;
        c.cp = cp;
        if (col_ == kCols - 1) pending_ = true;
        else ++col_;
    }

    void unexpected(const std::string& what) {
        if (unexpected_.empty()) unexpected_ = what;
    }

    bool backgroundErase_ = false;
    bool curses_ = false;
    bool tabCells_ = false;
    bool insert_ = false;
    int top_ = 0, bottom_ = kRows - 1;  // the scroll region
    int savedRow_ = 0, savedCol_ = 0;
    std::array<VtCell, kRows * kCols> cells_{};
    VtCell pen_{U' ', -1, -1, false, false};
    int row_ = 0, col_ = 0;
    bool pending_ = false;
    bool cursorVisible_ = true;
    int state_ = 0;
    std::string params_;
    char32_t cp_ = 0;
    int need_ = 0;
    int scrolls_ = 0;
    int bells_ = 0;
    std::string unexpected_;
};

}  // namespace vorskala::test
