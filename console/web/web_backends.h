// The browser edition's backends: the page's screen and keyboard and its
// Web Audio speaker. Built with Emscripten only: the waits suspend the game
// (Asyncify) and hand the page back to the browser until a key or the
// deadline wakes it. The clock is the shared SystemClock (console/posix): under
// Emscripten its monotonic time is performance.now(), the clock the page
// maps onto the audio clock; the game reads it through the journal's
// ShiftedClock, in game time. The page's side of runs is here too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/ansi/key_decoder.h"
#include "console/backend.h"
#include "console/journal/journal.h"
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
    // A key has come from the page (a run before its first key is not worth keeping).
    bool keyed() const { return keyed_; }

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
    bool keyed_ = false;
};

// Square waves through the page's Web Audio context, each note scheduled at
// its clock time on the audio clock. The game's clock (`game`) runs from 0
// at a run's start and on from where a continued run was left, shifted from
// the clock the page schedules on (performance.now()).
class WebSpeaker : public Speaker {
public:
    explicit WebSpeaker(const ShiftedClock& game) : game_(game) {}
    void play(const Note& note, Nanos start) override;
    void stop(Nanos at) override;

private:
    double pageMs(Nanos gameTime) const;
    const ShiftedClock& game_;
};

// The program has ended: the page keeps the last screen and says so.
void announceEnd(int status, const char* failure);

// ---- runs: what the page asks the game to play, and the journal's way out ----

// A new game, the run kept in the page's storage continued, or a shared
// link's run replayed (the values are the page's too).
enum class WebStart { fresh = 0, continued = 1, replay = 2 };
// Why the page's journal cannot be played (the page says it to the player).
enum class WebRefusal { damaged = 0, version = 1, different = 2, heavy = 3 };

// Suspends until the player has chosen (a stored run is offered first).
WebStart askStart();
// The journal to continue or replay, as the page holds it.
std::string givenJournal();
// The page could not be given its journal's run: it says why and answers
// what to play instead (suspending while the player reads it).
WebStart journalRefused(WebRefusal why);
// The run's journal as it stands, for the page to share and, if `keep`, to
// keep in its storage.
void keepJournal(std::string_view bytes, bool keep);
// The asciicast of the run, asked for by the page ("Tallenna tallenne").
void handCast(std::string_view text);

// A shared run's replay takes its time in the page: resolves once `gameTime`
// has passed at the replay's speed (held while paused, at once after
// "Loppuun"). Keys never come from the page meanwhile.
void pageReplayWait(Nanos gameTime);
// The replay has shown its last screen.
void replayEnded();

}  // namespace vorskala
