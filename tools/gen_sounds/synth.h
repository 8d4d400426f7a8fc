// Tiny deterministic synthesizer for the sound generator: oscillators with pitch sweeps
// and envelopes, a vowel-like voice, and a 16-bit WAV writer. Everything is a pure
// function of its parameters, so regenerating gives byte-identical files.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

constexpr int kRate = 22050;

// Mono float samples. A looping buffer has a fixed length and wraps anything written past
// its end to the start, so a note ringing over the loop point continues seamlessly.
struct Buffer {
    std::vector<float> samples;
    bool loop = false;

    static Buffer fixed_loop(double seconds);
    void add(std::size_t index, float value);
};

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// One note or sweep. Frequency glides exponentially from f0 to f1 over the duration; the
// noise wave uses the frequency as its clock (higher = brighter hiss).
struct Tone {
    Wave wave = Wave::Square;
    double f0 = 440.0, f1 = 0.0;  // f1 <= 0 means f1 = f0
    double dur = 0.1;
    double vol = 0.4;
    double duty = 0.5;           // square only
    double attack = 0.002;       // seconds to full volume
    double decay = 0.0;          // time constant of the fall toward `sustain` (0 = none)
    double sustain = 1.0;        // level the decay approaches
    double release = 0.01;       // linear fade at the end
    double vibrato_hz = 0.0;     // pitch wobble
    double vibrato_semis = 0.0;  // its depth in semitones
    double lowpass = 0.0;        // one-pole low-pass cutoff in Hz (0 = off)
    std::uint32_t seed = 1;      // noise sequence
};

void add_tone(Buffer& buf, double at, const Tone& tone);

// Vowel-like blip: a buzzy source shaped by two formant resonators. `vowel` is one of
// "a e i o u"; `breath` adds an h-like noise onset of that many seconds.
struct Syllable {
    char vowel = 'a';
    double dur = 0.15;
    double pitch0 = 300.0, pitch1 = 300.0;
    double breath = 0.0;
    double vol = 0.5;
};
void add_voice(Buffer& buf, double at, const std::vector<Syllable>& syllables);

double midi_hz(double note);

// Scales the buffer so its peak is `peak` (of full scale); silent buffers are left alone.
void normalize(Buffer& buf, double peak);

void write_wav(const std::filesystem::path& file, const Buffer& buf);

}  // namespace gen
