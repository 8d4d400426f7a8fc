// Sound effects and voice clips: short chip-style sweeps, noise bursts and vowel blips.
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "tools/gen_sounds/sounds.h"

namespace gen {

namespace {

// Sets only the six fields shared by every voice type; the other fields used in this file (duty,
// decay, sustain, lowpass, seed, attack, release, vibrato) keep the Tone defaults until a helper
// or caller overwrites them.
Tone make(Wave wave, double f0, double f1, double dur, double vol) {
    Tone t;
    t.wave = wave;
    t.f0 = f0;
    t.f1 = f1;
    t.dur = dur;
    t.vol = vol;
    return t;
}
// Duty defaults to 0.5. The recipes also pass 0.4, 0.25 and 0.125.
Tone sq(double f0, double f1, double dur, double vol, double duty = 0.5) {
    Tone t = make(Wave::Square, f0, f1, dur, vol);
    t.duty = duty;
    return t;
}
Tone tri(double f0, double f1, double dur, double vol) {
    return make(Wave::Triangle, f0, f1, dur, vol);
}
Tone sine(double f0, double f1, double dur, double vol) {
    return make(Wave::Sine, f0, f1, dur, vol);
}
// Noise whose clock glides from c0 to c1, softened by a low-pass at `lp` Hz.
Tone noise(double c0, double c1, double dur, double vol, double lp, std::uint32_t seed = 1) {
    // The glide start and end are stored in f0 and f1, the same fields the pitched voices use. The
    // seed defaults to 1, and snd_spinjump relies on that default by passing no seed.
    Tone t = make(Wave::Noise, c0, c1, dur, vol);
    t.lowpass = lp;
    t.seed = seed;
    return t;
}
// Takes the Tone by value and returns the changed copy, so it nests with wobbling in either order
// (snd_ouch wraps decaying in wobbling). It also forces sustain to 0, unlike arpeggio, which sets
// decay itself and keeps sustain at 0.2.
Tone decaying(Tone t, double decay) {
    t.decay = decay;
    t.sustain = 0.0;
    return t;
}
// Returns a copy with vibrato_hz and vibrato_semis set; the envelope fields are left unchanged.
Tone wobbling(Tone t, double hz, double semis) {
    t.vibrato_hz = hz;
    t.vibrato_semis = semis;
    return t;
}

// A run of equal-length notes (MIDI numbers), each decaying a little.
void arpeggio(Buffer& b, double at, std::initializer_list<double> notes, double step, double vol,
              double duty = 0.5, Wave wave = Wave::Square) {
    // Note onsets are `step` apart, but each note lasts 1.6 steps with a decay of 1.2 steps, so
    // neighbouring notes overlap. With step 0.06 and seven notes, onsets fall at 0, 0.06, ...,
    // 0.36 s, each note runs 0.096 s, and decay is 0.072 s.
    double t = at;
    for (double n : notes) {
        Tone tone = make(wave, midi_hz(n), 0, step * 1.6, vol);
        tone.duty = duty;
        tone.decay = step * 1.2;
        tone.sustain = 0.2;
        add_tone(b, t, tone);
        t += step;
    }
}

// A bell-like ping: a triangle with a quiet fifth above, long decay.
void bell(Buffer& b, double at, double note, double dur, double vol) {
    // The overtone is 19 semitones up (an octave plus a fifth). It lasts 0.6 of the duration and
    // its decay is half the main tone's share. For dur 1.2, the triangle runs 1.2 s with decay
    // 0.36 s and the overtone runs 0.72 s with decay 0.18 s.
    add_tone(b, at, decaying(tri(midi_hz(note), 0, dur, vol), dur * 0.3));
    add_tone(b, at, decaying(sine(midi_hz(note + 19), 0, dur * 0.6, vol * 0.25), dur * 0.15));
}

// Fills a looping buffer with `t` made `fade` longer than the loop and faded in and out
// over that overlap, so the wrapped end cross-fades into the start without a click.
Buffer seamless(double loop, Tone t, double fade = 0.05) {
    // Any dur the caller set is overwritten, which is why snd_wallslide and snd_skid pass 0. For
    // loop 0.5 and the default fade 0.05, the tone runs 0.55 s with a 0.05 s attack and release.
    Buffer b = Buffer::fixed_loop(loop);
    t.dur = loop + fade;
    t.attack = fade;
    t.release = fade;
    add_tone(b, 0, t);
    return b;
}

// Wraps a single layer starting at time 0, for recipes that need only one Tone.
Buffer one(const Tone& t) {
    Buffer b;
    add_tone(b, 0, t);
    return b;
}

// --- Footsteps: one recipe per floor material, two alternating steps and a landing. ---

Buffer step(const std::string& material, int which) {
    // which: 1 and 2 are the alternating feet (slightly different pitch), 3 the landing.
    const double k = which == 2 ? 0.88 : 1.0;
    // Only the landing (which == 3) gets land = 1, which adds 0.3 to the thud volume for stone and
    // plain ground and enables the second water chirp. len = 1.8 stretches the scaled durations. A
    // stone landing gives a 0.09 s noise with decay 0.027 s and a 0.108 s thud at volume 0.7.
    const double land = which == 3 ? 1.0 : 0.0;
    const double len = which == 3 ? 1.8 : 1.0;
    // Seeds 12, 13 and 14 give each foot and the landing its own noise. The same three seeds are
    // reused for every material.
    const std::uint32_t seed = 11 + which;
    Buffer b;
    // Any string that matches none of the names, including the "plain" passed by recipes, takes
    // the final else branch.
    if (material == "stone") {
        add_tone(b, 0, decaying(noise(9000 * k, 5000, 0.05 * len, 0.5, 3500, seed), 0.015 * len));
        // The short click keeps a fixed length and decay, so neither k nor len changes it.
        add_tone(b, 0, decaying(sq(1700 * k, 1400, 0.012, 0.15, 0.25), 0.005));
        add_tone(b, 0, decaying(tri(140 * k, 70, 0.06 * len, 0.4 + 0.3 * land), 0.02 * len));
    } else if (material == "water") {
        add_tone(b, 0, decaying(noise(3000 * k, 9000, 0.09 * len, 0.45, 5000, seed), 0.03 * len));
        add_tone(b, 0.01, decaying(sine(600 * k, 1200, 0.05, 0.25), 0.02));
        // The second, higher chirp at 0.05 s is added only for the landing.
        if (land > 0) add_tone(b, 0.05, decaying(sine(500, 1400, 0.06, 0.2), 0.03));
    } else if (material == "glass") {
        add_tone(b, 0, decaying(tri(2400 * k, 0, 0.07 * len, 0.4), 0.02 * len));
        add_tone(b, 0, decaying(tri(3650 * k, 0, 0.05 * len, 0.2), 0.012 * len));
        // The glass sparkle noise is fixed at 15000 and does not follow k.
        add_tone(b, 0, decaying(noise(15000, 15000, 0.02, 0.15, 8000, seed), 0.006));
    } else if (material == "wood") {
        add_tone(b, 0, decaying(tri(260 * k, 190, 0.08 * len, 0.6), 0.025 * len));
        add_tone(b, 0, decaying(noise(5000, 3000, 0.03, 0.3, 1500, seed), 0.01));
    } else if (material == "metal") {
        add_tone(b, 0, decaying(sq(880 * k, 0, 0.16 * len, 0.2, 0.25), 0.04 * len));
        add_tone(b, 0, decaying(sq(1331 * k, 0, 0.12 * len, 0.12, 0.4), 0.03 * len));
        add_tone(b, 0, decaying(noise(12000, 8000, 0.02, 0.3, 6000, seed), 0.008));
    } else {  // plain ground
        add_tone(b, 0, decaying(noise(4000 * k, 2500, 0.05 * len, 0.45, 1500, seed), 0.015 * len));
        add_tone(b, 0, decaying(tri(120 * k, 60, 0.05 * len, 0.5 + 0.3 * land), 0.02 * len));
    }
    return b;
}

// --- Voices: the player character (a small, cheerful creature) and the racing rival. ---

Syllable syl(char vowel, double dur, double p0, double p1, double breath = 0.0, double vol = 0.5) {
    // Aggregate order is vowel, dur, p0, p1, breath, vol. Breath defaults to 0 and vol to 0.5;
    // snd_brolt_hmm is the only recipe that overrides vol (0.4).
    return Syllable{vowel, dur, p0, p1, breath, vol};
}

// Places the whole syllable list at time 0 via add_voice.
Buffer voice(const std::vector<Syllable>& s) {
    Buffer b;
    add_voice(b, 0, s);
    return b;
}

// size scales the noise length and decay and the onset of the second chirp; the first chirp stays
// at 0.03 s. For size 1.0 the noise is 0.35 s with decay 0.1 and the second chirp starts at 0.1 s;
// for size 0.6 these become 0.21 s, 0.06 s and 0.06 s.
Buffer splash(double size, std::uint32_t seed) {
    Buffer b;
    add_tone(b, 0, decaying(noise(18000, 3000, 0.35 * size, 0.7, 5000, seed), 0.1 * size));
    add_tone(b, 0.03, decaying(sine(500, 1300, 0.06, 0.3), 0.03));
    add_tone(b, 0.1 * size, decaying(sine(700, 1600, 0.05, 0.25), 0.03));
    return b;
}

Buffer thunder(double crack_at, double rumble, double lowness, std::uint32_t seed) {
    Buffer b;
    // A negative crack_at skips both crack layers (snd_thunder3 passes -1.0) but still allows the
    // rumble.
    if (crack_at >= 0) {
        add_tone(b, crack_at, decaying(noise(22050, 22050, 0.25, 0.8, 7000, seed), 0.05));
        // The second crack starts 0.08 s after the first and uses seed + 1, so its noise differs
        // from the first.
        add_tone(b, crack_at + 0.08, decaying(noise(22050, 22050, 0.2, 0.5, 4000, seed + 1), 0.06));
    }
    // lowness scales the start, end and low-pass of the main rumble. Lowness 0.6 gives a 300 to 72
    // Hz glide under a 156 Hz low-pass, and the decay is 35% of the rumble length.
    Tone r = decaying(noise(500 * lowness, 120 * lowness, rumble, 1.0, 260 * lowness, seed + 2),
                      rumble * 0.35);
    r.attack = 0.05;
    // The clamp keeps a skipped crack from placing the rumble at a negative time. For snd_thunder3
    // the main rumble starts at 0.03 s and the second layer at 2.6 × 0.25 = 0.65 s; for
    // snd_thunder1 they start at 0.03 s and 0.5 s.
    add_tone(b, std::max(0.0, crack_at) + 0.03, r);
    // The four layers use seeds seed through seed + 3. This layer's low-pass stays at 180 Hz
    // whatever lowness is.
    Tone r2 = decaying(noise(300 * lowness, 100 * lowness, rumble * 0.7, 0.8, 180, seed + 3),
                       rumble * 0.3);
    r2.attack = 0.15;
    add_tone(b, std::max(0.0, crack_at) + rumble * 0.25, r2);
    return b;
}

// Level: target peak of the finished sound (quiet ambience lower than hits and voices).
struct Recipe {
    // render_effect passes this value to normalize after the buffer is built. Values range from
    // 0.3 (snd_rain) to 0.85 (snd_groundpound2, snd_thunder1, snd_thunder2).
    double peak;
    // Building the table only stores these lambdas; synthesis happens only when render_effect
    // calls the chosen one.
    std::function<Buffer()> make;
};

// Builds the whole name-to-recipe map on every call. Each non-music name in main's kSounds is
// looked up here by render_effect, so each one needs a key. Assigning the same key twice through
// operator[] would quietly keep the later recipe.
std::map<std::string, Recipe> recipes() {
    std::map<std::string, Recipe> r;

    // Movement.
    r["snd_jump"] = {0.6, [] { return one(decaying(sq(260, 720, 0.16, 0.5, 0.25), 0.12)); }};
    // The triangle runs an octave below the square (100 vs 200 Hz, 525 vs 1050 Hz) with the same
    // timing and decay.
    r["snd_jumpsuper"] = {0.7, [] {
                              Buffer b;
                              add_tone(b, 0, decaying(sq(200, 1050, 0.3, 0.5, 0.25), 0.2));
                              add_tone(b, 0, decaying(tri(100, 525, 0.3, 0.5), 0.2));
                              return b;
                          }};
    r["snd_spinjump"] = {
        0.6, [] {
            Buffer b;
            // Three 0.07 s chirps at 0, 0.07 and 0.14 s, placed back to back. Each sweep starts
            // 120 Hz higher than the last and ends 150 Hz higher.
            for (int i = 0; i < 3; ++i) {
                add_tone(b, i * 0.07,
                         decaying(sq(500 + 120 * i, 1200 + 150 * i, 0.07, 0.4, 0.25), 0.05));
            }
            add_tone(b, 0, decaying(noise(3000, 12000, 0.22, 0.25, 6000), 0.1));
            return b;
        }};
    r["snd_jumpfence"] = {
        0.6, [] {
            Buffer b;
            add_tone(b, 0, decaying(sq(250, 650, 0.12, 0.45, 0.25), 0.08));
            // Three 0.02 s clicks at 0, 0.02 and 0.04 s, with seeds 5, 6 and 7 so each click's
            // noise differs.
            for (int i = 0; i < 3; ++i)
                add_tone(b, i * 0.02, decaying(noise(9000, 9000, 0.02, 0.3, 5000, 5 + i), 0.006));
            return b;
        }};
    r["snd_jumpwater"] = {0.7, [] {
                              // A splash at size 0.8 under the same sweep as snd_jump, played at
                              // volume 0.35 instead of 0.5.
                              Buffer b = splash(0.8, 21);
                              add_tone(b, 0, decaying(sq(260, 720, 0.16, 0.35, 0.25), 0.12));
                              return b;
                          }};
    r["snd_walljump"] = {0.65, [] {
                             Buffer b;
                             add_tone(b, 0,
                                      decaying(noise(14000, 6000, 0.04, 0.5, 7000, 3), 0.012));
                             add_tone(b, 0.01, decaying(sq(380, 950, 0.12, 0.4, 0.25), 0.09));
                             return b;
                         }};
    // The noise duration 0 is replaced inside seamless, giving a 0.55 s tone in a 0.5 s loop.
    r["snd_wallslide"] = {0.35, [] { return seamless(0.5, noise(16000, 16000, 0, 0.6, 3000, 9)); }};
    r["snd_poleclimb"] = {
        0.4, [] {
            // The two rungs at 0 and 0.2 s split the 0.4 s loop evenly, so the repeat spacing
            // stays 0.2 s across the wrap. The second rung is 150 Hz higher and uses seed 31.
            Buffer b = Buffer::fixed_loop(0.4);
            for (int i = 0; i < 2; ++i) {
                add_tone(b, i * 0.2,
                         decaying(sq(900 + 150 * i, 1150 + 150 * i, 0.06, 0.35, 0.125), 0.04));
                add_tone(b, i * 0.2, decaying(noise(7000, 4000, 0.04, 0.2, 3000, 30 + i), 0.015));
            }
            return b;
        }};
    r["snd_climb"] = {0.45, [] {
                          Buffer b;
                          add_tone(b, 0, decaying(noise(5000, 3500, 0.07, 0.5, 2500, 41), 0.025));
                          add_tone(b, 0, decaying(tri(700, 500, 0.03, 0.3), 0.01));
                          return b;
                      }};
    r["snd_run"] = {0.5, [] {
                        // A 0.04 s attack is set on top of the decaying noise.
                        Tone t = decaying(noise(2500, 9000, 0.25, 0.6, 3000, 51), 0.09);
                        t.attack = 0.04;
                        return one(t);
                    }};
    r["snd_slide"] = {0.5, [] {
                          Buffer b;
                          add_tone(b, 0, decaying(noise(7000, 2000, 0.4, 0.6, 2500, 52), 0.18));
                          add_tone(b, 0, decaying(sq(520, 300, 0.3, 0.15, 0.125), 0.15));
                          return b;
                      }};
    r["snd_skid"] = {0.4, [] {
                         // The noise bed uses the default 0.05 s fade, so it runs 0.35 s in the
                         // 0.3 s loop.
                         Buffer b = seamless(0.3, noise(9000, 9000, 0, 0.5, 4000, 53));
                         // 20 Hz wobble: six whole cycles per loop, so the pitch also meets itself.
                         Tone s = wobbling(sq(1300, 1300, 0.3, 0.12, 0.125), 20, 0.3);
                         // The square runs exactly the loop length with zero attack and release,
                         // so it fills the loop edge to edge instead of overlapping the wrap like
                         // the bed does.
                         s.attack = s.release = 0;
                         add_tone(b, 0, s);
                         return b;
                     }};
    r["snd_duck"] = {0.45, [] { return one(decaying(sq(330, 200, 0.06, 0.4, 0.25), 0.03)); }};
    r["snd_groundpound1"] = {
        0.55, [] {
            Buffer b;
            add_tone(b, 0, decaying(noise(2000, 12000, 0.22, 0.4, 5000, 61), 0.12));
            // Here wobbling is applied to the output of decaying, so both the decay and the
            // vibrato fields end up set.
            add_tone(b, 0, wobbling(decaying(sq(400, 900, 0.2, 0.3, 0.125), 0.12), 22, 1.0));
            return b;
        }};
    r["snd_groundpound2"] = {0.85, [] {
                                 Buffer b;
                                 // The low sine falls from 130 to 35 Hz over 0.35 s, at the full
                                 // layer volume of 1.0.
                                 add_tone(b, 0, decaying(sine(130, 35, 0.35, 1.0), 0.12));
                                 add_tone(b, 0,
                                          decaying(noise(6000, 1500, 0.2, 0.6, 700, 62), 0.06));
                                 add_tone(b, 0, decaying(sq(90, 50, 0.08, 0.3), 0.03));
                                 return b;
                             }};
    r["snd_swim"] = {0.45, [] {
                         Buffer b;
                         add_tone(b, 0, decaying(tri(300, 700, 0.13, 0.5), 0.08));
                         add_tone(b, 0, decaying(noise(4000, 2000, 0.1, 0.2, 1500, 63), 0.05));
                         return b;
                     }};
    // Full-size splash; snd_waterenemy below uses size 0.6, which also moves its second chirp from
    // 0.1 s to 0.06 s.
    r["snd_water"] = {0.7, [] { return splash(1.0, 64); }};
    r["snd_waterenemy"] = {0.5, [] { return splash(0.6, 65); }};
    r["snd_bubble"] = {0.45, [] {
                           Buffer b;
                           add_tone(b, 0, decaying(sine(500, 1400, 0.07, 0.5), 0.04));
                           add_tone(b, 0.06, decaying(sine(700, 1800, 0.05, 0.35), 0.03));
                           return b;
                       }};

    // Hits and blocks.
    r["snd_bump"] = {0.65, [] {
                         Buffer b;
                         add_tone(b, 0, decaying(tri(190, 90, 0.1, 0.8), 0.04));
                         add_tone(b, 0, decaying(noise(3000, 1500, 0.04, 0.4, 900, 71), 0.015));
                         return b;
                     }};
    r["snd_stomp"] = {0.75, [] {
                          Buffer b;
                          add_tone(b, 0, decaying(tri(320, 60, 0.15, 0.9), 0.06));
                          Tone s = decaying(sq(160, 60, 0.09, 0.35), 0.04);
                          // The low-pass is set after construction because sq has no low-pass
                          // parameter.
                          s.lowpass = 1200;
                          add_tone(b, 0, s);
                          add_tone(b, 0, decaying(noise(8000, 3000, 0.03, 0.35, 4000, 72), 0.01));
                          return b;
                      }};
    r["snd_spinstomp"] = {0.75, [] {
                              Buffer b;
                              add_tone(b, 0, decaying(tri(320, 60, 0.15, 0.8), 0.06));
                              add_tone(b, 0.02,
                                       decaying(noise(15000, 2500, 0.3, 0.6, 6000, 73), 0.1));
                              add_tone(b, 0.02, decaying(sq(900, 1500, 0.08, 0.15, 0.125), 0.05));
                              return b;
                          }};
    r["snd_kick"] = {0.65, [] {
                         Buffer b;
                         add_tone(b, 0, decaying(noise(12000, 6000, 0.04, 0.6, 7000, 74), 0.012));
                         add_tone(b, 0, decaying(sq(1000, 300, 0.06, 0.4, 0.25), 0.03));
                         return b;
                     }};
    r["snd_break1"] = {0.75, [] {
                           Buffer b;
                           add_tone(b, 0, decaying(noise(9000, 2000, 0.4, 0.8, 6000, 75), 0.09));
                           add_tone(b, 0, decaying(tri(160, 50, 0.14, 0.6), 0.05));
                           return b;
                       }};
    r["snd_break2"] = {
        0.75, [] {
            Buffer b;
            add_tone(b, 0, decaying(noise(7000, 1500, 0.4, 0.7, 5000, 76), 0.1));
            // Four fragments at 0, 0.04, 0.08 and 0.12 s. Their noise starts at 3000, 2500, 2000
            // and 1500, and they use seeds 80 to 83.
            for (int i = 0; i < 4; ++i) {
                add_tone(b, 0.04 * i,
                         decaying(noise(3000 - 500 * i, 2000, 0.05, 0.4, 2500, 80 + i), 0.02));
            }
            add_tone(b, 0, decaying(tri(140, 45, 0.14, 0.6), 0.05));
            return b;
        }};
    r["snd_gnashelplant"] = {
        0.55, [] {
            Buffer b;
            for (int i = 0; i < 2; ++i) {
                // Two bites 0.08 s apart, starting at 240 and 200 Hz, with seeds 90 and 91.
                add_tone(b, 0.08 * i, decaying(sq(240 - 40 * i, 110, 0.06, 0.4, 0.25), 0.025));
                add_tone(b, 0.08 * i, decaying(noise(6000, 3000, 0.03, 0.3, 3000, 90 + i), 0.01));
            }
            return b;
        }};
    r["snd_fireball"] = {0.55, [] {
                             Buffer b;
                             add_tone(b, 0, decaying(sq(1200, 300, 0.1, 0.4, 0.25), 0.06));
                             add_tone(b, 0,
                                      decaying(noise(10000, 4000, 0.08, 0.25, 5000, 91), 0.03));
                             return b;
                         }};
    r["snd_fireballpoof"] = {
        0.45, [] { return one(decaying(noise(20000, 4000, 0.12, 0.6, 6000, 92), 0.035)); }};

    // Player state.
    r["snd_ouch"] = {
        0.65,
        [] { return one(wobbling(decaying(sq(700, 240, 0.28, 0.45, 0.25), 0.15), 18, 1.0)); }};
    r["snd_powerdown"] = {0.6, [] {
                              Buffer b;
                              // Seven notes that fall 0.06 s apart, so the last one starts at 0.36
                              // s.
                              arpeggio(b, 0, {79, 76, 72, 67, 64, 60, 55}, 0.06, 0.4, 0.25);
                              return b;
                          }};
    r["snd_powerup"] = {0.65, [] {
                            Buffer b;
                            // The second run starts 0.02 s later, quieter, with each note 7
                            // semitones above its partner (60 to 67, 64 to 71, and so on).
                            arpeggio(b, 0, {60, 64, 67, 72, 76, 79, 84}, 0.045, 0.4, 0.5);
                            arpeggio(b, 0.02, {67, 71, 74, 79, 83, 86, 91}, 0.045, 0.15, 0.25);
                            // The held note starts at 0.32 s, just after the last arpeggio onset
                            // at 6 × 0.045 = 0.27 s.
                            add_tone(b, 0.32, decaying(sq(midi_hz(84), 0, 0.3, 0.3, 0.25), 0.1));
                            return b;
                        }};
    r["snd_sprout"] = {0.5, [] { return one(wobbling(sq(200, 820, 0.5, 0.35, 0.125), 12, 0.7)); }};
    r["snd_pipe"] = {0.6, [] {
                         Buffer b;
                         // Three drops 0.15 s apart. They start at 520, 430 and 340 Hz and end at
                         // 180, 150 and 120 Hz.
                         for (int i = 0; i < 3; ++i) {
                             add_tone(
                                 b, 0.15 * i,
                                 decaying(sq(520 - 90 * i, 180 - 30 * i, 0.15, 0.4, 0.5), 0.1));
                         }
                         return b;
                     }};
    r["snd_death"] = {
        0.65, [] {
            // "Oops" bend, then a sliding-down tune over a falling bass.
            Buffer b;
            // A rising bend from note 71 to note 83 over 0.12 s, before the tune starts at 0.3 s.
            add_tone(b, 0, decaying(sq(midi_hz(71), midi_hz(83), 0.12, 0.4, 0.5), 0.2));
            const double mel[] = {79, 78, 77, 76, 74, 72, 67, 64, 60};
            double t = 0.3;
            for (int i = 0; i < 9; ++i) {
                // The first six notes last 0.12 s and the last three 0.22 s, so t runs from 0.3
                // through 1.02 to 1.68 s. Each note sounds 1.2 times its length, so it overlaps
                // the next.
                const double len = i < 6 ? 0.12 : 0.22;
                add_tone(b, t, decaying(sq(midi_hz(mel[i]), 0, len * 1.2, 0.35, 0.5), len));
                t += len;
            }
            const double bass[] = {55, 53, 48, 43, 36};
            for (int i = 0; i < 5; ++i) {
                // Bass notes start every 0.3 s, from 0.3 s to 1.5 s, and each lasts 0.32 s.
                add_tone(b, 0.3 + 0.3 * i, decaying(tri(midi_hz(bass[i]), 0, 0.32, 0.6), 0.25));
            }
            // The final drop starts where the melody loop left t (1.68 s) and slides from note 36
            // down to 24.
            add_tone(b, t, decaying(tri(midi_hz(36), midi_hz(24), 0.5, 0.6), 0.2));
            return b;
        }};

    // Collectibles.
    r["snd_coin"] = {0.55, [] {
                         Buffer b;
                         // The first note has no decay and lasts 0.06 s, exactly when the second,
                         // decaying note begins.
                         add_tone(b, 0, sq(midi_hz(83), 0, 0.06, 0.4, 0.5));
                         add_tone(b, 0.06, decaying(sq(midi_hz(88), 0, 0.4, 0.4, 0.5), 0.12));
                         return b;
                     }};
    r["snd_starget"] = {0.7, [] {
                            Buffer b;
                            // The echo run starts at 0.4 s, after the first run's last onset at
                            // 0.3 s, at under half the volume.
                            arpeggio(b, 0, {84, 88, 91, 96, 100, 103, 108}, 0.05, 0.35, 0.25);
                            arpeggio(b, 0.4, {84, 88, 91, 96, 100, 103, 108}, 0.05, 0.15, 0.25);
                            // Three bells on notes 72, 76 and 79, offset 0.02 s each.
                            bell(b, 0.0, 72, 1.2, 0.4);
                            bell(b, 0.02, 76, 1.2, 0.3);
                            bell(b, 0.04, 79, 1.2, 0.3);
                            return b;
                        }};
    r["snd_greenstar1"] = {0.6, [] {
                               Buffer b;
                               arpeggio(b, 0, {84, 88, 91}, 0.06, 0.4, 0.25);
                               // The bell falls where a fourth note would start (3 × 0.06 = 0.18
                               // s) and repeats the run's top note. snd_greenstar2 and
                               // snd_greenstar3 follow the same rule at 0.24 s and 0.3 s.
                               bell(b, 0.18, 91, 0.5, 0.4);
                               return b;
                           }};
    r["snd_greenstar2"] = {0.6, [] {
                               Buffer b;
                               arpeggio(b, 0, {86, 90, 93, 98}, 0.06, 0.4, 0.25);
                               bell(b, 0.24, 98, 0.5, 0.4);
                               return b;
                           }};
    r["snd_greenstar3"] = {0.6, [] {
                               Buffer b;
                               arpeggio(b, 0, {88, 92, 95, 100, 104}, 0.06, 0.4, 0.25);
                               bell(b, 0.3, 104, 0.6, 0.4);
                               return b;
                           }};
    r["snd_checkpoint"] = {0.6, [] {
                               Buffer b;
                               // Two bells 0.15 s apart, then a quiet four-note run from 0.3 s.
                               bell(b, 0, 88, 0.5, 0.5);
                               bell(b, 0.15, 95, 0.7, 0.5);
                               arpeggio(b, 0.3, {88, 91, 95, 100}, 0.04, 0.15, 0.125);
                               return b;
                           }};

    // World.
    r["snd_switch1"] = {0.5, [] {
                            Buffer b;
                            // snd_switch2 below uses the same two tones in reverse order (1200
                            // then 600 Hz).
                            add_tone(b, 0, sq(600, 0, 0.03, 0.4, 0.25));
                            add_tone(b, 0.035, decaying(sq(1200, 0, 0.07, 0.4, 0.25), 0.03));
                            return b;
                        }};
    r["snd_switch2"] = {0.5, [] {
                            Buffer b;
                            add_tone(b, 0, sq(1200, 0, 0.03, 0.4, 0.25));
                            add_tone(b, 0.035, decaying(sq(600, 0, 0.07, 0.4, 0.25), 0.03));
                            return b;
                        }};
    r["snd_rain"] = {0.3, [] {
                         // A 2.0 s loop with a 0.2 s fade, so the noise bed runs 2.2 s.
                         Buffer b = seamless(2.0, noise(22050, 22050, 0, 0.35, 2500, 101), 0.2);
                         // A fixed-seed linear congruential generator, so the 40 drops land at the
                         // same times and pitches on every run.
                         std::uint32_t lcg = 12345;
                         for (int i = 0; i < 40; ++i) {
                             lcg = lcg * 1664525u + 1013904223u;
                             // Onsets come from the bits above 8, giving 0 to 1.999 s in 1 ms
                             // steps; pitches come from the bits above 20, giving 1800 to 4299 Hz.
                             // The first step gives lcg = 87628868, so 342300 % 2000 = 300 makes a
                             // drop at 0.3 s, and 83 makes a 1883 Hz drop that glides to 1318.1
                             // Hz.
                             const double at = (lcg >> 8) % 2000 / 1000.0;
                             const double f = 1800 + (lcg >> 20) % 2500;
                             add_tone(b, at, decaying(tri(f, f * 0.7, 0.02, 0.25), 0.006));
                         }
                         return b;
                     }};
    // The arguments are crack time, rumble length, lowness and seed. Each thunder uses its own
    // seed block.
    r["snd_thunder1"] = {0.85, [] { return thunder(0.0, 2.0, 1.0, 111); }};
    r["snd_thunder2"] = {0.85, [] { return thunder(0.15, 2.4, 0.8, 121); }};
    r["snd_thunder3"] = {0.75, [] { return thunder(-1.0, 2.6, 0.6, 131); }};

    // Menus and messages.
    r["snd_move"] = {0.45, [] { return one(decaying(sq(midi_hz(91), 0, 0.04, 0.4, 0.25), 0.02)); }};
    r["snd_enter"] = {0.55, [] {
                          Buffer b;
                          add_tone(b, 0, sq(midi_hz(84), 0, 0.05, 0.4, 0.5));
                          // The second note starts at 0.05 s, exactly as the first, non-decaying
                          // note ends.
                          add_tone(b, 0.05, decaying(sq(midi_hz(91), 0, 0.18, 0.4, 0.5), 0.06));
                          return b;
                      }};
    r["snd_pause"] = {0.55, [] {
                          Buffer b;
                          // The run is not monotonic: it steps down from 88 to 84, then climbs to
                          // 91 and 96.
                          arpeggio(b, 0, {88, 84, 91, 96}, 0.06, 0.4, 0.5);
                          return b;
                      }};
    r["snd_wrong"] = {0.55, [] {
                          Buffer b;
                          add_tone(b, 0, sq(180, 170, 0.09, 0.4, 0.5));
                          // A 0.04 s gap separates the notes (0.13 s onset minus 0.09 s length).
                          add_tone(b, 0.13, sq(160, 150, 0.12, 0.4, 0.5));
                          return b;
                      }};
    r["snd_message"] = {0.5, [] {
                            Buffer b;
                            add_tone(b, 0, decaying(tri(660, 0, 0.09, 0.6), 0.05));
                            // The higher note starts at 0.08 s, 0.01 s before the first one's 0.09
                            // s length ends.
                            add_tone(b, 0.08, decaying(tri(990, 0, 0.14, 0.6), 0.07));
                            return b;
                        }};
    r["snd_disclaimer"] = {0.5, [] {
                               Buffer b;
                               Tone w = noise(1500, 15000, 0.45, 0.5, 5000, 141);
                               // This noise does not decay; it swells over a 0.3 s attack across
                               // its 0.45 s length.
                               w.attack = 0.3;
                               add_tone(b, 0, w);
                               add_tone(b, 0, wobbling(sine(200, 800, 0.45, 0.3), 8, 0.5));
                               return b;
                           }};
    r["snd_disclaimer2"] = {0.5, [] {
                                Buffer b;
                                // Mirrors snd_disclaimer: the noise and sine glides run the other
                                // way, and both layers decay instead of swelling.
                                add_tone(b, 0,
                                         decaying(noise(15000, 1500, 0.45, 0.5, 5000, 142), 0.2));
                                add_tone(b, 0, decaying(sine(800, 200, 0.45, 0.3), 0.2));
                                return b;
                            }};
    r["snd_quellinlogo"] = {0.65, [] {
                                Buffer b;
                                // Four notes 0.09 s apart finish at 0.36 s, where all four bells
                                // start together as a chord. The quiet sparkle run starts at 0.4
                                // s.
                                arpeggio(b, 0, {67, 72, 76, 79}, 0.09, 0.35, 0.5);
                                for (double n : {72.0, 76.0, 79.0, 84.0})
                                    bell(b, 0.36, n, 1.2, 0.3);
                                arpeggio(b, 0.4, {96, 100, 103, 108, 103, 108}, 0.05, 0.1, 0.125);
                                return b;
                            }};

    // Footsteps.
    for (const char* m : {"", "_stone", "_water", "_glass", "_wood", "_metal"}) {
        // The empty suffix maps to "plain", which step handles in its final branch. Otherwise m +
        // 1 skips the underscore, so "_stone" becomes "stone". The material string is captured by
        // value because the loop's locals end before any lambda runs.
        const std::string material = *m ? std::string(m + 1) : std::string("plain");
        const std::string suffix(m);
        // Each of the six suffixes adds three keys, for 18 footstep entries in all.
        r["snd_step1" + suffix] = {0.4, [material] { return step(material, 1); }};
        r["snd_step2" + suffix] = {0.4, [material] { return step(material, 2); }};
        r["snd_stepland" + suffix] = {0.55, [material] { return step(material, 3); }};
    }

    // Player character voice: cartoon exclamations.
    const std::vector<std::vector<Syllable>> jumps = {
        {syl('u', 0.12, 330, 400, 0.03)},                            // hup
        {syl('a', 0.10, 350, 420, 0.03)},                            // ha
        {syl('i', 0.03, 340, 360), syl('a', 0.11, 360, 440)},        // yah
        {syl('u', 0.13, 300, 380, 0.04)},                            // hoo
        {syl('u', 0.03, 360, 380), syl('a', 0.10, 380, 430)},        // wa
        {syl('e', 0.13, 380, 460, 0.03)},                            // hey
        {syl('a', 0.05, 400, 420, 0.02), syl('i', 0.09, 420, 480)},  // hi
        {syl('o', 0.12, 340, 420, 0.03)},                            // ho
        {syl('i', 0.09, 420, 520)},                                  // yip
        {syl('u', 0.04, 380, 400), syl('a', 0.10, 400, 430), syl('u', 0.14, 450, 560, 0.02)},
        {syl('a', 0.14, 320, 380, 0.05)},                      // hah
        {syl('i', 0.03, 360, 380), syl('e', 0.12, 380, 450)},  // yeh
    };
    // The twelve phrases become snd_brolt_jump1 to snd_brolt_jump12 through i + 1. Each lambda
    // holds its own copy of the syllables.
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        const auto s = jumps[i];
        r["snd_brolt_jump" + std::to_string(i + 1)] = {0.6, [s] { return voice(s); }};
    }
    // The helper captures r by reference, which holds only while recipes is running. Every voice
    // it adds gets peak 0.6.
    auto say = [&r](const std::string& name, std::vector<Syllable> s) {
        r[name] = {0.6, [s] { return voice(s); }};
    };
    say("snd_brolt_runjump1", {syl('i', 0.03, 400, 420), syl('a', 0.10, 420, 460),
                               syl('o', 0.05, 460, 470, 0.02), syl('u', 0.16, 470, 580)});  // yahoo
    say("snd_brolt_runjump2", {syl('u', 0.03, 450, 460), syl('i', 0.20, 460, 600)});        // wee
    say("snd_brolt_ouch1", {syl('a', 0.08, 480, 420), syl('u', 0.10, 420, 300)});           // ow
    say("snd_brolt_ouch2", {syl('o', 0.14, 400, 280, 0.02)});                               // oof
    say("snd_brolt_powerup1",
        {syl('i', 0.04, 350, 370), syl('e', 0.08, 370, 420), syl('a', 0.18, 420, 520)});
    say("snd_brolt_checkpoint",
        {syl('a', 0.10, 400, 380), syl('i', 0.06, 380, 400), syl('a', 0.14, 430, 480)});
    say("snd_brolt_owyeah",
        {syl('a', 0.10, 420, 440), syl('u', 0.08, 440, 460), syl('i', 0.04, 460, 480),
         syl('e', 0.10, 480, 500), syl('a', 0.22, 500, 580)});
    say("snd_brolt_approve",
        {syl('o', 0.12, 380, 360), syl('e', 0.08, 420, 430), syl('i', 0.10, 430, 450)});  // okay
    // Both syllables pass vol 0.4 instead of the default 0.5, and the second glides back up to the
    // first's starting value.
    say("snd_brolt_hmm", {syl('u', 0.30, 320, 280, 0.0, 0.4), syl('u', 0.15, 280, 320, 0.0, 0.4)});
    say("snd_brolt_letsgo", {syl('e', 0.10, 400, 410), syl('o', 0.22, 450, 530, 0.04)});
    say("snd_brolt_goodbye", {syl('a', 0.06, 380, 380), syl('i', 0.10, 380, 360),
                              syl('a', 0.06, 360, 360, 0.02), syl('i', 0.16, 360, 300)});
    // The racing rival: quicker, higher chatter.
    say("snd_nimbrel", {syl('a', 0.06, 560, 600), syl('e', 0.05, 620, 600),
                        syl('o', 0.06, 580, 620), syl('a', 0.09, 640, 560)});
    return r;
}

}  // namespace

Buffer render_effect(const std::string& name) {
    // The whole table is rebuilt for each name, but only the looked-up recipe's lambda runs.
    const std::map<std::string, Recipe> table = recipes();
    const auto it = table.find(name);
    // An unknown name throws std::invalid_argument; main catches it as std::exception and exits
    // with status 1.
    if (it == table.end()) throw std::invalid_argument("no effect recipe for " + name);
    Buffer b = it->second.make();
    // Normalization to the recipe's peak happens only after every layer has been mixed.
    normalize(b, it->second.peak);
    return b;
}

}  // namespace gen
