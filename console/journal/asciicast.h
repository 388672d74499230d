// Recordings in asciicast v2, the terminal-recording format the usual
// players read: a header line, then one line per burst of output with its
// time in seconds. The bytes are the ANSI renderer's for an 80x25 terminal
// in the PC's exact colours, whichever terminal the game is played in.
//
// An edition records a session by putting a CastTerminal between the
// console (or a JournalSession) and its real terminal; a recording of a
// journal is a read-only replay (Options::showReplay) onto a CastTerminal
// over a terminal that shows nothing, timed by the session's game clock
// (timeBy(session.clock())).
#pragma once

#include <string>
#include <string_view>

#include "console/ansi/renderer.h"
#include "console/backend.h"
#include "console/journal/journal.h"

namespace vorskala {

class AsciicastWriter {
public:
    // Writes the header at once.
    explicit AsciicastWriter(ByteSink& sink);
    // Output `bytes` at `seconds` after the start (never before the last).
    void output(double seconds, std::string_view bytes);

    // The line of one output event, JSON-escaped (exposed for the tests).
    static std::string eventLine(double seconds, std::string_view bytes);
    static constexpr std::string_view kHeader = "{\"version\": 2, \"width\": 80, \"height\": 25}\n";

private:
    ByteSink& sink_;
    double last_ = 0;
};

class CastTerminal : public Terminal {
public:
    // Frames go to `real` (which may be null: nothing shown) and into the
    // recording, timed by `clock` from the first frame.
    CastTerminal(Terminal* real, const Clock& clock, ByteSink& sink);

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Nanos deadline) override;
    void beep() override;
    // Times the frames by `clock` from now on (a journal's game clock, which
    // is made after the terminal it wraps).
    void timeBy(const Clock& clock) { clock_ = &clock; }
    // The terminal handed back: colours reset, the cursor below the game,
    // at the time of the last frame (the clock is not read: it may be gone).
    void finish();

    static TerminalTraits traits() { return {false, ColourMode::direct, false, false}; }

private:
    double seconds();
    Terminal* real_;
    const Clock* clock_;
    AsciicastWriter writer_;
    Renderer renderer_{traits()};
    Nanos start_ = 0;
    bool started_ = false;
    std::string frame_;
};

}  // namespace vorskala
