// The one-line editor behind readLine and readNumber: up to 255 characters,
// overwrite or insert, echoed on the screen where the cursor stood.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/screen.h"

namespace vorskala {

class LineEditor {
public:
    static constexpr std::size_t kMaxLength = 255;

    enum class Result {
        editing,    // the key was applied
        refused,    // the key was ignored: beep
        done,       // Enter
        interrupt,  // Ctrl+C / Ctrl+Break: the program ends
    };

    // Starts an empty line at the screen's cursor.
    explicit LineEditor(Screen& screen);

    Result key(const KeyEvent& key);
    const std::string& text() const { return text_; }
    std::size_t cursor() const { return pos_; }
    bool insertMode() const { return insert_; }
    // After Enter: the cursor goes to the start of the row below the line.
    void finish();

private:
    // The line's screen rows ("pieces"): the start row, then one row per wrap.
    // A line starting at column 80 with 255 characters spans five.
    static constexpr std::size_t kMaxPieces = (kCols + kMaxLength - 1) / kCols + 1;
    static_assert(kMaxPieces <= kViewportRows, "a line never scrolls its own start away");

    bool typeChar(std::uint8_t ch);
    void redraw(std::size_t oldLength);
    // The cursor to line position `index`, where it shows between keys.
    void placeAt(std::size_t index);
    // The cursor onto the cell of the character at `index`.
    void placeAtCell(std::size_t index);
    // The row the line's piece `piece` stands on now. A piece the line reaches
    // for the first time is opened by a line end after the last one, which
    // scrolls as printing does.
    int rowOf(std::size_t piece);
    // Moves the noted rows with the scrolls since they were noted.
    void follow();

    Screen& screen_;
    int startCol_;  // 1-81: a prompt that filled its row leaves 81
    // Rows of the pieces opened so far, as they stood after `scrolls_` scrolls.
    std::array<int, kMaxPieces> rows_{};
    std::size_t pieces_ = 1;
    std::uint64_t scrolls_;
    std::string text_;
    std::size_t pos_ = 0;
    bool insert_ = false;
};

}  // namespace vorskala
