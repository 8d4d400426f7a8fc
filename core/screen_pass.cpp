#include "core/screen_pass.h"

#include "engine/gfx/draw.h"

namespace game {

// The shader kernels are not part of the renderer yet: the blur pass leaves the picture as
// it is and the scaling pass draws the view unfiltered, so the view still reaches the
// picture once it is drawn into its own surface.

double radial_blur_uniform(const char* /*name*/) { return -1; }

void radial_blur_pass(const RadialBlur& /*blur*/, double /*w*/, double /*h*/) {}

void hq_scaling_pass(int surface, double w, double h) {
    engine::draw_surface_stretched(surface, 0, 0, w, h);
}

}  // namespace game
