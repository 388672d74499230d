// The one-line editor behind readLine and readNumber: up to 255 characters,
// overwrite or insert, echoed on the screen where the cursor stood.
#pragma once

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
    bool typeChar(std::uint8_t ch);
    void redraw(std::size_t oldLength);
    void placeAt(std::size_t index);

    Screen& screen_;
    int startRow_;
    int startCol_;
    std::string text_;
    std::size_t pos_ = 0;
    bool insert_ = false;
};

}  // namespace vorskala
