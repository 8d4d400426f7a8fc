// Every sound effect and music track starts through these two: the gain comes from the
// volume globals, and an earlier play of the same sound is stopped first so that a sound
// never overlaps itself.
#pragma once

namespace game {

// Plays an effect at global().volume; `sound` -4 (noone) does nothing. Loops when `loop`
// is true (above 0.5).
void sound_ps(double sound, double loop);
// The same for music, at global().muvolume (no test for -4: the mixer ignores it).
void music_ps(double sound, double loop);

}  // namespace game
