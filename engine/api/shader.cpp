// The runner's shader functions, on the current runner's renderer.
#include "engine/gfx/shader.h"

#include <string>

#include "engine/api/draw.h"
#include "engine/api/shader.h"
#include "engine/core/errors.h"
#include "engine/gfx/renderer.h"
#include "engine/runner/runner.h"

namespace engine {

namespace {
void set_values(int handle, std::initializer_list<double> values) {
    // An unknown handle (-1 from a failed look-up) is ignored, as the game never checks.
    gfx().shaders().set_uniform(handle, std::span<const double>(values.begin(), values.size()));
}
}  // namespace

void shader_set(int shader) {
    if (!gfx().shaders().set(shader))
        runner_error("shader_set: unknown shader " + std::to_string(shader));
}
void shader_reset() {
    Renderer& g = gfx();
    g.shaders().reset();
    // A shader's sampler (always stage 1, see shader_get_sampler_index) belongs to it: its
    // texture, filtering and wrapping go back to none, nearest and clamped, so what one object
    // set up for its own shader never changes how a later one draws.
    g.sampler(1) = {};
}
int shader_current() { return gfx().shaders().current(); }
int shader_get_uniform(int shader, std::string_view name) {
    return gfx().shaders().uniform(shader, name);
}
int shader_get_sampler_index(int shader, std::string_view name) {
    return gfx().shaders().sampler_index(shader, name);
}
void shader_set_uniform_f(int handle, double v1) { set_values(handle, {v1}); }
void shader_set_uniform_f(int handle, double v1, double v2) { set_values(handle, {v1, v2}); }
void shader_set_uniform_f(int handle, double v1, double v2, double v3) {
    set_values(handle, {v1, v2, v3});
}
void shader_set_uniform_f(int handle, double v1, double v2, double v3, double v4) {
    set_values(handle, {v1, v2, v3, v4});
}

}  // namespace engine
