// The console: the operations every scene calls, under their own names. It is
// plain code over the screen model, the keyboard buffer, the traps, the sound
// queue and the generator; the world is reached only through the backends.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/cp437.h"
#include "console/music.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/traps.h"

namespace vorskala {

// Thrown by endProgram (and Ctrl+C or Ctrl+Break at an input): the program
// ends with `status`, leaving the screen as it is.
struct ProgramEnd {
    int status = 0;
};

class Console {
public:
    Console(Terminal& terminal, Clock& clock, Speaker& speaker);

    // Screen (all texts are CP437 bytes; write literals as "..."_cp).
    void clearScreen();
    void setColor(int foreground);
    void setColor(int foreground, int background);
    void moveCursor(int row, int col);
    void printText(std::string_view text);
    void printLine(std::string_view text = {});
    void printInt(std::int16_t value);
    void printReal(float value);
    void switchToGraphicsScreen();

    // Keyboard and waits.
    std::string readLine(std::string_view prompt);
    std::int16_t readNumber(std::string_view prompt);
    // The oldest key: one character, or code 0 and the scan code. A press
    // without a PC code (KeyEvent::uncoded) is taken and reads as "", so the
    // key that cut a pause is the one a following pollKey throws away.
    std::string pollKey();
    std::string waitKey();
    void sleepSeconds(int seconds);
    // A short busy delay of `ticks` clock ticks, as animations use between
    // frames: keys do not end it (they stay buffered), an enabled timer that
    // fires does, and its handler runs right after. Costs no CPU.
    void delay(int ticks);
    [[noreturn]] void endProgram();

    // Event traps.
    void pollEvents();
    void armTimerTrap(int seconds, TrapHandler handler);
    void enableTimerTrap();
    void defineHotKey(int keyNumber, int modifiers, int scanCode);
    void armHotKeyTrap(int keyNumber, TrapHandler handler);
    void enableHotKeyTrap(int keyNumber);

    // Sound.
    void playMusic(std::string_view music);
    void tone(int frequency, double ticks);

    // Chance.
    float randomUnit();
    void reseedFromClock();

    // For the harness, the renderer and the benchmarks.
    const Screen& screen() const { return screen_; }
    Random& random() { return random_; }
    const Traps& traps() const { return traps_; }
    const SoundQueue& sound() const { return sound_; }
    std::size_t bufferedKeys() const { return buffer_.size(); }
    // Draws the model on the terminal now.
    void present();

    // The keyboard buffer holds at most this many keys; more are dropped.
    static constexpr std::size_t kBufferLimit = 4096;

private:
    enum class WaitEnd { deadline, key, trap };
    // Waits until `deadline`, taking keys into the buffer (the hot key into its
    // trap). A key press ends the wait if `keyEnds`; an enabled timer firing
    // ends it if `trapEnds`.
    WaitEnd waitUntil(Nanos deadline, bool keyEnds, bool trapEnds);
    // Takes every key that has already arrived.
    void collectPending();
    // Files one key: the hot key to its trap, characters to the buffer.
    void accept(const KeyEvent& key);
    // The next key for an input: from the buffer, else waiting for one.
    KeyEvent nextInputKey();
    std::string editLine();

    Terminal& terminal_;
    Clock& clock_;
    Screen screen_;
    Traps traps_;
    SoundQueue sound_;
    Random random_;
    std::deque<KeyEvent> buffer_;
    Nanos lastPresent_ = 0;
};

}  // namespace vorskala
