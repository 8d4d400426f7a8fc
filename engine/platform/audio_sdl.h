// The SDL audio device behind the mixer: 44100 Hz, 16-bit stereo, mixed on SDL's audio
// thread by Mixer::mix under the device lock.
#pragma once
#include <string>

namespace engine {

class Mixer;

// Opens the default output device and makes it the mixer's backend. On failure (no
// device, no sound server) the mixer keeps its silent recording backend and `error` says
// why; the game plays on without sound.
bool open_sdl_audio(Mixer& mixer, std::string* error = nullptr);

}  // namespace engine
