// Placeholder sound queue: timing only, until the music language lands.
#include "console/music.h"

#include <algorithm>

#include "console/screen.h"

namespace vorskala {

std::vector<Note> parseMusic(std::string_view, MusicState&) { return {}; }

SoundQueue::SoundQueue(Speaker& speaker) : speaker_(speaker) {}

Nanos SoundQueue::playMusic(std::string_view music, Nanos now) {
    parseMusic(music, state_);
    return now;
}

Nanos SoundQueue::toneStart(Nanos now) const { return state_.background ? now : std::max(now, end_); }

void SoundQueue::checkTone(int frequency, double ticks) {
    if (frequency < 37 || frequency > 32767 || !(ticks >= 0)) throw ConsoleFault{};
}

void SoundQueue::tone(int frequency, double ticks, Nanos now) {
    Nanos start = std::max(now, end_);
    Note n{frequency, ticksToNanos(ticks), ticksToNanos(ticks)};
    speaker_.play(n, start);
    end_ = start + n.length;
}

void SoundQueue::stop(Nanos now) {
    speaker_.stop(now);
    end_ = now;
}

}  // namespace vorskala
