#include "core/screen_pass.h"

#include "engine/gfx/draw.h"
#include "engine/gfx/shader.h"

namespace game {

double radial_blur_uniform(const char* name) {
    return engine::shader_get_uniform(engine::shd_radial_blur, name);
}

void radial_blur_pass(const RadialBlur& blur, double w, double h) {
    engine::shader_set(engine::shd_radial_blur);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_resolution), w, h);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_mouse_pos), w * 0.5, h * 0.5);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_brightness), blur.brightness);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_offset), blur.offset);
    engine::draw_surface_stretched(engine::application_surface, 0, 0, w, h);
    engine::shader_reset();
}

void hq_scaling_pass(int surface, double w, double h) {
    constexpr int shader = engine::sh_better_scaling_5xbrb;
    engine::shader_set(shader);
    engine::shader_set_uniform_f(engine::shader_get_uniform(shader, "texel_size"),
                                 0.00234741784037559, 0.00416666666666667);
    engine::shader_set_uniform_f(engine::shader_get_uniform(shader, "texture_size"), 426, 240);
    engine::shader_set_uniform_f(engine::shader_get_uniform(shader, "color"), 1, 1, 1, 1);
    // Four values for a three-value uniform: the fourth is dropped, so black is transparent.
    engine::shader_set_uniform_f(engine::shader_get_uniform(shader, "color_to_make_transparent"), 0,
                                 0, 0, -1);
    engine::draw_surface_stretched(surface, 0, 0, w, h);
    engine::shader_reset();
}

}  // namespace game
