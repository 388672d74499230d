/*
 * Edits one line of text in memory and repaints it on the screen. key() changes the text and the
 * cursor position, then redraw() writes the cells again, finding each one's row through rowOf().
 * Screen rows go stale when the screen scrolls, so they are kept together with a scroll count and
 * brought up to date before use. finish() comes last, once key() has returned done.
 */
#include "console/line_editor.h"

#include <algorithm>

namespace vorskala {

namespace {

bool isWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

LineEditor::LineEditor(Screen& screen)
    : screen_(screen), startCol_(screen.col()), rows_{screen.row()}, scrolls_(screen.scrollCount()) {}

bool LineEditor::typeChar(std::uint8_t ch) {
    // Overwriting adds no length, so it still works in a full line. At the end of the text there
    // is nothing to overwrite and both modes append.
    if (!insert_ && pos_ < text_.size()) {
        text_[pos_++] = static_cast<char>(ch);
        return true;
    }
    if (text_.size() >= kMaxLength) return false;
    text_.insert(pos_++, 1, static_cast<char>(ch));
    return true;
}

LineEditor::Result LineEditor::key(const KeyEvent& key) {
    // redraw() needs the old length to blank the cells that a shortened text leaves behind.
    const std::size_t oldLength = text_.size();
    const std::string before = text_;
    const std::size_t posBefore = pos_;
    bool ok = true;
    if (key.kind == KeyEvent::Kind::character) {
        std::uint8_t c = key.ch;
        if (c >= 32) {
            ok = typeChar(c);
        } else {
            switch (c) {
                case ctl::enter: return Result::done;
                case ctl::ctrlC: return Result::interrupt;
                case ctl::backspace:
                    // At the start of the line there is nothing to the left, so Backspace removes
                    // the first character instead.
                    if (pos_ > 0) text_.erase(--pos_, 1);
                    else if (!text_.empty()) text_.erase(0, 1);
                    break;
                case ctl::ctrlK: pos_ = 0; break;
                case ctl::ctrlN: pos_ = text_.size(); break;
                // Separators first, then the word: in "ab, cd" the cursor goes from 6 to 4, then
                // to 0.
                case ctl::ctrlB: {
                    while (pos_ > 0 && !isWordChar(text_[pos_ - 1])) --pos_;
                    while (pos_ > 0 && isWordChar(text_[pos_ - 1])) --pos_;
                    break;
                }
                // The opposite order, to land on the start of the next word: in "ab, cd" from 0 to
                // 4.
                case ctl::ctrlF: {
                    while (pos_ < text_.size() && isWordChar(text_[pos_])) ++pos_;
                    while (pos_ < text_.size() && !isWordChar(text_[pos_])) ++pos_;
                    break;
                }
                case ctl::ctrlE: text_.erase(pos_); break;
                case ctl::esc:
                case ctl::ctrlU:
                    text_.clear();
                    pos_ = 0;
                    break;
                case ctl::tab:
                    // Stops count from the start of the line, not from the screen's column. At
                    // least one blank is typed, so position 8 goes on to 16. If the line fills up
                    // on the way, the key is refused but the blanks already typed stay.
                    do {
                        ok = typeChar(' ');
                    } while (ok && pos_ % 8 != 0);
                    break;
                case ctl::ctrlR: insert_ = !insert_; break;
                default: ok = false; break;
            }
        }
    } else if (key.kind == KeyEvent::Kind::special) {
        switch (key.scan) {
            case scan::left:
                if (pos_ > 0) --pos_;
                break;
            case scan::right:
                if (pos_ < text_.size()) ++pos_;
                else ok = typeChar(' ');
                break;
            case scan::home: pos_ = 0; break;
            case scan::end: pos_ = text_.size(); break;
            case scan::del:
                if (pos_ < text_.size()) text_.erase(pos_, 1);
                break;
            case scan::ctrlLeft: return this->key(KeyEvent::character(ctl::ctrlB));
            case scan::ctrlRight: return this->key(KeyEvent::character(ctl::ctrlF));
            case scan::ctrlEnd: text_.erase(pos_); break;
            case scan::ins: insert_ = !insert_; break;
            case scan::ctrlBreak: return Result::interrupt;
            default: ok = false; break;
        }
    } else if (key.kind == KeyEvent::Kind::modifier) {
        return Result::editing;  // a lone modifier does nothing here
    } else {
        return Result::refused;  // a press without a PC code has no editing role
    }
    // A refused key that changed nothing costs no drawing, so a flood of them
    // past the 255th character stays cheap.
    if (ok || text_ != before || pos_ != posBefore) redraw(oldLength);
    return ok ? Result::editing : Result::refused;
}

void LineEditor::follow() {
    const std::uint64_t now = screen_.scrollCount();
    // Only opened pieces hold a real row. The new count must be noted afterwards, or the same
    // scrolls would be applied twice.
    for (std::size_t i = 0; i < pieces_; ++i) rows_[i] = Screen::rowAfterScrolls(rows_[i], now - scrolls_);
    scrolls_ = now;
}

int LineEditor::rowOf(std::size_t piece) {
    follow();
    while (pieces_ <= piece) {
        screen_.placeCursor(rows_[pieces_ - 1], kCols + 1);
        screen_.newline();
        // The line end may have scrolled the earlier rows, so they are moved before the new one is
        // noted. The new row already includes that scroll and must not be shifted by it again.
        follow();
        rows_[pieces_++] = screen_.row();
    }
    return rows_[piece];
}

void LineEditor::placeAtCell(std::size_t index) {
    // With 80 columns, startCol_ 80 and index 3 give 82: piece 1, column 3.
    const std::size_t linear = static_cast<std::size_t>(startCol_ - 1) + index;
    screen_.placeCursor(rowOf(linear / kCols), static_cast<int>(linear % kCols) + 1);
}

void LineEditor::placeAt(std::size_t index) {
    const std::size_t linear = static_cast<std::size_t>(startCol_ - 1) + index;
    // With startCol_ 81 the general path would open the next row before anything is typed.
    if (index == 0) {
        screen_.placeCursor(rowOf(0), startCol_);
    } else if (linear % kCols == 0 && index == text_.size()) {
        // Just past the last column of a row: the logical column 81.
        screen_.placeCursor(rowOf(linear / kCols - 1), kCols + 1);
    } else {
        placeAtCell(index);
    }
}

void LineEditor::redraw(std::size_t oldLength) {
    // Every cell goes where it stands now; only a piece the line reaches for
    // the first time takes a line end, so a redraw never scrolls again.
    const std::size_t shown = std::max(text_.size(), oldLength);
    for (std::size_t i = 0; i < shown; ++i) {
        placeAtCell(i);
        screen_.putChar(i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : ' ');
    }
    placeAt(pos_);
}

void LineEditor::finish() {
    // The cursor may stand inside the text; a line end from there could land on one of the line's
    // own rows.
    placeAt(text_.size());
    screen_.newline();
}

}  // namespace vorskala
