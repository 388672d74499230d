#include "console/console.h"

#include <algorithm>
#include <cmath>

#include "console/line_editor.h"
#include "console/numbers.h"

namespace vorskala {

namespace {
// Long output that does not wait still reaches the terminal this often.
constexpr Nanos kFlushInterval = 33'000'000;
// How long before its start a tone is handed to the speaker: more than the
// sound a speaker keeps ahead of the clock (the ALSA one: a 100 ms lead and
// a 100 ms period).
constexpr Nanos kToneLead = 250'000'000;
}  // namespace

Console::Console(Terminal& terminal, Clock& clock, Speaker& speaker)
    : terminal_(terminal), clock_(clock), sound_(speaker) {}

void Console::present() {
    terminal_.present(screen_);
    lastPresent_ = clock_.now();
}

// ---- screen ----

void Console::clearScreen() {
    pollEvents();
    screen_.clear();
}

void Console::setColor(int foreground) {
    pollEvents();
    screen_.setColor(foreground);
}

void Console::setColor(int foreground, int background) {
    pollEvents();
    screen_.setColor(foreground, background);
}

void Console::moveCursor(int row, int col) {
    pollEvents();
    screen_.moveCursor(row, col);
}

void Console::printText(std::string_view text) {
    pollEvents();
    screen_.printText(text);
}

void Console::printLine(std::string_view text) {
    pollEvents();
    screen_.printLine(text);
}

void Console::printInt(std::int16_t value) {
    pollEvents();
    screen_.printInt(value);
}

void Console::printReal(float value) {
    pollEvents();
    screen_.printReal(value);
}

void Console::switchToGraphicsScreen() {
    pollEvents();
    screen_.switchToGraphics();
}

// ---- keys and waits ----

void Console::accept(const KeyEvent& key) {
    switch (key.kind) {
        case KeyEvent::Kind::closed:  // the keyboard is gone: nothing more can be played
            endProgram();
        case KeyEvent::Kind::modifier:
            return;
        default:
            break;
    }
    if (traps_.catchHotKey(key)) return;
    if (buffer_.size() >= kBufferLimit) {
        terminal_.beep();
        return;
    }
    buffer_.push_back(key);
}

void Console::collectPending() {
    // Only while there is room: what does not fit waits in the terminal and
    // is taken as the game reads, so nothing of a paste is lost.
    while (buffer_.size() < kBufferLimit) {
        auto key = terminal_.nextKey(clock_.now());
        if (!key) break;
        accept(*key);
    }
}

Console::WaitEnd Console::waitUntil(Nanos deadline, bool keyEnds, bool trapEnds) {
    present();
    for (;;) {
        Nanos now = clock_.now();
        traps_.advance(now);
        if (trapEnds && traps_.timerFiredWhileOn()) return WaitEnd::trap;
        if (now >= deadline) return WaitEnd::deadline;
        Nanos until = deadline;
        if (trapEnds && traps_.timerState() == Traps::State::on) until = std::min(until, traps_.nextTimerFire());
        auto key = terminal_.nextKey(until);
        if (!key) continue;
        accept(*key);
        if (keyEnds) return WaitEnd::key;
    }
}

KeyEvent Console::nextInputKey() {
    // Take what has arrived before waiting: a paste is edited in batches and
    // the screen is brought up to date once a batch, not once a key.
    if (buffer_.empty()) collectPending();
    while (buffer_.empty()) waitUntil(kForever, true, false);
    KeyEvent key = buffer_.front();
    buffer_.pop_front();
    return key;
}

std::string Console::editLine() {
    LineEditor editor(screen_);
    screen_.setCursorVisible(true);
    for (;;) {
        switch (editor.key(nextInputKey())) {
            case LineEditor::Result::editing: break;
            case LineEditor::Result::refused: terminal_.beep(); break;
            case LineEditor::Result::done:
                editor.finish();
                screen_.setCursorVisible(false);
                return editor.text();
            case LineEditor::Result::interrupt:  // Ctrl+C or Ctrl+Break ends the program
                screen_.setCursorVisible(false);
                endProgram();
        }
    }
}

std::string Console::readLine(std::string_view prompt) {
    pollEvents();
    screen_.printText(prompt);
    std::string line = editLine();
    pollEvents();
    return line;
}

std::int16_t Console::readNumber(std::string_view prompt) {
    pollEvents();
    std::string shown(prompt);
    shown += "? ";
    for (;;) {
        screen_.printText(shown);
        ParsedNumber n = parseNumber(editLine());
        if (n.status == ParsedNumber::Status::ok) {
            pollEvents();
            return n.value;
        }
        screen_.printLine("");
        if (n.status == ParsedNumber::Status::overflow) screen_.printLine("Overflow");
        screen_.printLine("Redo from start");
    }
}

std::string Console::pollKey() {
    pollEvents();
    collectPending();
    if (buffer_.empty()) return "";
    KeyEvent key = buffer_.front();
    buffer_.pop_front();
    return key.text();
}

std::string Console::waitKey() {
    pollEvents();
    std::string key = nextInputKey().text();
    pollEvents();
    return key;
}

void Console::sleepSeconds(int seconds) {
    pollEvents();
    if (seconds < 0) throw ConsoleFault{};
    // Keys typed before the pause are in the buffer already and do not end it.
    collectPending();
    Nanos deadline = kForever;
    if (seconds > 0) deadline = clock_.now() + Traps::intervalOf(seconds);
    waitUntil(deadline, true, true);
    pollEvents();
}

void Console::delay(int ticks) {
    pollEvents();
    if (ticks < 0) throw ConsoleFault{};
    waitUntil(clock_.now() + ticksToNanos(ticks), false, true);
    pollEvents();
}

void Console::endProgram() {
    present();
    sound_.stop(clock_.now());
    throw ProgramEnd{0};
}

// ---- traps ----

void Console::pollEvents() {
    Nanos now = clock_.now();
    if (now - lastPresent_ > kFlushInterval) present();
    collectPending();
    traps_.poll(now);
}

void Console::armTimerTrap(int seconds, TrapHandler handler) {
    pollEvents();
    traps_.armTimer(seconds, std::move(handler), clock_.now());
}

void Console::enableTimerTrap() {
    pollEvents();
    traps_.enableTimer(clock_.now());
}

void Console::defineHotKey(int keyNumber, int modifiers, int scanCode) {
    pollEvents();
    if (keyNumber != 15 || modifiers < 0 || modifiers > 255 || scanCode < 0 || scanCode > 255) throw ConsoleFault{};
    traps_.defineHotKey(static_cast<std::uint8_t>(modifiers), static_cast<std::uint8_t>(scanCode));
}

void Console::armHotKeyTrap(int keyNumber, TrapHandler handler) {
    pollEvents();
    if (keyNumber != 15) throw ConsoleFault{};
    traps_.armHotKey(std::move(handler));
}

void Console::enableHotKeyTrap(int keyNumber) {
    pollEvents();
    if (keyNumber != 15) throw ConsoleFault{};
    traps_.enableHotKey();
}

// ---- sound ----

void Console::playMusic(std::string_view music) {
    pollEvents();
    Nanos until = sound_.playMusic(music, clock_.now());
    waitUntil(until, false, false);
    pollEvents();
}

void Console::tone(int frequency, double ticks) {
    pollEvents();
    SoundQueue::checkTone(frequency, ticks);
    const Nanos start = sound_.toneStart(clock_.now());
    if (ticks == 0) {
        waitUntil(start, false, false);
        sound_.tone(frequency, ticks, clock_.now());
        return;
    }
    // The tone is handed over a little before it starts, at the time the
    // queue gives it, so a speaker that renders ahead plays tones back to
    // back; the call still returns when the tone starts.
    waitUntil(start - kToneLead, false, false);
    sound_.tone(frequency, ticks, start);
    waitUntil(start, false, false);
}

// ---- chance ----

float Console::randomUnit() {
    pollEvents();
    return random_.unit();
}

void Console::reseedFromClock() {
    pollEvents();
    random_.reseed(clock_.timeOfDay());
}

}  // namespace vorskala
