/*
 * Renders sound into mono float buffers that callers mix into, normalize and then write as WAV.
 * add_tone runs one oscillator per call, sample by sample: an exponential pitch glide with
 * optional vibrato, then a wave shape, an attack/decay/sustain/release envelope and a one-pole
 * low-pass. add_voice runs a pulsed source or breath noise through two band-pass resonators per
 * syllable. Both mix through Buffer::add, which wraps writes in looping buffers and grows other
 * buffers. Noise comes from seeded xorshift, so the same parameters always give the same samples.
 */
#include "tools/gen_sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace gen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// xorshift32: a fixed, portable noise sequence (std distributions differ between libraries).
struct Noise {
    std::uint32_t state;
    // A zero state would make xorshift output zero forever, so seed 0 is swapped for a nonzero
    // constant.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits divided by 2^23 lie in [0, 2), so subtracting 1 gives noise in [-1, 1).
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// Band-pass biquad with 0 dB peak gain.
struct Resonator {
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // With this band-pass form the x1 coefficient is zero, which is why there is no b1 and run
    // skips the x1 term.
    Resonator(double freq, double q) {
        const double w0 = kTwoPi * freq / kRate;
        const double alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Formants {
    double f1, f2;
};

Formants formants_of(char vowel) {
    switch (vowel) {
        case 'e':
            return {450, 2000};
        case 'i':
            return {300, 2400};
        case 'o':
            return {500, 850};
        case 'u':
            return {330, 750};
        default:
            return {800, 1250};  // 'a'
    }
}

}  // namespace

// The length is rounded to whole samples: 1.5 s gives 33075 zeros.
Buffer Buffer::fixed_loop(double seconds) {
    Buffer b;
    b.loop = true;
    b.samples.assign(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
    return b;
}

// An empty looping buffer drops the write, which avoids a modulo by zero. A non-looping buffer is
// grown with zeros up to the index.
void Buffer::add(std::size_t index, float value) {
    if (loop) {
        if (samples.empty()) return;
        samples[index % samples.size()] += value;
        return;
    }
    if (index >= samples.size()) samples.resize(index + 1, 0.0f);
    samples[index] += value;
}

// Note 69 is 440 Hz and each 12 notes double it: note 81 gives 880 Hz.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

void add_tone(Buffer& buf, double at, const Tone& tone) {
    const auto n = static_cast<std::size_t>(std::lround(tone.dur * kRate));
    const auto start = static_cast<std::size_t>(std::lround(at * kRate));
    const double f1 = tone.f1 > 0 ? tone.f1 : tone.f0;
    // When lowpass is 0, lp is 1, so `filtered` equals x each sample and the wave passes
    // unchanged.
    const double lp = tone.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * tone.lowpass / kRate) : 1.0;
    Noise noise(tone.seed);
    double phase = 0.0, held = noise.next(), filtered = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The glide is geometric, so f equals f1 at t = dur. For the kick's sweep from 160 Hz to
        // 45 Hz, f is about 84.9 Hz halfway through.
        double f = tone.f0 * std::pow(f1 / tone.f0, t / tone.dur);
        if (tone.vibrato_semis != 0.0) {
            f *= std::pow(2.0, tone.vibrato_semis * std::sin(kTwoPi * tone.vibrato_hz * t) / 12.0);
        }
        phase += f / kRate;
        // Each wrap draws a new held value, so Noise below a frequency of kRate is sample-and-hold
        // noise clocked at f.
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.next();
        }
        double x = 0.0;
        switch (tone.wave) {
            case Wave::Square:  // centred, so narrow pulses add no DC offset
                // The pulse's mean is 2*duty-1, and subtracting it centres the wave. At duty 0.25
                // the wave swings between 1.5 and -0.5.
                x = (phase < tone.duty ? 1.0 : -1.0) - (2.0 * tone.duty - 1.0);
                break;
            case Wave::Triangle:
                x = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Wave::Saw:
                x = 2.0 * phase - 1.0;
                break;
            case Wave::Sine:
                x = std::sin(kTwoPi * phase);
                break;
            case Wave::Noise:
                x = f >= kRate ? noise.next() : held;
                break;
        }
        // Once t reaches the attack, the decay formula replaces the ramp. With decay at 0 the
        // level stays at 1, and release then scales it linearly to 0 at dur.
        double env = tone.attack > 0 && t < tone.attack ? t / tone.attack : 1.0;
        if (tone.decay > 0 && t >= tone.attack) {
            env = tone.sustain + (1.0 - tone.sustain) * std::exp(-(t - tone.attack) / tone.decay);
        }
        const double left = tone.dur - t;
        if (tone.release > 0 && left < tone.release) env *= left / tone.release;
        filtered += lp * (x - filtered);
        buf.add(start + i, static_cast<float>(tone.vol * env * filtered));
    }
}

void add_voice(Buffer& buf, double at, const std::vector<Syllable>& syllables) {
    // Syllables play back to back, each starting after the previous breath plus duration.
    double when = at;
    std::uint32_t seed = 77;
    for (const Syllable& s : syllables) {
        // A small cartoon character: formants a little above an adult's.
        const Formants fm = formants_of(s.vowel);
        Resonator r1(fm.f1 * 1.2, 5.0), r2(fm.f2 * 1.2, 7.0);
        Noise noise(seed++);
        const double total = s.breath + s.dur;
        const auto n = static_cast<std::size_t>(std::lround(total * kRate));
        const auto start = static_cast<std::size_t>(std::lround(when * kRate));
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double src = 0.0, env = 0.0;
            if (t < s.breath) {
                src = noise.next() * 0.6;
                env = t / s.breath;
            } else {
                const double tv = t - s.breath;
                const double k = tv / s.dur;
                const double f = s.pitch0 * std::pow(s.pitch1 / s.pitch0, k) *
                                 (1.0 + 0.015 * std::sin(kTwoPi * 6.0 * tv));
                phase += f / kRate;
                phase -= std::floor(phase);
                // Glottal-like pulse: a saw with a softened reset, plus a breath of noise.
                src = (2.0 * phase - 1.0) * 0.8 + noise.next() * 0.05;
                // This gives a 12 ms fade-in and a 40 ms fade-out of the voiced part.
                env = std::min(1.0, tv / 0.012) * std::min(1.0, (s.dur - tv) / 0.04);
            }
            // Both formants and a little dry source are mixed, then scaled by 2.5 below.
            const double y = r1.run(src) * 1.0 + r2.run(src) * 0.6 + src * 0.08;
            buf.add(start + i, static_cast<float>(s.vol * env * y * 2.5));
        }
        when += total;
    }
}

void normalize(Buffer& buf, double peak) {
    float top = 0.0f;
    for (float s : buf.samples) top = std::max(top, std::abs(s));
    if (top <= 1e-9f) return;
    const auto k = static_cast<float>(peak / top);
    for (float& s : buf.samples) s *= k;
}

void write_wav(const std::filesystem::path& file, const Buffer& buf) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error(file.string() + ": cannot write");
    auto u32 = [&](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    // Each sample takes 2 bytes of 16-bit data.
    const auto data_bytes = static_cast<std::uint32_t>(buf.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size excludes its first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36.
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Byte rate and block align assume 2 bytes per mono frame.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data_bytes);
    for (float s : buf.samples) {
        const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
        // Clamped values map to ±32767. Negative values go through int16 so their two's-complement
        // bits are written little-endian.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
    }
}

}  // namespace gen
