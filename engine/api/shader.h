// The runner's shader functions; engine/gfx/shader.h says how the kernels sample.
#pragma once
#include <string_view>

namespace engine {

// ---- the runner's names, on the current runner's shaders ------------------------------------
void shader_set(int shader);
void shader_reset();
int shader_current();
int shader_get_uniform(int shader, std::string_view name);
int shader_get_sampler_index(int shader, std::string_view name);
// One to four floats; values beyond the uniform's size are ignored.
void shader_set_uniform_f(int handle, double v1);
void shader_set_uniform_f(int handle, double v1, double v2);
void shader_set_uniform_f(int handle, double v1, double v2, double v3);
void shader_set_uniform_f(int handle, double v1, double v2, double v3, double v4);

}  // namespace engine
