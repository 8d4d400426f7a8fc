/*
 * Both entry points go through play_at, which scales a percentage volume global to a gain (volume
 * 80 gives 0.8), stops any running play of the sound, then starts it again.
 */
#include "common/sound.h"

#include "common/globals.h"
#include "engine/api/audio.h"
#include "engine/core/maths.h"

namespace game {

namespace {

void play_at(double sound, double loop, double level) {
    // The gain is set with fade time 0 before the restart, so the new play begins at this level at
    // once.
    engine::audio_sound_gain(sound, level / 100, 0);
    engine::audio_stop_sound(sound);
    engine::audio_play_sound(sound, 1, engine::is_true(loop) ? 1 : 0);
}

}  // namespace

void sound_ps(double sound, double loop) {
    if (engine::req(sound, engine::noone)) return;
    play_at(sound, loop, global().volume);
}

void music_ps(double sound, double loop) { play_at(sound, loop, global().muvolume); }

}  // namespace game
