#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/errors.h"

namespace engine {

// Holds the backend's lock for the scope of a change.
struct Mixer::Guard {
    AudioBackend& b;
    explicit Guard(AudioBackend& backend) : b(backend) { b.lock(); }
    ~Guard() { b.unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

Mixer::Mixer() : backend_(std::make_unique<RecordingAudio>()) {}

Mixer::Mixer(const SoundTable& sounds) : Mixer() { sounds_ = &sounds; }

Mixer::~Mixer() { backend_.reset(); }  // stop the device before the voices go

void Mixer::attach(const SoundTable& sounds) { sounds_ = &sounds; }

void Mixer::set_backend(std::unique_ptr<AudioBackend> backend) {
    backend_.reset();  // an old device stops calling mix() here
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

const std::vector<AudioCall>& Mixer::recorded() const {
    static const std::vector<AudioCall> none;
    auto* rec = dynamic_cast<const RecordingAudio*>(backend_.get());
    return rec ? rec->calls : none;
}

bool Mixer::valid(int sound) const {
    return sounds_ != nullptr && sound >= 0 && sound < static_cast<int>(sounds_->size());
}

void Mixer::record(const AudioCall& call) { backend_->record(call); }

int Mixer::play(int sound, double /*priority*/, bool loop) {
    if (!valid(sound)) return -1;
    // The file is opened here, not on the device's thread.
    std::unique_ptr<SoundStream> stream;
    std::shared_ptr<const SoundAsset> data = sounds_->share(sound);
    if (data->streamed()) {
        stream = std::make_unique<SoundStream>(*data);
        if (!stream->readable()) runner_error(data->stream.path + ": cannot open; plays silent");
    }
    int id = -1;
    {
        Guard g(*backend_);
        if (static_cast<int>(voices_.size()) >= kMaxVoices) {
            // Full: the oldest copy that ends by itself makes room; looping music is kept.
            auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                       [](const Voice& v) { return !v.loop; });
            if (oldest != voices_.end()) voices_.erase(oldest);
        }
        if (static_cast<int>(voices_.size()) < kMaxVoices) {
            id = next_id_++;
            voices_.push_back(Voice{id, sound, std::move(data), 0, loop, false, std::move(stream)});
        }
    }
    record({"play", sound, loop ? 1.0 : 0.0, static_cast<double>(id)});
    return id;
}

void Mixer::stop(int sound) {
    bool by_id = sound >= kFirstVoiceId;
    if (!by_id && !valid(sound)) return;
    {
        Guard g(*backend_);
        std::erase_if(voices_, [&](const Voice& v) { return (by_id ? v.id : v.sound) == sound; });
    }
    record({"stop", sound});
}

void Mixer::stop_all() {
    {
        Guard g(*backend_);
        voices_.clear();
    }
    record({"stop_all"});
}

void Mixer::pause(int sound) {
    bool by_id = sound >= kFirstVoiceId;
    if (!by_id && !valid(sound)) return;
    {
        Guard g(*backend_);
        for (Voice& v : voices_) {
            if ((by_id ? v.id : v.sound) == sound) v.paused = true;
        }
    }
    record({"pause", sound});
}

void Mixer::resume(int sound) {
    bool by_id = sound >= kFirstVoiceId;
    if (!by_id && !valid(sound)) return;
    {
        Guard g(*backend_);
        for (Voice& v : voices_) {
            if ((by_id ? v.id : v.sound) == sound) v.paused = false;
        }
    }
    record({"resume", sound});
}

bool Mixer::is_playing(int sound) const {
    bool by_id = sound >= kFirstVoiceId;
    if (!by_id && !valid(sound)) return false;
    Guard g(*backend_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return (by_id ? v.id : v.sound) == sound; });
}

namespace {

// A gain that is not a number is heard as silence, an infinite one as full scale or silence.
double usable_gain(double gain) {
    if (std::isnan(gain)) return 0;
    if (std::isinf(gain)) return gain > 0 ? 1 : 0;
    return gain;
}

// A fade's length in frames: none for a time that is not finite and positive, and never
// more than a counter of frames holds.
long long fade_frames(double time_ms) {
    if (!std::isfinite(time_ms) || time_ms <= 0) return 0;
    constexpr double kLongest = 1e18;
    const double frames = time_ms * kMixRate / 1000.0;
    return frames >= kLongest ? static_cast<long long>(kLongest) : static_cast<long long>(frames);
}

}  // namespace

void Mixer::set_gain(int sound, double gain, double time_ms) {
    if (!valid(sound)) return;
    gain = usable_gain(gain);
    {
        Guard g(*backend_);
        Gain& s = gains_[sound];
        s.stored = gain;
        const long long frames = fade_frames(time_ms);
        // A step too large for a double (between gains near its limits) is taken at once.
        const double per_frame = frames > 0 ? (gain - s.current) / static_cast<double>(frames) : 0;
        if (frames <= 0 || !std::isfinite(per_frame)) {
            s.current = gain;
            s.frames_left = 0;
        } else {
            s.per_frame = per_frame;
            s.frames_left = frames;
        }
    }
    record({"gain", sound, gain, time_ms});
}

double Mixer::gain(int sound) const {
    if (!valid(sound)) return 0;
    Guard g(*backend_);
    auto it = gains_.find(sound);
    return it == gains_.end() ? 1.0 : it->second.stored;
}

int Mixer::voice_count() const {
    Guard g(*backend_);
    return static_cast<int>(voices_.size());
}

// Runs on the device's thread with the device locked (or under the caller's control). Reads
// only the voices, never the sound table, which the game's thread may be changing.
void Mixer::mix(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    if (out != nullptr) accum_.assign(static_cast<std::size_t>(frames) * 2, 0);

    for (Voice& v : voices_) {
        const SoundAsset* snd = v.data.get();
        int channels = snd != nullptr ? std::max(snd->channels, 1) : 1;
        long long length = snd != nullptr ? snd->frame_count() : 0;
        if (length == 0) {  // nothing to hear: the copy ends at once, a loop too
            if (!v.paused) {
                v.loop = false;
                v.pos = 1;
            }
            continue;
        }
        if (v.paused) continue;
        double step =
            (snd->sample_rate > 0 ? snd->sample_rate : kMixRate) / static_cast<double>(kMixRate);
        auto it = gains_.find(v.sound);
        const double heard = it == gains_.end() ? 1.0 : it->second.current;
        const double gain = heard > 0 ? std::min(heard, 1.0) : 0.0;  // NaN: silence
        for (int f = 0; f < frames; ++f) {
            if (v.pos >= static_cast<double>(length)) {
                if (!v.loop) break;
                v.pos = std::fmod(v.pos, static_cast<double>(length));
            }
            if (out != nullptr) {
                auto i0 = static_cast<long long>(v.pos);
                long long i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
                double t = v.pos - static_cast<double>(i0);
                auto sample = [&](long long frame, int ch) {
                    return static_cast<double>(
                        v.stream ? v.stream->sample(frame, ch)
                                 : snd->samples[static_cast<std::size_t>(frame * channels + ch)]);
                };
                int right_ch = channels > 1 ? 1 : 0;
                double l = sample(i0, 0) + (sample(i1, 0) - sample(i0, 0)) * t;
                double r = sample(i0, right_ch) + (sample(i1, right_ch) - sample(i0, right_ch)) * t;
                accum_[static_cast<std::size_t>(f) * 2] += static_cast<std::int32_t>(l * gain);
                accum_[static_cast<std::size_t>(f) * 2 + 1] += static_cast<std::int32_t>(r * gain);
            }
            v.pos += step;
        }
    }
    // Finished copies end.
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.paused || v.loop) return false;
        long long length = v.data ? v.data->frame_count() : 0;
        return v.pos >= static_cast<double>(std::max(length, 1LL));
    });

    // Fades move on block by block.
    for (auto& [sound, g] : gains_) {
        if (g.frames_left <= 0) continue;
        long long n = std::min<long long>(g.frames_left, frames);
        g.frames_left -= n;
        g.current =
            g.frames_left == 0 ? g.stored : g.current + g.per_frame * static_cast<double>(n);
    }

    if (out != nullptr) {
        for (std::size_t i = 0; i < accum_.size(); ++i) {
            out[i] = limit_sample(accum_[i]);
        }
    }
}

}  // namespace engine
