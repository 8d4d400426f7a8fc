/*
 * Forwards the runner's sound functions to the mixer, turning each double argument into a whole
 * sound index or playing-instance id first. Every call goes through mixer(), which attaches the
 * loaded sounds before use. The stop, pause, resume and gain setters give 0.
 */
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/core/maths.h"
#include "engine/runner/runner.h"

namespace engine {

namespace {

Mixer& mixer() {
    Runner& r = runner();
    // Attached on every call, not once, so no call reaches the mixer before it has the runner's
    // sound list.
    r.audio.attach(r.assets.sounds);
    return r.audio;
}

// A sound index or playing-instance id; -1 (no sound) for anything not whole and finite.
int as_sound(double value) {
    if (!std::isfinite(value) || value < -1e9 || value > 1e9) return -1;
    double whole = std::round(value);
    // 2.00000000000001 gives 2, 2.5 gives -1; values beyond ±1e9 are refused earlier, so the cast
    // always fits in an int.
    return std::fabs(value - whole) < 1e-10 ? static_cast<int>(whole) : -1;
}

}  // namespace

double audio_play_sound(double sound, double priority, double loop) {
    return mixer().play(as_sound(sound), priority, is_true(loop));
}
double audio_stop_sound(double sound) {
    mixer().stop(as_sound(sound));
    return 0;
}
double audio_stop_all() {
    mixer().stop_all();
    return 0;
}
double audio_pause_sound(double sound) {
    mixer().pause(as_sound(sound));
    return 0;
}
double audio_resume_sound(double sound) {
    mixer().resume(as_sound(sound));
    return 0;
}
bool audio_is_playing(double sound) { return mixer().is_playing(as_sound(sound)); }
double audio_sound_gain(double sound, double gain, double time_ms) {
    mixer().set_gain(as_sound(sound), gain, time_ms);
    return 0;
}
double audio_sound_get_gain(double sound) { return mixer().gain(as_sound(sound)); }

}  // namespace engine
