/*
 * Repeats one background at a third of its size along a row that covers the current view, with the
 * row's tiles lined up on x.
 */
#include "frontend/tiled_strip.h"

#include <cmath>

#include "engine/gfx/colour.h"
#include "engine/gfx/draw.h"
#include "engine/runner/api.h"
#include "engine/runner/builtins.h"

namespace game {

void draw_background_tiled_horizontal_1x(int back, double x, double y, double alpha) {
    constexpr double kThird = 0.333333333333333;
    const double w = engine::background_get_width(back) / 3.0;
    if (!(w > 0)) return;
    const int v = engine::runner().room.view_current;
    const double xv = engine::view_xview(v), wv = engine::view_wview(v);
    // The row starts at the tile edge just left of the view. For example, with w = 32, xv = 100
    // and x = 10, fmod(-90, 32) = -26, so xx = 42, which is 10 + 32.
    double xx = xv + std::fmod(x - xv, w) - w;
    const double xend = xv + wv + w;
    const long n = static_cast<long>(std::trunc((xend - xx) / w));
    for (long i = 0; i < n; ++i, xx += w) {
        engine::draw_background_ext(back, xx, y, kThird, kThird, 0, engine::c_white, alpha);
    }
}

}  // namespace game
