/*
 * Turns music strings into timed notes and lines them up for the speaker. parseMusic runs a Parser
 * over the string and yields notes with their lengths in nanoseconds; playMusic appends them one
 * by one, giving each to the Speaker at once with its start time. Nothing here waits or reads a
 * clock: the caller passes the current time and gets back the time until which to wait. The end
 * times kept in SoundQueue link one call to the next.
 */
#include "console/music.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "console/screen.h"

namespace vorskala {

namespace {

// Octave 6, C to B.
constexpr std::array<int, 12> kTopOctave = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of the letters A-G above C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};
// At most 99999, which fits an int. A sixth digit is left over and faults as an unknown command.
constexpr int kMaxDigits = 5;
// Music played through X inside music played through X ... at most this deep.
constexpr int kMaxNesting = 16;

[[noreturn]] void fault() { throw ConsoleFault{}; }

void require(bool ok) {
    if (!ok) fault();
}

// Reads a string command by command. State and output are shared with the strings played through
// X, so a tempo or octave set inside one still holds after it.
class Parser {
public:
    Parser(MusicState& state, const MusicVariables& variables, ParsedMusic& out)
        : state_(state), variables_(variables), out_(out) {}

    void parse(std::string_view text, int depth) {
        // A variable that plays itself would otherwise recurse without end.
        require(depth <= kMaxNesting);
        text_ = text;
        pos_ = 0;
        while (auto c = next()) command(*c, depth);
    }

private:
    // Blanks and tabs mean nothing anywhere in a music string.
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    std::optional<char> peek() {
        // Skips blanks for good and gives letters in upper case. As numbers and names are read
        // through it too, "L1 6" means L16.
        skipBlanks();
        if (pos_ >= text_.size()) return std::nullopt;
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
    }
    std::optional<char> next() {
        auto c = peek();
        if (c) ++pos_;
        return c;
    }
    // At the end of the text peek() is empty, which equals no character.
    bool accept(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    static bool isDigit(std::optional<char> c) { return c && *c >= '0' && *c <= '9'; }

    // Up to five digits, when there are any.
    std::optional<int> number() {
        if (!isDigit(peek())) return std::nullopt;
        int value = 0;
        for (int i = 0; i < kMaxDigits && isDigit(peek()); ++i) value = value * 10 + (*next() - '0');
        return value;
    }
    int numberIn(int low, int high) {
        auto n = number();
        require(n && *n >= low && *n <= high);
        return *n;
    }
    int dots() {
        int count = 0;
        while (accept('.')) ++count;
        return count;
    }

    void command(char c, int depth) {
        switch (c) {
            case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': letterNote(c); break;
            // N takes its length from L, since its own number is the pitch; 0 is a rest.
            case 'N': {
                int n = numberIn(0, 84);
                int length = state_.length;
                int dotCount = dots();
                if (n == 0) {
                    rest(length, dotCount);
                } else {
                    // N counts from 1: 49 is octave 4, semitone 0, and 84 is octave 6, semitone
                    // 11.
                    note(notePitch((n - 1) / 12, (n - 1) % 12), length, dotCount);
                }
                break;
            }
            case 'O': state_.octave = numberIn(0, 6); break;
            // The steps stop at octaves 0 and 6, while O with a number outside that range faults.
            case '<': state_.octave = std::max(0, state_.octave - 1); break;
            case '>': state_.octave = std::min(6, state_.octave + 1); break;
            case 'L': state_.length = numberIn(1, 64); break;
            case 'P': {
                int length = numberIn(1, 64);
                rest(length, dots());
                break;
            }
            case 'T': state_.tempo = numberIn(32, 255); break;
            case 'M': mode(); break;
            case 'X': play(variable(), depth); break;
            default: fault();
        }
    }

    void letterNote(char letter) {
        int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
        int octave = state_.octave;
        if (accept('#') || accept('+')) {
            // B# would give semitone 12 and C- would give -1, both outside notePitch's table.
            require(letter != 'B' && letter != 'E');
            ++semitone;
        } else if (accept('-')) {
            require(letter != 'C' && letter != 'F');
            --semitone;
        }
        int length = state_.length;
        // A length after the letter holds for this note only; state_.length stays.
        if (isDigit(peek())) length = numberIn(1, 64);
        note(notePitch(octave, semitone), length, dots());
    }

    void mode() {
        auto c = next();
        require(c.has_value());
        switch (*c) {
            case 'F': state_.background = false; break;
            case 'B': state_.background = true; break;
            case 'N': state_.articulation = MusicState::Articulation::normal; break;
            case 'L': state_.articulation = MusicState::Articulation::legato; break;
            case 'S': state_.articulation = MusicState::Articulation::staccato; break;
            default: fault();
        }
    }

    // "X name;": the variable's text.
    const std::string& variable() {
        std::string name;
        auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; };
        auto c = next();
        require(c && std::isalpha(static_cast<unsigned char>(*c)));
        name += *c;
        while ((c = peek()) && isNameChar(*c)) name += *next();
        if (accept('$')) name += '$';
        require(accept(';'));
        // The name was gathered in upper case through peek(), the form in which setVariable stores
        // it.
        auto found = variables_.find(name);
        require(found != variables_.end());
        return found->second;
    }

    void play(const std::string& text, int depth) {
        // The nested parse overwrites text_ and pos_, so both are saved here and the outer string
        // resumes after the ';'.
        std::string_view outer = text_;
        std::size_t outerPos = pos_;
        parse(text, depth + 1);
        text_ = outer;
        pos_ = outerPos;
    }

    // A length-L note or rest at tempo T lasts 240 / (T * L) seconds; each
    // dot adds half of what the one before it added.
    double duration(int length, int dotCount) const {
        // At tempo 120 a quarter note lasts 0.5 s; two dots make it 0.5 + 0.25 + 0.125 = 0.875 s.
        double add = 240e9 / (static_cast<double>(state_.tempo) * length);
        double total = add;
        for (int i = 0; i < dotCount; ++i) total += (add /= 2);
        return total;
    }

    void note(int frequency, int length, int dotCount) {
        double total = duration(length, dotCount);
        double part = 1.0;
        switch (state_.articulation) {
            case MusicState::Articulation::normal: part = 7.0 / 8.0; break;
            case MusicState::Articulation::staccato: part = 3.0 / 4.0; break;
            case MusicState::Articulation::legato: part = 1.0; break;
        }
        // Articulation shortens only the sounding part. The full length is kept, so the next note
        // still starts on the beat.
        add({frequency, std::llround(total * part), std::llround(total)});
    }

    void rest(int length, int dotCount) { add({0, 0, std::llround(duration(length, dotCount))}); }

    void add(const Note& n) {
        out_.notes.push_back(n);
        // Counts all notes so far, earlier background ones included: "MB C MF D MB E" gives 2.
        if (!state_.background) out_.foreground = out_.notes.size();
    }

    MusicState& state_;
    const MusicVariables& variables_;
    ParsedMusic& out_;
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

int notePitch(int octave, int semitone) {
    // Below C and above B belong to the neighbouring octaves (C- and B# are
    // refused before this; N and the letters never leave 0-11 otherwise).
    int top = kTopOctave[static_cast<std::size_t>(semitone)];
    int divisor = 1 << (6 - octave);
    // C of octave 4: the divisor is 4, and (8372 + 4) / 8 = 1047 for 1046.5 Hz.
    return (2 * top + divisor) / (2 * divisor);  // the nearest whole hertz, a half up
}

ParsedMusic parseMusic(std::string_view music, MusicState& state, const MusicVariables& variables) {
    // The commands change a copy, and a fault throws before it is written back.
    MusicState work = state;
    ParsedMusic out;
    Parser(work, variables, out).parse(music, 0);
    state = work;
    return out;
}

// ---- the queue ----

SoundQueue::SoundQueue(Speaker& speaker) : speaker_(speaker) {}

void SoundQueue::setVariable(std::string_view name, std::string text) { variables_[upper(name)] = std::move(text); }

Nanos SoundQueue::roomAt(Nanos at) const {
    // The ends are in ascending order, because a note never starts before the last one ends. A
    // note ending exactly at `at` no longer takes up room.
    auto firstActive = std::upper_bound(noteEnds_.begin(), noteEnds_.end(), at);
    auto active = static_cast<std::size_t>(noteEnds_.end() - firstActive);
    if (active < kCapacity) return at;
    // Once this note ends, at most 31 remain: with 40 ends noted it is index 8, leaving 9 to 39.
    return noteEnds_[noteEnds_.size() - kCapacity];
}

Nanos SoundQueue::append(const Note& note, Nanos at) {
    at = roomAt(at);
    while (!noteEnds_.empty() && noteEnds_.front() <= at) noteEnds_.pop_front();
    // A note waits for the one before it; after a gap it starts as soon as it is queued.
    Nanos start = std::max(at, end_);
    speaker_.play(note, start);
    end_ = start + note.length;
    noteEnds_.push_back(end_);
    return at;
}

Nanos SoundQueue::playMusic(std::string_view music, Nanos now) {
    // Parsing the whole string first means that a faulty one queues nothing.
    ParsedMusic parsed = parseMusic(music, state_, variables_);
    // Music that comes just after the queue ran dry is the next tune of a
    // sequence, issued as the wait for the last one woke: it follows back to
    // back, so a wake-up's lateness does not pile up from tune to tune.
    Nanos queued = now > end_ && now - end_ <= kBackToBack ? end_ : now;
    Nanos foregroundEnd = now;
    for (std::size_t i = 0; i < parsed.notes.size(); ++i) {
        // Each note is queued no earlier than the last. Of 40 background notes on an empty queue,
        // 32 go in at once and the 40th when the 8th ends.
        queued = append(parsed.notes[i], queued);
        if (i + 1 == parsed.foreground) foregroundEnd = end_;
    }
    // The mode tested is the one the string ended in. Foreground waits for the whole queue,
    // earlier background tunes included.
    if (!state_.background) return std::max(now, end_);
    return std::max({now, queued, foregroundEnd});
}

Nanos SoundQueue::toneStart(Nanos now) const { return state_.background ? roomAt(now) : std::max(now, end_); }

void SoundQueue::checkTone(int frequency, double ticks) {
    // Written as a negated range so that NaN, which fails both comparisons, faults too.
    if (frequency < 37 || frequency > 32767 || !(ticks >= 0 && ticks <= kMaxToneTicks)) throw ConsoleFault{};
}

void SoundQueue::tone(int frequency, double ticks, Nanos now) {
    if (ticks == 0) {
        stop(now);
        return;
    }
    Nanos length = ticksToNanos(ticks);
    // The tone sounds for its whole length, with no articulation gap.
    append({frequency, length, length}, now);
}

void SoundQueue::stop(Nanos now) {
    speaker_.stop(now);
    noteEnds_.clear();
    // Without this the next note would still wait for the dropped ones to end.
    end_ = now;
}

}  // namespace vorskala
