/*
 * Turns screens and beeps into timed JSON lines. A frame goes to the real terminal if there is
 * one, then is rendered as ANSI bytes into frame_, stamped with the seconds since the first event
 * and appended to the sink as one line. Times are clamped so that they never run backwards.
 */
#include "console/journal/asciicast.h"

#include <algorithm>
#include <cstdio>

namespace vorskala {

AsciicastWriter::AsciicastWriter(ByteSink& sink) : sink_(sink) { sink_.append(kHeader); }

std::string AsciicastWriter::eventLine(double seconds, std::string_view bytes) {
    char time[40];
    std::snprintf(time, sizeof time, "[%.6f, \"o\", \"", seconds);
    std::string line = time;
    for (unsigned char c : bytes) {
        switch (c) {
            case '"': line += "\\\""; break;
            case '\\': line += "\\\\"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\t': line += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    line += esc;
                } else {
                    line.push_back(static_cast<char>(c));  // the renderer's UTF-8 as it is
                }
        }
    }
    line += "\"]\n";
    return line;
}

void AsciicastWriter::output(double seconds, std::string_view bytes) {
    if (bytes.empty()) return;
    last_ = std::max(last_, seconds);
    sink_.append(eventLine(last_, bytes));
}

CastTerminal::CastTerminal(Terminal* real, const Clock& clock, ByteSink& sink)
    : real_(real), clock_(&clock), writer_(sink) {}

double CastTerminal::seconds() {
    const Nanos now = clock_->now();
    // The first event sets the origin and so reads 0.0; timeBy() swaps the clock but leaves start_
    // as it is.
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    return static_cast<double>(now - start_) / 1e9;
}

void CastTerminal::present(const Screen& screen) {
    if (real_) real_->present(screen);
    frame_.clear();
    renderer_.render(screen, frame_);
    // A render that yields no bytes writes no event and does not start the clock.
    if (!frame_.empty()) writer_.output(seconds(), frame_);
}

std::optional<KeyEvent> CastTerminal::nextKey(Nanos deadline) {
    if (!real_) return std::nullopt;
    return real_->nextKey(deadline);
}

void CastTerminal::beep() {
    if (real_) real_->beep();
    writer_.output(seconds(), "\a");
}

void CastTerminal::finish() {
    // At the last frame's time: the clock may be gone with its game.
    frame_.clear();
    renderer_.leave(frame_);
    // The clamp in output() raises this 0 to last_.
    writer_.output(0, frame_);
}

}  // namespace vorskala
