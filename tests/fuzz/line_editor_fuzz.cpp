// Random key streams into the line editor: no crash, no line over 255
// characters, the cursor always inside the line and on the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/line_editor.h"

using namespace vorskala;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Screen screen;
    if (size >= 2) screen.moveCursor(1 + data[0] % 25, 1 + data[1] % 80);
    LineEditor editor(screen);
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        KeyEvent key = (data[i] & 1) ? KeyEvent::special(data[i + 1]) : KeyEvent::character(data[i + 1]);
        if (editor.key(key) == LineEditor::Result::done) {
            editor.finish();
            return 0;
        }
        if (editor.text().size() > LineEditor::kMaxLength || editor.cursor() > editor.text().size()) std::abort();
        if (screen.row() < 1 || screen.row() > kRows || screen.col() < 1 || screen.col() > kCols + 1) std::abort();
    }
    return 0;
}
