// Music: small tunes of lead + bass + chords + drums. A song is a chord per bar, rhythm
// patterns and a few style choices; the lead melody is either written out or grown from a
// two-bar motif that is carried through the chords (fixed seed, so always the same tune).
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tools/gen_sounds/sounds.h"

namespace gen {

namespace {

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

struct Song {
    double bpm = 120;
    int beats = 4;  // beats per bar; a step is a sixteenth note
    int key = 60;   // MIDI note of degree 0 in the lead's octave
    std::vector<int> scale = kMajor;
    std::vector<int> chords;          // chord root degree per bar; its length is the song length
    std::vector<std::string> rhythm;  // lead rhythm per bar (cycled): x onset, - hold, . rest
    std::string melody;               // written-out lead "degree:steps ..." (r = rest); else grown
    std::uint32_t seed = 1;
    Wave lead = Wave::Square;
    double lead_duty = 0.5;
    double lead_vol = 0.3;
    double echo = 0.0;             // gain of a lead echo three sixteenths later
    std::string bass;              // per bar: R root, F fifth, O octave, T third, - hold, . rest
    int bass_octave = -2;          // octaves below the key
    std::string comp;              // per bar: x = short chord stab
    bool arp = false;              // sixteenth-note arpeggio of the chord
    std::string kick, snare, hat;  // per bar: x = hit
    bool loop = true;
    double tail = 0.0;  // seconds of ring-out after the last bar (one-shot songs)
};

struct Note {
    int step;    // onset, in sixteenths from the song start
    int len;     // in sixteenths
    int degree;  // scale degree from the key (7 = an octave up)
};

int semis(const Song& s, int degree) {
    const int n = static_cast<int>(s.scale.size());
    const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    return octave * 12 + s.scale[degree - octave * n];
}

double hz(const Song& s, int degree, int octave_shift = 0) {
    return midi_hz(s.key + semis(s, degree) + 12 * octave_shift);
}

// Deterministic choices for the melody grower.
struct Lcg {
    std::uint32_t state;
    int pick(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
    }
};

// Onsets and lengths of one bar's rhythm pattern.
std::vector<std::pair<int, int>> onsets(const std::string& pattern) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < static_cast<int>(pattern.size()); ++i) {
        if (pattern[i] != 'x') continue;
        int len = 1;
        while (i + len < static_cast<int>(pattern.size()) && pattern[i + len] == '-') ++len;
        out.push_back({i, len});
    }
    return out;
}

int nearest_chord_tone(int target, int root) {
    int best = root, best_d = 1000;
    for (int octave = -14; octave <= 21; octave += 7) {
        for (int t : {0, 2, 4}) {
            const int d = root + t + octave;
            if (std::abs(d - target) < best_d) best = d, best_d = std::abs(d - target);
        }
    }
    return best;
}

// One bar of fresh melody over `root`, continuing from `prev` in direction `dir` (+1 or -1):
// chord tones on the beats, mostly stepwise runs between them, turning at the range edges.
std::vector<Note> grow_bar(const Song& s, int bar, int root, int& prev, int& dir, Lcg& rng) {
    const int steps = s.beats * 4;
    std::vector<Note> out;
    for (auto [at, len] : onsets(s.rhythm[bar % s.rhythm.size()])) {
        if (rng.pick(4) == 0) dir = -dir;
        int d;
        if (at % 4 == 0) {
            d = nearest_chord_tone(prev + dir * rng.pick(3), root);
        } else {
            d = prev + dir * (rng.pick(4) == 0 ? 2 : 1);
        }
        if (d > 10) d = prev - 1, dir = -1;
        if (d < 0) d = prev + 1, dir = 1;
        out.push_back({bar * steps + at, len, d});
        prev = d;
    }
    return out;
}

// The motif bar `src` carried to `bar`, moved by the difference of their chord roots.
std::vector<Note> carry(const Song& s, const std::vector<Note>& src_notes, int src, int bar) {
    const int steps = s.beats * 4;
    int shift = s.chords[bar] - s.chords[src];
    if (shift > 3) shift -= 7;
    if (shift < -3) shift += 7;
    std::vector<Note> out;
    int lo = 100, hi = -100;
    for (const Note& n : src_notes) {
        if (n.step / steps != src) continue;
        out.push_back({n.step + (bar - src) * steps, n.len, n.degree + shift});
        lo = std::min(lo, n.degree + shift);
        hi = std::max(hi, n.degree + shift);
    }
    // Move the whole bar an octave rather than folding single notes, to keep its shape.
    const int fold = hi > 11 ? -7 : lo < -2 ? 7 : 0;
    for (Note& n : out) n.degree += fold;
    return out;
}

// Phrase plan over 8 bars: a a' b a'' | a a' b cadence (16 bars repeat it with a half
// cadence at bar 8 and a fresh bar 11 and 14).
std::vector<Note> grow_melody(const Song& s) {
    const int bars = static_cast<int>(s.chords.size());
    const int steps = s.beats * 4;
    Lcg rng{s.seed * 2654435761u ^ 0x5bd1e995u};
    std::vector<Note> notes;
    int prev = 4, dir = 1;
    auto append = [&](std::vector<Note> v) {
        notes.insert(notes.end(), v.begin(), v.end());
        if (!v.empty()) prev = v.back().degree;
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int root = s.chords[bar];
        const int in8 = bar % 8;
        const bool last = bar == bars - 1;
        const bool half = bars > 8 && bar == 7;
        if (last || half) {
            // Cadence: a step toward the goal, then hold it for the rest of the bar.
            const int goal = last ? (prev >= 4 ? 7 : 0) : nearest_chord_tone(prev, 4);
            notes.push_back({bar * steps, 2, goal + 1});
            notes.push_back({bar * steps + 2, steps - 2 - 2, goal});
            prev = goal;
        } else if (bar >= 8 && bar != 11 && bar != 14) {
            append(carry(s, notes, bar - 8, bar));
        } else if (in8 == 2 || in8 == 4) {
            append(carry(s, notes, 0, bar));
        } else if (in8 == 5) {
            append(carry(s, notes, 1, bar));
        } else {
            append(grow_bar(s, bar, root, prev, dir, rng));
        }
    }
    return notes;
}

std::vector<Note> written_melody(const Song& s) {
    std::vector<Note> notes;
    std::istringstream in(s.melody);
    std::string token;
    int at = 0;
    while (in >> token) {
        const auto colon = token.find(':');
        const int len = std::stoi(token.substr(colon + 1));
        const std::string deg = token.substr(0, colon);
        if (deg != "r") notes.push_back({at, len, std::stoi(deg)});
        at += len;
    }
    return notes;
}

void drums(Buffer& b, const Song& s, double step_sec) {
    const int steps = s.beats * 4;
    const int bars = static_cast<int>(s.chords.size());
    std::uint32_t seed = 500;
    for (int bar = 0; bar < bars; ++bar) {
        for (int i = 0; i < steps; ++i) {
            const double t = (bar * steps + i) * step_sec;
            auto hit = [&](const std::string& p) {
                return i < static_cast<int>(p.size()) && p[i] == 'x';
            };
            if (hit(s.kick)) {
                Tone k;
                k.wave = Wave::Sine;
                k.f0 = 160;
                k.f1 = 45;
                k.dur = 0.14;
                k.vol = 0.8;
                k.decay = 0.06;
                k.sustain = 0;
                add_tone(b, t, k);
            }
            if (hit(s.snare)) {
                Tone n;
                n.wave = Wave::Noise;
                n.f0 = kRate;
                n.dur = 0.14;
                n.vol = 0.45;
                n.decay = 0.045;
                n.sustain = 0;
                n.lowpass = 6000;
                n.seed = seed++;
                add_tone(b, t, n);
                Tone body;
                body.wave = Wave::Triangle;
                body.f0 = 230;
                body.f1 = 170;
                body.dur = 0.06;
                body.vol = 0.35;
                body.decay = 0.02;
                body.sustain = 0;
                add_tone(b, t, body);
            }
            if (hit(s.hat)) {
                Tone h;
                h.wave = Wave::Noise;
                h.f0 = kRate;
                h.dur = 0.035;
                h.vol = 0.14;
                h.decay = 0.01;
                h.sustain = 0;
                h.seed = seed++;
                add_tone(b, t, h);
            }
        }
    }
}

Buffer render(const Song& s) {
    const int steps = s.beats * 4;
    const int bars = static_cast<int>(s.chords.size());
    const double step_sec = 60.0 / s.bpm / 4.0;
    const double length = bars * steps * step_sec;
    Buffer b = s.loop ? Buffer::fixed_loop(length) : Buffer();

    // Lead (and its echo).
    const std::vector<Note> lead = s.melody.empty() ? grow_melody(s) : written_melody(s);
    for (const Note& n : lead) {
        Tone t;
        t.wave = s.lead;
        t.duty = s.lead_duty;
        t.f0 = hz(s, n.degree);
        t.dur = n.len * step_sec * 0.92;
        t.vol = s.lead_vol;
        t.attack = 0.004;
        t.decay = 0.25;
        t.sustain = 0.6;
        t.release = 0.03;
        if (n.len >= 6) {  // long notes sing a little
            t.vibrato_hz = 5.5;
            t.vibrato_semis = 0.15;
        }
        add_tone(b, n.step * step_sec, t);
        if (s.echo > 0) {
            t.vol *= s.echo;
            add_tone(b, (n.step + 3) * step_sec, t);
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const int root = s.chords[bar];
        const double bar_t = bar * steps * step_sec;
        // Bass: triangle, like a console's bass channel.
        for (int i = 0; i < static_cast<int>(s.bass.size()) && i < steps; ++i) {
            const char c = s.bass[i];
            if (c == '-' || c == '.') continue;
            int len = 1;
            while (i + len < steps && i + len < static_cast<int>(s.bass.size()) &&
                   s.bass[i + len] == '-') {
                ++len;
            }
            int deg = root;
            int oct = s.bass_octave;
            if (c == 'F') deg = root + 4;
            if (c == 'T') deg = root + 2;
            if (c == 'O') oct += 1;
            if (deg >= 7) deg -= 7, oct += 1;
            Tone t;
            t.wave = Wave::Triangle;
            t.f0 = hz(s, deg, oct);
            t.dur = len * step_sec * 0.9;
            t.vol = 0.55;
            t.decay = 0.3;
            t.sustain = 0.7;
            add_tone(b, bar_t + i * step_sec, t);
        }
        // Chord stabs and arpeggio: thin pulse waves, quiet, under the lead.
        for (int i = 0; i < static_cast<int>(s.comp.size()) && i < steps; ++i) {
            if (s.comp[i] != 'x') continue;
            for (int tone : {0, 2, 4}) {
                Tone t;
                t.wave = Wave::Square;
                t.duty = 0.25;
                t.f0 = hz(s, root + tone, -1);
                t.dur = step_sec * 1.5;
                t.vol = 0.07;
                t.decay = step_sec;
                t.sustain = 0.3;
                add_tone(b, bar_t + i * step_sec, t);
            }
        }
        if (s.arp) {
            static const int order[] = {0, 2, 4, 7, 4, 2};
            for (int i = 0; i < steps; ++i) {
                Tone t;
                t.wave = Wave::Square;
                t.duty = 0.125;
                t.f0 = hz(s, root + order[i % 6], 0);
                t.dur = step_sec * 0.8;
                t.vol = 0.06;
                t.decay = step_sec * 0.5;
                t.sustain = 0.2;
                add_tone(b, bar_t + i * step_sec, t);
            }
        }
    }
    drums(b, s, step_sec);
    if (!s.loop && s.tail > 0) {
        b.samples.resize(static_cast<std::size_t>(std::lround((length + s.tail) * kRate)), 0.0f);
    }
    return b;
}

// One-shot songs end with the tonic chord held over a low root.
void final_chord(Buffer& b, const Song& s, double at, double dur) {
    for (int deg : {0, 2, 4, 7}) {
        Tone t;
        t.wave = Wave::Square;
        t.duty = 0.25;
        t.f0 = hz(s, deg);
        t.dur = dur;
        t.vol = 0.09;
        t.decay = dur * 0.4;
        t.sustain = 0.0;
        add_tone(b, at, t);
    }
    Tone bass;
    bass.wave = Wave::Triangle;
    bass.f0 = hz(s, 0, -2);
    bass.dur = dur;
    bass.vol = 0.55;
    bass.decay = dur * 0.4;
    bass.sustain = 0.0;
    add_tone(b, at, bass);
}

const std::string kRock4 = "x.......x.x.....";
const std::string kBack4 = "....x.......x...";
const std::string kHats8 = "x.x.x.x.x.x.x.x.";

Song song(const std::string& name) {
    Song s;
    if (name == "snd_music_title") {
        // Bright and welcoming, C major; plays once, so it ends on a held chord.
        s.bpm = 140;
        s.key = 72;
        s.chords = {0, 4, 5, 3, 0, 3, 4, 0};
        s.rhythm = {"x-x-x.x-x---x-x-", "x---x-x-x-x-x---"};
        s.seed = 11;
        s.bass = "R-.RF-.FR-.RF-.F";
        s.bass_octave = -3;
        s.comp = "..x...x...x...x.";
        s.arp = true;
        s.kick = kRock4, s.snare = kBack4, s.hat = kHats8;
        s.loop = false;
        s.tail = 1.2;
    } else if (name == "snd_music_land") {
        // The main overworld theme: bouncy, F major, off-beat chords.
        s.bpm = 160;
        s.key = 65;
        s.chords = {0, 0, 3, 4, 0, 5, 3, 4, 0, 0, 3, 4, 5, 3, 4, 0};
        s.rhythm = {"x.x-x.x.x---x.x.", "x-x.x-..x.x.x---", "x.x.x-x-x.x-x---"};
        s.seed = 21;
        s.lead_duty = 0.25;
        s.bass = "R...F...R...F.F.";
        s.comp = "..x...x...x...x.";
        s.kick = kRock4, s.snare = kBack4, s.hat = kHats8;
    } else if (name == "snd_music_landvornel") {
        // The wilder land: D dorian, a little swaggering and moody.
        s.bpm = 138;
        s.key = 62;
        s.scale = kDorian;
        s.chords = {0, 3, 0, 3, 5, 6, 4, 0};
        s.rhythm = {"x--.x.x-x--.x.x.", "x.x.x--.x-x-x---"};
        s.seed = 31;
        s.lead_duty = 0.5;
        s.bass = "R.RO.RF.R.RO.RF.";
        s.comp = "...x.....x...x..";
        s.kick = "x.....x...x.....", s.snare = kBack4, s.hat = "x.xxx.x.x.xxx.x.";
    } else if (name == "snd_music_fervik") {
        // Star power: fast, driving, G mixolydian with pumping octaves.
        s.bpm = 184;
        s.key = 79;
        s.scale = kMixolydian;
        s.chords = {0, 0, 6, 3, 0, 0, 6, 4};
        s.rhythm = {"x-x-x-x-x.x.x-x-", "x.x.x.x.x---x---"};
        s.seed = 41;
        s.lead_duty = 0.25;
        s.lead_vol = 0.26;
        s.bass = "ROROROROROROROFO";
        s.bass_octave = -3;
        s.arp = true;
        s.kick = "x...x...x...x...", s.snare = "....x.......x.xx", s.hat = "xxxxxxxxxxxxxxxx";
    } else if (name == "snd_music_cave") {
        // Underground: sparse, echoing, E minor with a walking bass.
        s.bpm = 126;
        s.key = 64;
        s.scale = kMinor;
        s.chords = {0, 5, 3, 4, 0, 5, 6, 0};
        s.rhythm = {"x-----x-x-------", "x---x---x-x-x---"};
        s.seed = 51;
        s.lead = Wave::Triangle;
        s.lead_vol = 0.45;
        s.echo = 0.4;
        s.bass = "R---T---F---T---";
        s.kick = "x...........x...", s.snare = "", s.hat = "....x.......x...";
    } else if (name == "snd_music_cavevornel") {
        // The deeper cave: a slow, uneasy waltz in D harmonic minor.
        s.bpm = 132;
        s.beats = 3;
        s.key = 62;
        s.scale = kHarmonicMinor;
        s.chords = {0, 3, 4, 0, 5, 3, 4, 0};
        s.rhythm = {"x-------x-x-", "x---x---x---"};
        s.seed = 61;
        s.lead = Wave::Triangle;
        s.lead_vol = 0.45;
        s.echo = 0.45;
        s.bass = "R---F---F---";
        s.comp = "....x...x...";
        s.kick = "x...........", s.hat = "....x...x...";
    } else if (name == "snd_music_fileselect") {
        // Choosing a save: a gentle music-box waltz in B-flat major.
        s.bpm = 132;
        s.beats = 3;
        s.key = 70;
        s.chords = {0, 3, 4, 0, 5, 1, 4, 0};
        s.rhythm = {"x---x---x---", "x-----x-x---"};
        s.seed = 71;
        s.lead = Wave::Triangle;
        s.lead_vol = 0.4;
        s.bass = "R---F---F---";
        s.arp = true;
        s.hat = "x...x...x...";
    } else if (name == "snd_music_options") {
        // Settings: relaxed lounge groove in E-flat, I-vi-ii-V.
        s.bpm = 124;
        s.key = 63;
        s.chords = {0, 5, 1, 4, 0, 5, 1, 4};
        s.rhythm = {"x--.x-..x-x---..", "..x-x-x-x-----.."};
        s.seed = 81;
        s.lead = Wave::Triangle;
        s.lead_vol = 0.4;
        s.bass = "R...T...F...T...";
        s.comp = "...x......x.....";
        s.kick = "x.......x.......", s.snare = "....x.......x...", s.hat = "x.x.x.x.x.x.x.x.";
    } else if (name == "snd_music_clear") {
        // Level clear: a rising fanfare to a held tonic.
        s.bpm = 150;
        s.key = 72;
        s.chords = {0, 3, 4, 0};
        s.melody = "-3:2 0:2 2:2 4:2 7:4 4:2 7:2  5:3 7:3 9:2 8:8  6:3 5:3 4:2 2:4 4:4  7:16";
        s.bass = "R-..R-..F-..F-..";
        s.comp = "x.....x.....x...";
        s.kick = kRock4, s.snare = kBack4;
        s.loop = false;
        s.tail = 0.8;
    } else if (name == "snd_music_starselect") {
        // Mission select: expectant and sparkly, A major, then settles.
        s.bpm = 150;
        s.key = 69;
        s.chords = {0, 3, 1, 4};
        s.melody = "4:4 2:2 4:2 7:8  5:4 4:2 3:2 2:8  1:4 3:2 5:2 8:8  6:4 5:4 4:8";
        s.bass = "R---F---R---F---";
        s.arp = true;
        s.hat = "x...x...x...x...";
        s.loop = false;
        s.tail = 0.5;
    } else if (name == "snd_racefanfare") {
        // "Ready... go!" triplet fanfare before a race.
        s.bpm = 160;
        s.key = 67;
        s.chords = {0, 4};
        s.melody = "0:1 0:1 0:2 4:4 r:2 0:1 0:1 0:2 4:2  7:1 7:1 7:2 6:2 7:10";
        s.lead_vol = 0.35;
        s.bass = "R---R---F---F---";
        s.kick = kRock4, s.snare = "....x...x.x.x.xx";
        s.loop = false;
        s.tail = 0.4;
    } else if (name == "snd_intro_buckappear") {
        // The villain appears: low minor stabs and a creeping chromatic rise.
        s.bpm = 100;
        s.key = 57;
        s.scale = kHarmonicMinor;
        s.chords = {0, 4};
        s.melody = "0:3 0:1 r:2 -1:2 0:4 2:4  3:2 4:2 5:2 6:2 7:8";
        s.lead_duty = 0.125;
        s.lead_vol = 0.35;
        s.bass = "R--R--R.R-------";
        s.bass_octave = -2;
        s.comp = "x..x..x.........";
        s.kick = "x..x..x.x.......";
        s.loop = false;
        s.tail = 1.0;
    } else {
        throw std::invalid_argument("no music recipe for " + name);
    }
    return s;
}

}  // namespace

Buffer render_music(const std::string& name) {
    const Song s = song(name);
    Buffer b = render(s);
    if (!s.loop) {
        const double end = s.chords.size() * s.beats * 60.0 / s.bpm;
        if (name != "snd_music_clear" && name != "snd_racefanfare") {
            final_chord(b, s, end, s.tail);
        }
    }
    normalize(b, 0.8);
    return b;
}

}  // namespace gen
