#include "console/tty/pcm_speaker.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include "console/tty/pcm_render.h"

namespace vorskala {

namespace {

constexpr Nanos kSecond = 1'000'000'000;
constexpr std::int16_t kAmplitude = 8000;  // a quarter of full scale: a square wave is loud
constexpr std::size_t kMaxTimings = 4096;

std::chrono::nanoseconds span(Nanos d) { return std::chrono::nanoseconds(std::max<Nanos>(d, 0)); }

struct Queued {
    ScheduledNote n;
    bool timed = false;  // its first frame has gone to the device
    Nanos end() const { return n.start + n.note.sounding; }
};

// One stream on the device: frame k sounds at frameTime(origin, rate, k).
struct Stream {
    bool running = false;
    Nanos origin = 0;
    std::int64_t written = 0;
    Nanos quietFrom = 0;  // the end of the last note it carried
    std::uint64_t generation = 0;
    Nanos soundUntil = 0;  // the end of the last note rendered into a write
};

}  // namespace

struct PcmSpeaker::Shared {
    Shared(const Clock& c, std::shared_ptr<PcmDevice> d, PcmSpeakerOptions o)
        : clock(c), pcm(std::move(d)), options(o) {}

    // The clock belongs to the speaker's owner: the thread reads it only
    // with the lock held and `quit` not set, so never once the owner has
    // stopped waiting for it.
    const Clock& clock;
    const std::shared_ptr<PcmDevice> pcm;
    const PcmSpeakerOptions options;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Queued> notes;  // in start order
    std::uint64_t generation = 0;  // counts stops: a stream of an older generation is dropped
    bool started = false;
    bool quit = false;
    bool finished = false;
    bool probe = false;  // waitForDevice asks for an opening
    Device device = Device::closed;
    bool streaming = false;
    Nanos handedUntil = 0;  // where the last note handed over (rests too) ends
    bool handedAny = false;
    Nanos failedAt = 0;  // when the device last failed to open or was lost
    int rate = 0;
    std::vector<NoteTiming> timings;
    std::uint64_t frames = 0;
    std::uint64_t restarts = 0;

    void run();
};

void PcmSpeaker::Shared::run() {
    struct Finish {
        Shared& s;
        ~Finish() {
            std::lock_guard lock(s.mutex);
            s.finished = true;
            s.streaming = false;
            s.changed.notify_all();
        }
    } finish{*this};

    pcm->load();
    std::unique_lock lock(mutex);

    // Every device call is made with the lock released, so the game never
    // waits for the device.
    auto unlocked = [&lock](auto&& f) {
        lock.unlock();
        auto r = f();
        lock.lock();
        return r;
    };
    auto call = [&lock](auto&& f) {
        lock.unlock();
        f();
        lock.lock();
    };

    PcmFormat format;
    Nanos period = 0, lead = 0, late = 0, ahead = 0;
    std::vector<std::int16_t> samples;
    std::vector<ScheduledNote> sounding;
    Stream st;

    auto fail = [&] {
        device = Device::unavailable;
        failedAt = clock.now();
        notes.clear();
        probe = false;
        changed.notify_all();
    };
    auto openDevice = [&] {
        device = Device::opening;
        auto opened = unlocked([&] { return pcm->open(options.rate, options.period, options.buffer); });
        if (quit) {
            if (opened) call([&] { pcm->close(); });
            return false;
        }
        probe = false;
        if (!opened || opened->rate <= 0 || opened->period <= 0) {
            if (opened) call([&] { pcm->close(); });
            if (!quit) fail();
            return false;
        }
        format = *opened;
        device = Device::open;
        rate = format.rate;
        period = format.period * kSecond / format.rate;
        const Nanos bufferTime = std::max(format.buffer, format.period) * kSecond / format.rate;
        // The device must have room for the lead and a period more.
        lead = std::clamp(options.lead, period, std::max(period, bufferTime - 2 * period));
        ahead = std::max(lead + period, bufferTime - period);
        // Later than this and the device has surely run dry: start again from now.
        late = std::max<Nanos>(2 * period, 50'000'000);
        samples.resize(static_cast<std::size_t>(frameAt(0, format.rate, ahead + period)));
        changed.notify_all();
        return true;
    };
    // Gives the device back: the sound card may sleep until the next tune.
    auto release = [&](bool lost) {
        if (st.running) call([&] { pcm->drop(); });
        st.running = false;
        streaming = false;
        call([&] { pcm->close(); });
        device = Device::closed;
        if (lost && !quit) fail();
        changed.notify_all();
    };
    auto endStream = [&] {
        call([&] { pcm->drop(); });
        st.running = false;
        streaming = false;
        changed.notify_all();
    };
    auto restart = [&](Nanos now) {
        st.origin = now;
        st.written = 0;
        ++restarts;
    };

    while (!quit) {
        Nanos now = clock.now();
        if (device != Device::open) {
            if (probe) {
                openDevice();
                continue;
            }
            while (!notes.empty() && notes.front().end() <= now) notes.pop_front();
            if (notes.empty() || device == Device::unavailable) {
                notes.clear();
                changed.notify_all();  // quiet now, for whoever waits for that
                changed.wait(lock);
                continue;
            }
            // Opened as the first note is due: a lead ahead of its start,
            // at once for a note due now.
            Nanos wake = notes.front().n.start - options.lead;
            if (now < wake) {
                changed.wait_for(lock, span(wake - now));
                continue;
            }
            openDevice();
            continue;
        }

        if (st.running && st.generation != generation) {  // stopped: silence at once
            endStream();
            continue;
        }
        if (!st.running) {
            while (!notes.empty() && notes.front().end() <= now) notes.pop_front();
            if (notes.empty() || notes.front().n.start - options.lead > now) {
                release(false);
                continue;
            }
            if (unlocked([&] { return pcm->prepare(); }) < 0) {
                release(true);
                continue;
            }
            if (quit) break;
            now = clock.now();
            st = {true, now, 0, now, generation, now};
            streaming = true;
            continue;
        }

        Nanos next = frameTime(st.origin, format.rate, st.written);
        // A note handed over after the frames at its start were written (a
        // piano key in the silence after the last one) would sound late by up
        // to a lead and a period. Where the device holds only silence, drop
        // that and start a new stream for the note at once.
        auto unplaced = std::ranges::find_if(notes, [&](const Queued& q) { return !q.timed && q.n.start < next; });
        if (st.written > 0 && unplaced != notes.end() && st.soundUntil <= now) {
            endStream();
            continue;
        }
        while (!notes.empty() && notes.front().end() <= next) {
            st.quietFrom = std::max(st.quietFrom, notes.front().end());
            notes.pop_front();
        }
        if (next < now - late) {  // fell behind: what was handed over has played
            call([&] {
                pcm->drop();
                pcm->prepare();
            });
            if (quit) break;
            restart(clock.now());
            continue;
        }
        // Nothing more to sound soon: let the stream end (a later note opens the device again).
        bool nothingSoon = notes.empty() || notes.front().n.start >= next + options.linger + lead;
        if (nothingSoon && next >= st.quietFrom + options.linger) {
            if (now < next) {  // let the device play what it holds
                changed.wait_for(lock, span(next - now));
                continue;
            }
            endStream();
            continue;
        }
        if (next > now + lead) {
            changed.wait_for(lock, span(next - lead - now));
            continue;
        }

        // Paced, the device gets a period past the lead. Where the notes
        // already handed over reach further, it gets all of them that fit:
        // nothing can start before they end (the next note starts after
        // them), and fewer wake-ups are most of what sound costs. The write
        // ends exactly where they end, so a tone handed over later still
        // finds its first frame unwritten, and at a silence long enough to
        // end the stream.
        Nanos known = std::max(next, st.quietFrom);
        for (const Queued& q : notes) {
            if (q.n.start >= known + options.linger + lead) break;
            known = std::max(known, q.n.start + q.n.note.length);
        }
        Nanos target = std::max(now + lead + period, std::min(known, now + ahead));
        const std::int64_t count = std::clamp<std::int64_t>(frameAt(st.origin, format.rate, target) - st.written, 1,
                                                            static_cast<std::int64_t>(samples.size()));
        const std::int64_t first = st.written;
        Nanos chunkEnd = frameTime(st.origin, format.rate, first + count);
        sounding.clear();
        for (const Queued& q : notes) {
            if (q.n.start >= chunkEnd) break;
            sounding.push_back(q.n);
            st.soundUntil = std::max(st.soundUntil, q.n.start + q.n.note.sounding);
        }
        const std::uint64_t gen = st.generation;
        const Nanos origin = st.origin;
        std::span<std::int16_t> chunk(samples.data(), static_cast<std::size_t>(count));
        call([&] { renderSquare(sounding, origin, format.rate, first, chunk, kAmplitude); });
        if (quit) break;
        if (gen != generation) continue;  // stopped meanwhile
        const Nanos handed = clock.now();
        std::int64_t delay = 0;
        auto n = unlocked([&] {
            delay = pcm->delay();
            return pcm->write(chunk);
        });
        if (quit) break;
        if (gen != generation) continue;
        if (n == -EAGAIN) {  // the device is full: it plays slower than the clock
            changed.wait_for(lock, span(period / 2));
            continue;
        }
        if (n < 0) {
            if (unlocked([&] { return pcm->recover(static_cast<int>(n)); }) < 0) {
                release(true);  // lost: a later tune tries again
                continue;
            }
            if (quit) break;
            restart(clock.now());
            continue;
        }
        for (Queued& q : notes) {
            if (q.timed) continue;
            std::int64_t f = frameAt(st.origin, format.rate, q.n.start);
            if (f >= first + n) break;
            q.timed = true;
            if (f < first || timings.size() >= kMaxTimings) continue;  // begun before this stream
            Nanos sounds = handed + (delay + (f - first)) * kSecond / format.rate;
            Nanos writeFrom = frameTime(st.origin, format.rate, first);
            timings.push_back({q.n.start, frameTime(st.origin, format.rate, f), writeFrom, handed, sounds,
                               writeFrom < st.origin + lead});
        }
        st.written += n;
        frames += static_cast<std::uint64_t>(n);
    }
    const bool running = st.running, open = device == Device::open;
    lock.unlock();
    if (running) pcm->drop();
    if (open) pcm->close();
}

PcmSpeaker::PcmSpeaker(const Clock& clock, std::shared_ptr<PcmDevice> device, PcmSpeakerOptions options)
    : shared_(std::make_shared<Shared>(clock, std::move(device), options)) {}

PcmSpeaker::~PcmSpeaker() { shutDown(); }

// Called with the lock held.
void PcmSpeaker::startThread() {
    if (shared_->started) return;
    shared_->started = true;
    // The thread takes no signals: the terminal's (window size, job control,
    // interrupts) belong to the game's thread. A new thread inherits the mask.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        thread_ = std::thread([s = shared_] { s->run(); });
    } catch (const std::system_error&) {  // no thread, no sound; the game goes on
        shared_->device = Device::unavailable;
        shared_->notes.clear();
        shared_->finished = true;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void PcmSpeaker::prepare() {
    std::lock_guard lock(shared_->mutex);
    startThread();
}

bool PcmSpeaker::shutDown() {
    std::unique_lock lock(shared_->mutex);
    if (!thread_.joinable()) return shared_->finished || !shared_->started;
    shared_->quit = true;
    shared_->notes.clear();
    shared_->changed.notify_all();
    bool done = shared_->changed.wait_for(lock, kShutDownWait, [this] { return shared_->finished; });
    lock.unlock();
    if (done) {
        thread_.join();
    } else {
        thread_.detach();  // it holds its own share of the state and of the device
    }
    return done;
}

void PcmSpeaker::play(const Note& note, Nanos start) {
    std::lock_guard lock(shared_->mutex);
    Shared& s = *shared_;
    if (s.quit || s.finished) return;
    // A tune starts where nothing handed over before still plays: the queue
    // had fallen silent. Rests count: a tune may begin with one.
    const bool tuneStarts = !s.handedAny || start > s.handedUntil;
    s.handedUntil = s.handedAny ? std::max(s.handedUntil, start + note.length) : start + note.length;
    s.handedAny = true;
    // A device that failed is tried again as a tune starts (once its first
    // note is due), never sooner than `retry` after the failure.
    if (tuneStarts && s.device == Device::unavailable && s.clock.now() - s.failedAt >= s.options.retry)
        s.device = Device::closed;
    if (note.frequency <= 0 || note.sounding <= 0) return;  // rests are the silence between notes
    if (s.device == Device::unavailable) return;
    s.notes.push_back({{note, start}});
    s.changed.notify_all();
    startThread();
}

void PcmSpeaker::stop(Nanos) {
    std::lock_guard lock(shared_->mutex);
    shared_->notes.clear();
    shared_->handedAny = false;  // whatever comes next starts a tune
    ++shared_->generation;
    shared_->changed.notify_all();
}

PcmSpeaker::Device PcmSpeaker::waitForDevice(std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared_->mutex);
    Shared& s = *shared_;
    if (s.device == Device::open) return Device::open;
    s.device = Device::closed;
    s.probe = true;
    s.changed.notify_all();
    startThread();
    bool answered = s.changed.wait_for(lock, timeout, [&s] { return !s.probe || s.finished; });
    if (!answered) return Device::opening;
    return s.device == Device::unavailable ? Device::unavailable : Device::open;
}

bool PcmSpeaker::waitUntilQuiet(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    const Shared& s = *shared_;
    return s.changed.wait_for(lock, timeout, [&s] {
        return s.finished || s.device == Device::unavailable ||
               (s.device == Device::closed && s.notes.empty() && !s.streaming && !s.probe);
    });
}

PcmSpeaker::Device PcmSpeaker::device() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->device;
}

int PcmSpeaker::rate() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->rate;
}

std::vector<NoteTiming> PcmSpeaker::timings() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->timings;
}

std::uint64_t PcmSpeaker::framesWritten() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->frames;
}

std::uint64_t PcmSpeaker::restarts() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->restarts;
}

}  // namespace vorskala
