// The animated shader backdrop: a quad over the whole room through one of the procedural
// backdrop shaders, reading a small repeating texture.
#pragma once

namespace game {

// Draws `shader` over the room with `texture_bg`'s texture on the sampler "map" and `time` in
// the uniform "time"; the sampler wraps meanwhile when `repeat` is 1. No shader is left set.
void Run_Shader(int shader, int texture_bg, double time, double repeat);

}  // namespace game
