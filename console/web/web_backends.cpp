/*
 * Connects the game to a web page: frames, keys, notes and saved runs cross between C++ and
 * `Module.page` through small JavaScript functions. Bytes and text go over as addresses in the
 * program's memory, mostly with a length beside them. The plain functions return at once, while
 * the async ones suspend the C++ caller until the page's promise resolves. A key comes in as
 * bytes, passes through the decoder and leaves `nextKey()` as an event; a frame goes out packed
 * into `cells_`, and only when something on it has changed.
 */
#include "console/web/web_backends.h"

#include <emscripten.h>

#include <algorithm>

#include "console/cp437.h"

// The page's side of the seams lives in web/page/ (app.js wires Module.page).

// `cleared`: the screen has been cleared since the last frame.
EM_JS(void, vorskala_js_present, (const std::uint8_t* cells, int row, int col, int visible, int cleared), {
    Module.page.present(cells, row, col, visible, cleared);
});

EM_JS(void, vorskala_js_glyphs, (const char32_t* table), { Module.page.glyphs(table); });

// Resolves when input has arrived or `ms` has passed (`ms` < 0: no deadline).
EM_ASYNC_JS(void, vorskala_js_wait, (double ms), { await Module.page.wait(ms); });

EM_JS(int, vorskala_js_take_input, (std::uint8_t* buffer, int capacity), {
    return Module.page.takeInput(buffer, capacity);
});

EM_JS(void, vorskala_js_beep, (), { Module.page.beep(); });

EM_JS(void, vorskala_js_note, (int frequency, double startMs, double soundingMs), {
    Module.page.note(frequency, startMs, soundingMs);
});

EM_JS(void, vorskala_js_stop, (double atMs), { Module.page.stopSound(atMs); });

EM_JS(void, vorskala_js_ended, (int status, const char* failure), {
    Module.page.ended(status, failure ? UTF8ToString(failure) : "");
});

EM_ASYNC_JS(int, vorskala_js_start, (), { return await Module.page.start(); });

EM_JS(int, vorskala_js_given_size, (), { return Module.page.givenSize(); });

EM_JS(void, vorskala_js_given_copy, (char* buffer), { Module.page.givenCopy(buffer); });

// `why` indexes this list, so its order has to match the values of `WebRefusal`.
EM_ASYNC_JS(int, vorskala_js_refused, (int why), {
    return await Module.page.refused(['damaged', 'version', 'different', 'heavy'][why]);
});

EM_JS(void, vorskala_js_journal, (const char* bytes, int length, int keep), {
    Module.page.journal(bytes, length, keep !== 0);
});

EM_JS(void, vorskala_js_cast, (const char* text, int length), { Module.page.cast(text, length); });

EM_ASYNC_JS(void, vorskala_js_replay_wait, (double ms), { await Module.page.replayWait(ms); });

EM_JS(void, vorskala_js_replay_ended, (), { Module.page.replayEnded(); });

namespace vorskala {

namespace {
// Keeps the fraction: 2'500'000 ns becomes 2.5 ms.
double toMs(Nanos t) { return static_cast<double>(t) / 1e6; }
}  // namespace

// ---- terminal ----

WebTerminal::WebTerminal(const Clock& clock) : clock_(clock) { vorskala_js_glyphs(kCp437ToUnicode.data()); }

void WebTerminal::present(const Screen& screen) {
    const bool cursor = screen.cursorVisible();
    // The cursor is compared apart from the version, so a cursor that only moved or was hidden
    // still sends a frame.
    if (screen.version() == shownVersion_ && cursor == shownCursor_ && screen.cursorRow() == shownRow_ &&
        screen.cursorCol() == shownCol_)
        return;
    // Row by row, two bytes a cell, character then colours: row 1, column 3 lands in bytes 4 and
    // 5.
    std::size_t i = 0;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = screen.cell(r, c);
            cells_[i++] = cell.ch;
            // Foreground in bits 0-3, background in bits 4-6, blink in bit 7: foreground 14 on
            // background 1, blinking, gives 14 + 16 + 128 = 158.
            cells_[i++] = static_cast<std::uint8_t>((cell.attr.fg & 15) | (cell.attr.bg & 7) << 4 |
                                                    (cell.attr.blink ? 0x80 : 0));
        }
    shownVersion_ = screen.version();
    shownCursor_ = cursor;
    shownRow_ = screen.cursorRow();
    shownCol_ = screen.cursorCol();
    // Compared before the count is stored. A clear that came with a skipped call is still reported
    // with the next frame sent.
    const bool cleared = screen.clearCount() != shownClears_;
    shownClears_ = screen.clearCount();
    vorskala_js_present(cells_.data(), shownRow_, shownCol_, cursor ? 1 : 0, cleared ? 1 : 0);
}

void WebTerminal::takeInput() {
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        int n = vorskala_js_take_input(buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) break;
        decoder_.feed({reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n)});
    }
    // The page hands over whole key presses only: nothing more of a sequence
    // is coming, so a lone Esc is the Esc key.
    if (decoder_.waiting()) decoder_.timePassed();
}

std::optional<KeyEvent> WebTerminal::decoded() {
    // Decoded input of other kinds is dropped here.
    while (auto in = decoder_.next())
        if (in->kind == DecodedInput::Kind::key) return in->key;
    return std::nullopt;
}

std::optional<KeyEvent> WebTerminal::nextKey(Nanos deadline) {
    for (;;) {
        // Keys left from an earlier read go first, which keeps them in order when one read brought
        // several.
        auto key = decoded();
        if (!key) {
            takeInput();
            key = decoded();
        }
        if (key) {
            keyed_ = true;
            return key;
        }
        Nanos now = clock_.now();
        // Checked only after looking for a key, so a deadline already past still returns a key
        // that is waiting. A wake-up that brought no key loops and waits just for the time left.
        if (deadline <= now) return std::nullopt;
        // Suspends the game until a key arrives or the deadline passes; the
        // page runs meanwhile. No polling: one wake-up per key or deadline.
        vorskala_js_wait(deadline == kForever ? -1.0 : toMs(deadline - now));
    }
}

void WebTerminal::beep() { vorskala_js_beep(); }

// ---- speaker ----

double WebSpeaker::pageMs(Nanos gameTime) const { return toMs(game_.baseAt(gameTime)); }

void WebSpeaker::play(const Note& note, Nanos start) {
    if (note.frequency <= 0 || note.sounding <= 0) return;  // a rest schedules nothing
    // The start is a point in game time and is mapped to the base clock; the length is only
    // converted to milliseconds.
    vorskala_js_note(note.frequency, pageMs(start), toMs(note.sounding));
}

void WebSpeaker::stop(Nanos at) { vorskala_js_stop(pageMs(at)); }

void announceEnd(int status, const char* failure) { vorskala_js_ended(status, failure); }

// ---- runs ----

namespace {
WebStart startFrom(int mode) {
    // Any number other than 1 or 2 starts a fresh run.
    return mode == 1 ? WebStart::continued : mode == 2 ? WebStart::replay : WebStart::fresh;
}
}  // namespace

WebStart askStart() { return startFrom(vorskala_js_start()); }

std::string givenJournal() {
    // The copy is given no length, so the string must first have the full size the page reports. A
    // negative size counts as 0, and then nothing is copied.
    std::string bytes(static_cast<std::size_t>(std::max(0, vorskala_js_given_size())), '\0');
    if (!bytes.empty()) vorskala_js_given_copy(bytes.data());
    return bytes;
}

WebStart journalRefused(WebRefusal why) { return startFrom(vorskala_js_refused(static_cast<int>(why))); }

void keepJournal(std::string_view bytes, bool keep) {
    // A `string_view` need not end in a zero byte, hence the explicit length.
    vorskala_js_journal(bytes.data(), static_cast<int>(bytes.size()), keep ? 1 : 0);
}

void handCast(std::string_view text) { vorskala_js_cast(text.data(), static_cast<int>(text.size())); }

void pageReplayWait(Nanos gameTime) {
    // Zero or negative time returns without suspending.
    if (gameTime > 0) vorskala_js_replay_wait(toMs(gameTime));
}

void replayEnded() { vorskala_js_replay_ended(); }

}  // namespace vorskala
