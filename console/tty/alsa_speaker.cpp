#include "console/tty/alsa_speaker.h"

#include <alsa/asoundlib.h>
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
// Ten wake-ups a second while sound plays: each costs the machine about as
// much as rendering the whole period, so fewer, larger writes are cheaper.
constexpr unsigned kPeriodMicros = 100'000;
constexpr unsigned kBufferMicros = 400'000;
constexpr std::size_t kMaxTimings = 4096;
// How long the destructor waits for the thread (one stuck in a device's open
// is left to the end of the program).
constexpr auto kJoinWait = std::chrono::seconds(1);

// ALSA writes its complaints to stderr, which is the game's screen.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&quietAlsa); });
}

std::chrono::nanoseconds span(Nanos d) { return std::chrono::nanoseconds(std::max<Nanos>(d, 0)); }

// An open playback device, mono S16 in the machine's byte order.
struct Pcm {
    snd_pcm_t* handle = nullptr;
    snd_config_t* config = nullptr;
    unsigned rate = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_uframes_t buffer = 0;

    Pcm() = default;
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
    ~Pcm() {
        if (handle) snd_pcm_close(handle);
        if (config) snd_config_delete(config);
    }

    bool open(const AlsaSpeakerOptions& o) {
        int err = 0;
        if (o.config.empty()) {
            err = snd_pcm_open(&handle, o.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        } else {
            snd_input_t* in = nullptr;
            if (snd_config_top(&config) < 0) return false;
            if (snd_input_buffer_open(&in, o.config.data(), static_cast<ssize_t>(o.config.size())) < 0) return false;
            err = snd_config_load(config, in);
            snd_input_close(in);
            if (err >= 0)
                err = snd_pcm_open_lconf(&handle, o.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK, config);
        }
        if (err < 0) {
            handle = nullptr;
            return false;
        }
        return configure(o);
    }

    bool configure(const AlsaSpeakerOptions& o) {
        snd_pcm_hw_params_t* hw = nullptr;
        if (snd_pcm_hw_params_malloc(&hw) < 0) return false;
        std::unique_ptr<snd_pcm_hw_params_t, void (*)(snd_pcm_hw_params_t*)> hwOwner(hw, snd_pcm_hw_params_free);
        rate = static_cast<unsigned>(o.rate);
        unsigned periodTime = kPeriodMicros, bufferTime = kBufferMicros;
        int dir = 0;
        if (snd_pcm_hw_params_any(handle, hw) < 0 || snd_pcm_hw_params_set_rate_resample(handle, hw, 1) < 0 ||
            snd_pcm_hw_params_set_access(handle, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
            snd_pcm_hw_params_set_format(handle, hw, SND_PCM_FORMAT_S16) < 0 ||
            snd_pcm_hw_params_set_channels(handle, hw, 1) < 0 ||
            snd_pcm_hw_params_set_rate_near(handle, hw, &rate, &dir) < 0 ||
            snd_pcm_hw_params_set_buffer_time_near(handle, hw, &bufferTime, &dir) < 0 ||
            snd_pcm_hw_params_set_period_time_near(handle, hw, &periodTime, &dir) < 0 ||
            snd_pcm_hw_params(handle, hw) < 0)
            return false;
        if (snd_pcm_hw_params_get_period_size(hw, &period, &dir) < 0 ||
            snd_pcm_hw_params_get_buffer_size(hw, &buffer) < 0 || rate == 0 || period == 0)
            return false;

        snd_pcm_sw_params_t* sw = nullptr;
        if (snd_pcm_sw_params_malloc(&sw) < 0) return false;
        std::unique_ptr<snd_pcm_sw_params_t, void (*)(snd_pcm_sw_params_t*)> swOwner(sw, snd_pcm_sw_params_free);
        // Start with the first frame written: what is handed over at t - lead
        // then sounds at t.
        return snd_pcm_sw_params_current(handle, sw) >= 0 && snd_pcm_sw_params_set_start_threshold(handle, sw, 1) >= 0 &&
               snd_pcm_sw_params_set_avail_min(handle, sw, period) >= 0 && snd_pcm_sw_params(handle, sw) >= 0;
    }
};

struct Queued {
    ScheduledNote n;
    bool timed = false;  // its first frame has gone to the device
    Nanos end() const { return n.start + n.note.sounding; }
};

}  // namespace

struct AlsaSpeaker::Shared {
    Shared(const Clock& c, AlsaSpeakerOptions o) : clock(c), options(std::move(o)) {}

    const Clock& clock;
    const AlsaSpeakerOptions options;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Queued> notes;  // in start order
    std::uint64_t generation = 0;  // counts stops: a stream of an older generation is dropped
    bool quit = false;
    bool started = false;
    bool finished = false;
    Device device = Device::closed;
    bool streaming = false;
    int rate = 0;
    std::vector<NoteTiming> timings;
    std::uint64_t frames = 0;
    std::uint64_t restarts = 0;

    void run();
};

namespace {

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

void AlsaSpeaker::Shared::run() {
    struct Finish {
        Shared& s;
        ~Finish() {
            std::lock_guard lock(s.mutex);
            s.finished = true;
            s.streaming = false;
            s.changed.notify_all();
        }
    } finish{*this};

    Pcm pcm;
    bool opened = pcm.open(options);
    std::unique_lock lock(mutex);
    if (quit) return;
    if (!opened) {
        device = Device::unavailable;
        notes.clear();
        changed.notify_all();
        return;
    }
    device = Device::open;
    rate = static_cast<int>(pcm.rate);
    changed.notify_all();

    const auto frameRate = static_cast<int>(pcm.rate);
    const Nanos period = static_cast<Nanos>(pcm.period) * kSecond / frameRate;
    const Nanos bufferTime = static_cast<Nanos>(pcm.buffer) * kSecond / frameRate;
    // The device must have room for the lead and a period more.
    const Nanos lead = std::clamp(options.lead, period, std::max(period, bufferTime - 2 * period));
    // Later than this and the device has surely run dry: start again from now.
    const Nanos late = std::max<Nanos>(2 * period, 50'000'000);
    std::vector<std::int16_t> samples(pcm.period);
    std::vector<ScheduledNote> sounding;
    Stream st;

    // Every ALSA call is made with the lock released, so the game never waits for the device.
    auto unlocked = [&lock](auto&& f) {
        lock.unlock();
        auto r = f();
        lock.lock();
        return r;
    };
    auto lost = [&] {
        device = Device::unavailable;
        notes.clear();
        streaming = false;
        st.running = false;
        changed.notify_all();
    };
    auto endStream = [&] {
        unlocked([&] { return snd_pcm_drop(pcm.handle); });
        st.running = false;
        streaming = false;
        changed.notify_all();
    };
    auto restart = [&](Nanos now) {
        st.origin = now;
        st.written = 0;
        ++restarts;
    };

    while (!quit && device == Device::open) {
        if (st.running && st.generation != generation) {  // stopped: silence at once
            endStream();
            continue;
        }
        Nanos now = clock.now();
        if (!st.running) {
            while (!notes.empty() && notes.front().end() <= now) notes.pop_front();
            if (notes.empty()) {
                changed.notify_all();  // quiet now, for whoever waits for that
                changed.wait(lock);
                continue;
            }
            Nanos wake = notes.front().n.start - lead;
            if (now < wake) {
                changed.wait_for(lock, span(wake - now));
                continue;
            }
            if (unlocked([&] { return snd_pcm_prepare(pcm.handle); }) < 0) {
                lost();
                break;
            }
            st = {true, now, 0, now, generation};
            streaming = true;
            continue;
        }

        Nanos next = frameTime(st.origin, frameRate, st.written);
        // A note handed over after the frames at its start were written (a
        // piano key in the silence after the last one) would sound late by up
        // to a lead and a period. Where the device holds only silence, drop
        // that and open a new stream for the note at once.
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
            unlocked([&] {
                snd_pcm_drop(pcm.handle);
                return snd_pcm_prepare(pcm.handle);
            });
            restart(now);
            continue;
        }
        // Nothing more to sound soon: let the stream end (a later note opens a new one).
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

        // One period of sound.
        const auto chunk = static_cast<std::int64_t>(samples.size());
        Nanos chunkEnd = frameTime(st.origin, frameRate, st.written + chunk);
        sounding.clear();
        for (const Queued& q : notes) {
            if (q.n.start >= chunkEnd) break;
            sounding.push_back(q.n);
            st.soundUntil = std::max(st.soundUntil, q.n.start + q.n.note.sounding);
        }
        const std::uint64_t gen = st.generation;
        const std::int64_t first = st.written;
        snd_pcm_sframes_t delay = 0;
        Nanos handed = 0;
        auto n = unlocked([&] {
            renderSquare(sounding, st.origin, frameRate, first, samples, kAmplitude);
            if (snd_pcm_delay(pcm.handle, &delay) < 0) delay = 0;
            handed = clock.now();
            return snd_pcm_writei(pcm.handle, samples.data(), samples.size());
        });
        if (gen != generation) continue;  // stopped meanwhile
        if (n == -EAGAIN) {               // the device is full: it plays slower than the clock
            changed.wait_for(lock, span(period / 2));
            continue;
        }
        if (n < 0) {
            if (unlocked([&] { return snd_pcm_recover(pcm.handle, static_cast<int>(n), 1); }) < 0) {
                lost();
                break;
            }
            restart(clock.now());
            continue;
        }
        for (Queued& q : notes) {
            if (q.timed) continue;
            std::int64_t f = frameAt(st.origin, frameRate, q.n.start);
            if (f >= first + n) break;
            q.timed = true;
            if (f < first || timings.size() >= kMaxTimings) continue;  // begun before this stream
            Nanos sounds = handed + (static_cast<Nanos>(delay) + (f - first)) * kSecond / frameRate;
            Nanos writeFrom = frameTime(st.origin, frameRate, first);
            timings.push_back({q.n.start, frameTime(st.origin, frameRate, f), writeFrom, handed, sounds,
                               writeFrom < st.origin + lead});
        }
        st.written += n;
        frames += static_cast<std::uint64_t>(n);
    }
    if (st.running) unlocked([&] { return snd_pcm_drop(pcm.handle); });
}

AlsaSpeaker::AlsaSpeaker(const Clock& clock, AlsaSpeakerOptions options)
    : shared_(std::make_shared<Shared>(clock, std::move(options))) {}

void AlsaSpeaker::openDevice() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->started) return;
    shared_->started = true;
    shared_->device = Device::opening;
    silenceAlsa();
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

AlsaSpeaker::~AlsaSpeaker() {
    std::unique_lock lock(shared_->mutex);
    if (!thread_.joinable()) return;  // never opened
    shared_->quit = true;
    shared_->notes.clear();
    shared_->changed.notify_all();
    bool done = shared_->changed.wait_for(lock, kJoinWait, [this] { return shared_->finished; });
    lock.unlock();
    if (done) {
        thread_.join();
    } else {
        thread_.detach();  // it holds its own share of the state
    }
}

void AlsaSpeaker::play(const Note& note, Nanos start) {
    if (note.frequency <= 0 || note.sounding <= 0) return;  // rests are the silence between notes
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->device == Device::unavailable) return;
        shared_->notes.push_back({{note, start}});
        shared_->changed.notify_all();
    }
    openDevice();
}

void AlsaSpeaker::stop(Nanos) {
    std::lock_guard lock(shared_->mutex);
    shared_->notes.clear();
    ++shared_->generation;
    shared_->changed.notify_all();
}

AlsaSpeaker::Device AlsaSpeaker::waitForDevice(std::chrono::milliseconds timeout) {
    openDevice();
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, timeout, [this] { return shared_->device != Device::opening; });
    return shared_->device;
}

bool AlsaSpeaker::waitUntilQuiet(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->changed.wait_for(lock, timeout, [this] {
        return shared_->device == Device::unavailable || (shared_->device == Device::closed && shared_->notes.empty()) ||
               (shared_->device == Device::open && shared_->notes.empty() && !shared_->streaming);
    });
}

int AlsaSpeaker::rate() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->rate;
}

std::vector<NoteTiming> AlsaSpeaker::timings() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->timings;
}

std::uint64_t AlsaSpeaker::framesWritten() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->frames;
}

std::uint64_t AlsaSpeaker::restarts() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->restarts;
}

}  // namespace vorskala
