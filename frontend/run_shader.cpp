/*
 * Draws a procedural backdrop over the whole room. Each call looks up the shader's uniforms and
 * its "map" sampler by name, binds the background's texture to that sampler, and draws bgr_tunnel
 * stretched to the room's size as the quad that carries the shader.
 */
#include "frontend/run_shader.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"

namespace game {

void Run_Shader(int shader, int texture_bg, double time, double repeat) {
    const int tex = engine::background_get_texture(texture_bg);
    const int u_time = engine::shader_get_uniform(shader, "time");
    const int u_res = engine::shader_get_uniform(shader, "resolution");
    const int u_mouse = engine::shader_get_uniform(shader, "mouse");
    const int map = engine::shader_get_sampler_index(shader, "map");
    // Wrapping is turned on only for this draw, and turned off again after the shader is reset, so
    // it does not stay set on that sampler for later drawing.
    const bool wrap = engine::req(repeat, 1);
    if (wrap) engine::texture_set_repeat_ext(map, true);
    engine::shader_set(shader);
    const double w = engine::room_width(), h = engine::room_height();
    engine::shader_set_uniform_f(u_time, time);
    engine::shader_set_uniform_f(u_res, w, h);
    engine::shader_set_uniform_f(u_mouse, engine::mouse_x(), engine::mouse_y());
    engine::texture_set_stage(map, tex);
    engine::draw_background_stretched(bgr_tunnel, 0, 0, w, h);
    engine::shader_reset();
    if (wrap) engine::texture_set_repeat_ext(map, false);
}

}  // namespace game
