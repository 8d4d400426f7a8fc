// The controller's two shader passes over the finished picture (Draw GUI): the radial blur
// of the application surface and the 5xBR scaling of view 0's surface. Both draw in the
// picture's own coordinates (w x h is the whole picture).
#pragma once

namespace game {

// Handle of a uniform of shd_radial_blur, looked up once by the controller's Create.
double radial_blur_uniform(const char* name);

struct RadialBlur {
    double offset = 0;      // radial_blur_offset
    double brightness = 1;  // radial_brightness
    // Uniform handles from radial_blur_uniform.
    double uni_offset = -1, uni_resolution = -1, uni_mouse_pos = -1, uni_brightness = -1;
};

// Redraws the application surface over the picture through shd_radial_blur, centred on
// the picture (the picture's size is the shader's `resolution`).
void radial_blur_pass(const RadialBlur& blur, double w, double h);

// Draws `surface` (view 0 at the view's own size) over the picture through
// sh_better_scaling_5xbrb; black texels stay transparent.
void hq_scaling_pass(int surface, double w, double h);

}  // namespace game
