// The runner's sound functions, on the mixer with the loaded sounds.
#pragma once

namespace engine {

// The runner's functions, on runner().audio with runner().assets.sounds.
double audio_play_sound(double sound, double priority, double loop);
double audio_stop_sound(double sound);
double audio_stop_all();
double audio_pause_sound(double sound);
double audio_resume_sound(double sound);
bool audio_is_playing(double sound);
double audio_sound_gain(double sound, double gain, double time_ms);
double audio_sound_get_gain(double sound);

}  // namespace engine
