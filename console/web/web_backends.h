// The browser edition's backends: the page's screen and keyboard and its
// Web Audio speaker. Built with Emscripten only: the waits suspend the game
// (Asyncify) and hand the page back to the browser until a key or the
// deadline wakes it. The clock is the shared SystemClock (console/posix): under
// Emscripten its monotonic time is performance.now(), the clock the page
// maps onto the audio clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/ansi/key_decoder.h"
#include "console/backend.h"
#include "console/screen.h"

namespace vorskala {

// The page draws the screen model's cells itself; keys arrive from the page
// as the progressive keyboard protocol's sequences (and plain UTF-8 text from
// input methods), so the terminal edition's decoder reads them.
class WebTerminal : public Terminal {
public:
    explicit WebTerminal(const Clock& clock);

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Nanos deadline) override;
    void beep() override;

    // Two bytes a cell: the CP437 code, then fg | bg << 4 | blink << 7.
    static constexpr std::size_t kCellBytes = 2;

private:
    std::optional<KeyEvent> decoded();
    void takeInput();

    const Clock& clock_;
    KeyDecoder decoder_;
    std::array<std::uint8_t, kRows * kCols * kCellBytes> cells_{};
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    std::uint64_t shownClears_ = 0;
    int shownRow_ = 0, shownCol_ = 0;
    bool shownCursor_ = false;
};

// Square waves through the page's Web Audio context, each note scheduled at
// its clock time on the audio clock.
class WebSpeaker : public Speaker {
public:
    void play(const Note& note, Nanos start) override;
    void stop(Nanos at) override;
};

// The program has ended: the page keeps the last screen and says so.
void announceEnd(int status, const char* failure);

}  // namespace vorskala
