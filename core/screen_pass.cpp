#include "core/screen_pass.h"

#include "common/shader_ids.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/shader.h"

namespace game {

double radial_blur_uniform(const char* name) {
    return engine::shader_get_uniform(shd_radial_blur, name);
}

void radial_blur_pass(const RadialBlur& blur, double w, double h) {
    engine::shader_set(shd_radial_blur);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_resolution), w, h);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_mouse_pos), w * 0.5, h * 0.5);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_brightness), blur.brightness);
    engine::shader_set_uniform_f(static_cast<int>(blur.uni_offset), blur.offset);
    engine::draw_surface_stretched(engine::application_surface, 0, 0, w, h);
    engine::shader_reset();
}

void hq_scaling_pass(int surface, double w, double h) {
    // The view picture goes onto the screen as it is; the 5xBR filter runs when the frame is
    // presented, at three times the picture, where it has pixels to smooth (a 1:1 pass
    // through the filter would change nothing and cost a frame's budget).
    engine::draw_surface_stretched(surface, 0, 0, w, h);
    engine::present_smooth_once();
}

}  // namespace game
