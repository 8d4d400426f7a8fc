// The audio mixer: playing sound instances ("voices") and per-sound gains, mixed to 16-bit
// stereo at 44100 Hz. The state machine is the same with every backend; a backend only
// supplies the lock around changes (the SDL device mixes on its own thread) or records the
// calls (headless runs and tests, where nothing is heard).
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/sound_stream.h"
#include "engine/core/assets.h"

namespace engine {

inline constexpr int kMixRate = 44100;
inline constexpr int kMaxVoices = 32;
inline constexpr int kFirstVoiceId = 100000;  // playing-instance ids; below are sound indices

// The mix's limiter. A sum of voices up to the knee is output exactly as it is (every sound
// alone at full gain stays below it, so quiet passages and the volumes' ratios are untouched);
// above, it bends smoothly toward the ceiling and never reaches it, so a loud effect over the
// music is softened instead of clipped at full scale.
inline constexpr std::int32_t kLimitKnee = 28672;     // -1.2 dBFS
inline constexpr std::int32_t kLimitCeiling = 32256;  // -0.14 dBFS

// One mixed sample as it is heard: exact up to the knee; above, the knee plus
// over * room / (over + room) (slope 1 at the knee, rising ever more slowly toward the
// ceiling), the same for negative sums. Monotonic, and plain arithmetic: the same everywhere.
inline std::int16_t limit_sample(std::int32_t sum) {
    const std::int32_t size = sum < 0 ? -sum : sum;
    if (size <= kLimitKnee) return static_cast<std::int16_t>(sum);
    const double over = size - kLimitKnee;
    const double room = kLimitCeiling - kLimitKnee;
    const auto bent =
        kLimitKnee + static_cast<std::int32_t>(std::lround(over * room / (over + room)));
    return static_cast<std::int16_t>(sum < 0 ? -bent : bent);
}

// One call as the recording backend keeps it.
struct AudioCall {
    std::string name;  // "play", "stop", "stop_all", "pause", "resume", "gain"
    int sound = -1;
    double a = 0, b = 0;  // play: loop, result id; gain: gain, time
    bool operator==(const AudioCall&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Held around every change of the mixer's state.
    virtual void lock() {}
    virtual void unlock() {}
    virtual void record(const AudioCall&) {}
};

// Mixes nothing; keeps every call.
class RecordingAudio : public AudioBackend {
public:
    void record(const AudioCall& call) override { calls.push_back(call); }
    std::vector<AudioCall> calls;
};

class Mixer {
public:
    Mixer();  // no sounds yet, recording backend
    explicit Mixer(const SoundTable& sounds);
    explicit Mixer(const SoundTable&&) = delete;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The sound table the indices refer to; it must outlive its use here. Only play()
    // reads it, on the game's thread: a playing copy holds its own share of the sound's
    // data, so the table may grow or have sounds replaced while the device mixes.
    void attach(const SoundTable& sounds);
    void attach(const SoundTable&&) = delete;
    void set_backend(std::unique_ptr<AudioBackend> backend);
    // The recording backend's calls (empty with another backend).
    const std::vector<AudioCall>& recorded() const;

    // Every call ignores a value that names no sound (and returns -1 / false).
    int play(int sound, double priority, bool loop);  // priority is ignored
    void stop(int sound);  // every copy, paused ones too; also a playing-instance id
    void stop_all();
    void pause(int sound);  // every copy; also a playing-instance id
    void resume(int sound);
    bool is_playing(int sound) const;  // a paused copy counts as playing
    // The sound's gain, for copies playing now and later ones; reached after `time_ms`
    // (at once when 0). Kept as given; clamped to 0..1 only when mixing.
    void set_gain(int sound, double gain, double time_ms);
    double gain(int sound) const;  // 1 until set
    int voice_count() const;

    // Writes `frames` interleaved stereo frames to `out` and moves every voice on; with
    // `out` null it only moves them on (a headless run can keep time with it).
    void mix(std::int16_t* out, int frames);

private:
    struct Voice {
        int id;
        int sound;
        std::shared_ptr<const SoundAsset> data;  // the sound as it was when the copy started
        double pos = 0;                          // in source frames
        bool loop = false;
        bool paused = false;
        std::unique_ptr<SoundStream> stream;  // a streamed sound's samples
    };
    struct Gain {
        double stored = 1;   // what was asked for
        double current = 1;  // what is heard now (moves toward stored during a fade)
        double per_frame = 0;
        long long frames_left = 0;
    };
    struct Guard;
    bool valid(int sound) const;
    void record(const AudioCall& call);

    const SoundTable* sounds_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::unordered_map<int, Gain> gains_;
    std::vector<std::int32_t> accum_;
    int next_id_ = kFirstVoiceId;
};

}  // namespace engine
