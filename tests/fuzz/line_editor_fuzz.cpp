// Random key streams into the line editor: no crash, no line over 255
// characters, the cursor always inside the line and on the screen, and the
// screen always as if the line had been printed where it began: its text,
// blanks up to the longest it has been, and the scrolls that printing that
// much would take, never more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/line_editor.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Screen screen;
    if (size >= 2) screen.moveCursor(1 + data[0] % 25, 1 + data[1] % 80);
    // Something on every row, so a stray scroll or copy shows.
    for (int r = 1; r <= kRows; ++r) screen.cell(r, 1 + r % kCols).ch = static_cast<std::uint8_t>('a' + r);
    const Screen before = screen;
    LineEditor editor(screen);
    std::size_t longest = 0;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        KeyEvent key = (data[i] & 1) ? KeyEvent::special(data[i + 1]) : KeyEvent::character(data[i + 1]);
        if (editor.key(key) == LineEditor::Result::done) {
            editor.finish();
            return 0;
        }
        if (editor.text().size() > LineEditor::kMaxLength || editor.cursor() > editor.text().size()) std::abort();
        if (screen.row() < 1 || screen.row() > kRows || screen.col() < 1 || screen.col() > kCols + 1) std::abort();
        longest = std::max(longest, editor.text().size());
        Screen printed = before;
        for (std::size_t j = 0; j < longest; ++j)
            printed.putChar(j < editor.text().size() ? static_cast<std::uint8_t>(editor.text()[j]) : ' ');
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                if (!(screen.cell(r, c) == printed.cell(r, c))) std::abort();
    }
    return 0;
}
