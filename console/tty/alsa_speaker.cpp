/*
 * Plays mono signed 16-bit sound through ALSA behind the PcmDevice interface. open loads the
 * configuration once, closes any earlier handle, opens a new one and has configure negotiate the
 * format; if either of the last two steps fails, no handle is kept. An empty configuration text
 * selects the system's ALSA settings, any other text a private tree owned by the object.
 */
#include "console/tty/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace vorskala {

namespace {

// ALSA writes its complaints to stderr, which is the game's screen.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static std::once_flag once;
    // The handler is global to the library, so one installation serves all devices.
    std::call_once(once, [] { snd_lib_error_set_handler(&quietAlsa); });
}

class AlsaPcm : public PcmDevice {
public:
    AlsaPcm(std::string device, std::string config) : device_(std::move(device)), configText_(std::move(config)) {}
    // The PCM is closed before the configuration tree it was opened with is deleted.
    ~AlsaPcm() override {
        close();
        if (config_) snd_config_delete(config_);
    }

    void load() override {
        silenceAlsa();
        if (loaded_) return;
        // Set before the work, so a failed load is not tried again by later opens.
        loaded_ = true;
        if (configText_.empty()) {
            snd_config_update();  // what every open would read first
            return;
        }
        snd_input_t* in = nullptr;
        if (snd_config_top(&config_) < 0) return;
        if (snd_input_buffer_open(&in, configText_.data(), static_cast<ssize_t>(configText_.size())) < 0) return;
        int err = snd_config_load(config_, in);
        snd_input_close(in);
        // A text that does not parse leaves no tree. open then keeps its initial -EINVAL and
        // returns nothing, rather than falling back on the system's settings.
        if (err < 0) {
            snd_config_delete(config_);
            config_ = nullptr;
            broken_ = true;
        }
    }

    std::optional<PcmFormat> open(int rate, std::chrono::microseconds period,
                                  std::chrono::microseconds buffer) override {
        load();
        // Releases the previous handle first, so open can be called again with other timings.
        close();
        int err = -EINVAL;
        if (configText_.empty()) {
            // Non-blocking mode makes a busy device fail at once instead of waiting, and lets
            // writes return when the buffer is full.
            err = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        } else if (config_ && !broken_) {
            err = snd_pcm_open_lconf(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK, config_);
        }
        if (err < 0) {
            pcm_ = nullptr;
            return std::nullopt;
        }
        auto format = configure(rate, period, buffer);
        if (!format) close();
        return format;
    }

    // This call and those down to drop pass pcm_ on unchecked, so they need a successful open with
    // no close since.
    int prepare() override { return snd_pcm_prepare(pcm_); }
    std::int64_t write(std::span<const std::int16_t> frames) override {
        // With one channel a frame is one sample, so the span's size is the frame count. The
        // result is the number of frames taken, possibly fewer than given, or a negative error
        // code.
        return snd_pcm_writei(pcm_, frames.data(), frames.size());
    }
    // The last argument keeps ALSA from printing the error it recovers from.
    int recover(int error) override { return snd_pcm_recover(pcm_, error, 1); }
    std::int64_t delay() override {
        snd_pcm_sframes_t d = 0;
        // A failed query counts as nothing queued.
        return snd_pcm_delay(pcm_, &d) < 0 ? 0 : d;
    }
    void drop() override { snd_pcm_drop(pcm_); }
    void close() override {
        if (pcm_) snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

private:
    std::optional<PcmFormat> configure(int rateAsked, std::chrono::microseconds periodAsked,
                                       std::chrono::microseconds bufferAsked) {
        snd_pcm_hw_params_t* hw = nullptr;
        if (snd_pcm_hw_params_malloc(&hw) < 0) return std::nullopt;
        // The owner frees the parameters on every return below, early or not.
        std::unique_ptr<snd_pcm_hw_params_t, void (*)(snd_pcm_hw_params_t*)> hwOwner(hw, snd_pcm_hw_params_free);
        auto rate = static_cast<unsigned>(rateAsked);
        auto periodTime = static_cast<unsigned>(periodAsked.count());
        auto bufferTime = static_cast<unsigned>(bufferAsked.count());
        snd_pcm_uframes_t period = 0, buffer = 0;
        int dir = 0;
        // Starts from all the device can do and narrows it step by step; the last call installs
        // the choice. The "near" calls write back what was granted, so rate may differ from the
        // rate asked for.
        if (snd_pcm_hw_params_any(pcm_, hw) < 0 || snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1) < 0 ||
            snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
            snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16) < 0 ||
            snd_pcm_hw_params_set_channels(pcm_, hw, 1) < 0 ||
            snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, &dir) < 0 ||
            snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &bufferTime, &dir) < 0 ||
            snd_pcm_hw_params_set_period_time_near(pcm_, hw, &periodTime, &dir) < 0 ||
            snd_pcm_hw_params(pcm_, hw) < 0)
            return std::nullopt;
        // Sizes are read only after installation, in frames: a 10 ms period at 48000 frames a
        // second is 480. A zero rate or period is refused, so callers never receive one.
        if (snd_pcm_hw_params_get_period_size(hw, &period, &dir) < 0 ||
            snd_pcm_hw_params_get_buffer_size(hw, &buffer) < 0 || rate == 0 || period == 0)
            return std::nullopt;

        // Software parameters start from the current ones, and only the start threshold and the
        // wake-up level of one free period are changed.
        snd_pcm_sw_params_t* sw = nullptr;
        if (snd_pcm_sw_params_malloc(&sw) < 0) return std::nullopt;
        std::unique_ptr<snd_pcm_sw_params_t, void (*)(snd_pcm_sw_params_t*)> swOwner(sw, snd_pcm_sw_params_free);
        // Start with the first frame written: what is handed over at t - lead
        // then sounds at t.
        if (snd_pcm_sw_params_current(pcm_, sw) < 0 || snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1) < 0 ||
            snd_pcm_sw_params_set_avail_min(pcm_, sw, period) < 0 || snd_pcm_sw_params(pcm_, sw) < 0)
            return std::nullopt;
        // Reports the granted values, not the ones requested; timing must be computed from these.
        return PcmFormat{static_cast<int>(rate), static_cast<std::int64_t>(period), static_cast<std::int64_t>(buffer)};
    }

    const std::string device_;
    const std::string configText_;
    snd_config_t* config_ = nullptr;
    bool loaded_ = false;
    bool broken_ = false;
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

// The only way to obtain the device from outside, as its class is local to this source.
std::shared_ptr<PcmDevice> makeAlsaPcm(std::string device, std::string config) {
    return std::make_shared<AlsaPcm>(std::move(device), std::move(config));
}

}  // namespace vorskala
