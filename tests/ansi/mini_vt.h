// A small terminal emulator for the renderer's tests: an 80x25 xterm-like
// screen that understands exactly the sequences the renderer may send and
// flags anything else, so a test can check what a player would see. Erasing
// paints the current background only where the terminal is made with
// background-colour erase; elsewhere it paints the default colour, as GNU
// screen does.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/screen.h"

namespace vorskala::test {

class MiniVt {
public:
    struct VtCell {
        char32_t cp = U'?';  // the start state is garbage: a repaint must cover it
        int fg = -1, bg = -1;
        bool blink = false;
    };

    MiniVt() = default;
    explicit MiniVt(bool backgroundErase) : backgroundErase_(backgroundErase) {}

    void feed(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
    }

    const VtCell& at(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)]; }
    int cursorRow() const { return row_ + 1; }
    int cursorCol() const { return col_ + 1; }
    bool cursorVisible() const { return cursorVisible_; }
    int scrolls() const { return scrolls_; }
    int bells() const { return bells_; }
    // The first sequence or byte the emulator did not expect ("" if none).
    const std::string& unexpected() const { return unexpected_; }

    // Where the terminal differs from what the model asks for ("" if nowhere).
    std::string differenceFrom(const Screen& s) const {
        static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const Cell& want = s.cell(r, c);
                const VtCell& have = at(r, c);
                bool blank = want.ch == ' ' || want.ch == 0 || want.ch == 0xFF;
                char32_t cp = blank ? U' ' : kCp437ToUnicode[want.ch];
                int fg = want.attr.fg < 8 ? 30 + kAnsi[want.attr.fg] : 90 + kAnsi[want.attr.fg - 8];
                bool same = have.cp == cp && have.bg == 40 + kAnsi[want.attr.bg & 7] &&
                            (blank || (have.fg == fg && have.blink == want.attr.blink));
                if (!same)
                    return "row " + std::to_string(r) + " col " + std::to_string(c) + ": shows U+" +
                           std::to_string(static_cast<unsigned>(have.cp)) + " fg " + std::to_string(have.fg) +
                           " bg " + std::to_string(have.bg) + (have.blink ? " blink" : "");
            }
        return "";
    }

private:
    void byte(unsigned char b) {
        if (state_ == 1) {  // after Esc
            state_ = b == '[' ? 2 : 0;
            params_.clear();
            if (b != '[') unexpected("ESC " + std::string(1, static_cast<char>(b)));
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
            case '\a': ++bells_; return;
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
            else if (params_.rfind("?1036", 0) != 0 && final != 'u') unexpected("CSI " + params_ + final);
            return;
        }
        switch (final) {
            case 'H': row_ = param(0, 1) - 1; col_ = param(1, 1) - 1; pending_ = false; clampCursor(); return;
            case 'C': col_ += param(0, 1); pending_ = false; clampCursor(); return;
            case 'D': col_ -= param(0, 1); pending_ = false; clampCursor(); return;
            case 'G': col_ = param(0, 1) - 1; pending_ = false; clampCursor(); return;
            case 'J':
                if (param(0, 0) != 2) return unexpected("CSI " + params_ + "J");
                for (auto& c : cells_) c = VtCell{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false};
                return;
            case 'X': {  // erase characters; the cursor stays
                if (pending_) return unexpected("CSI X at the pending wrap");
                const int n = param(0, 1);
                for (int c = col_; c < col_ + n && c < kCols; ++c)
                    cells_[static_cast<std::size_t>(row_ * kCols + c)] =
                        VtCell{U' ', pen_.fg, backgroundErase_ ? pen_.bg : -1, false};
                return;
            }
            case 'm': sgr(); return;
            default: unexpected("CSI " + params_ + final);
        }
    }

    void sgr() {
        for (std::size_t i = 0;; ++i) {
            int p = param(i, i == 0 ? 0 : -1);
            if (p < 0) return;
            if (p == 0) pen_ = VtCell{U' ', -1, -1, false};
            else if (p == 5) pen_.blink = true;
            else if (p == 25) pen_.blink = false;
            else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) pen_.fg = p;
            else if (p >= 40 && p <= 47) pen_.bg = p;
            else unexpected("SGR " + std::to_string(p));
        }
    }

    void clampCursor() {
        if (row_ < 0 || row_ >= kRows || col_ < 0 || col_ >= kCols) unexpected("cursor outside the screen");
        row_ = row_ < 0 ? 0 : row_ >= kRows ? kRows - 1 : row_;
        col_ = col_ < 0 ? 0 : col_ >= kCols ? kCols - 1 : col_;
    }

    void lineFeed() {
        pending_ = false;
        if (row_ < kRows - 1) {
            ++row_;
            return;
        }
        ++scrolls_;
        for (int i = 0; i < (kRows - 1) * kCols; ++i) cells_[static_cast<std::size_t>(i)] = cells_[static_cast<std::size_t>(i + kCols)];
        for (int i = (kRows - 1) * kCols; i < kRows * kCols; ++i) cells_[static_cast<std::size_t>(i)] = VtCell{U' ', pen_.fg, pen_.bg, false};
    }

    void print(char32_t cp) {
        if (pending_) {
            col_ = 0;
            lineFeed();
        }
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
    std::array<VtCell, kRows * kCols> cells_{};
    VtCell pen_{U' ', -1, -1, false};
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
