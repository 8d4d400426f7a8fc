#include "levelobj/flag_wave.h"

#include <cmath>

#include "engine/api/draw.h"
#include "engine/core/maths.h"

namespace game {

namespace {
// The counter's step: a third, as written, so the last strip ends just short of the edge.
constexpr double kStripStep = 0.3333;
}  // namespace

void draw_waving_flag(const engine::Instance& self, const FlagWave& w, double sub, double dx,
                      double dy) {
    const double width = engine::sprite_get_width(self.sprite_index) * self.image_xscale;
    const double height = engine::sprite_get_height(self.sprite_index) * self.image_yscale;
    if (!engine::rgt(w.part, 0)) return;
    const double x = engine::round(self.x), y = engine::round(self.y);
    for (double i = 0; engine::rle(i, width / w.part); i += kStripStep) {
        engine::draw_sprite_part(self.sprite_index, sub, i * w.part, 0, w.part, height,
                                 x + i * w.part + dx, y + std::sin(w.angle + i) + dy);
    }
}

}  // namespace game
