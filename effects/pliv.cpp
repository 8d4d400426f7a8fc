#include "effects/pliv.h"

#include <cmath>

#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"

namespace game {

// Focal length of the sprite projection, in pixels.
constexpr double kFocal = 512;

double pliv_calculate_z(double z) {
    // The far side uses a hyperbola so that no depth, however negative, shrinks a sprite to
    // nothing; the near side swells faster than linearly.
    if (engine::rle(z, 0)) return (z * -10) / (z * 0.02 - 10);
    return engine::power(z * 0.8, z * 0.0008 + 1);
}

void pliv_draw_sprite(int sprite, double subimg, double x, double y, double z) {
    const engine::Instance* self = engine::self_instance();
    if (self == nullptr) return;
    const double p = pliv_calculate_z(z);
    const double s = p / kFocal + 1;
    const double cx = engine::view_xview(0) + engine::view_wview(0) * 0.5;
    const double cy = engine::view_yview(0) + engine::view_hview(0) * 0.5;
    engine::draw_sprite_ext(sprite, std::trunc(subimg), x + (x - cx) * p / kFocal,
                            y + (y - cy) * p / kFocal, self->image_xscale * s,
                            self->image_yscale * s, self->image_angle, self->image_blend,
                            self->image_alpha);
}

}  // namespace game
