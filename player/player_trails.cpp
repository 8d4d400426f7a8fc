// The motion trail: a textured triangle strip along the player's recorded trail points,
// faded in along its length and visible only where the points have strength (pounding or
// rolling).
#include <algorithm>

#include "engine/api/draw.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

void draw_trail(obj_player& p, int sprite, double width, double fade) {
    const double hw = width * 0.5;
    p.col = engine::draw_get_colour();
    engine::texture_set_repeat(true);
    const std::size_t n = p.trailx.size();
    p.size = static_cast<double>(n);
    if (n == 0) return;  // a player made after this step's End Step has no point yet
    // Every vertex has alpha 0 when no point has strength: nothing would show.
    if (std::all_of(p.trailal.begin(), p.trailal.end(), [](double s) { return s == 0; })) return;

    double lx = p.trailx[0], ly = p.traily[0];
    engine::draw_primitive_begin_texture(engine::pr_trianglestrip,
                                         engine::sprite_get_texture(sprite, 0));
    for (std::size_t i = 0; i < n; ++i) {
        const double px = p.trailx[i], py = p.traily[i];
        p.dir = engine::point_direction(lx, ly, px, py);
        p.dx = engine::lengthdir_x(hw, p.dir + 90);
        p.dy = engine::lengthdir_y(hw, p.dir + 90);
        const double step = (static_cast<double>(i) - 1) / p.size;
        const double a = engine::req(fade, 1) ? step : engine::draw_get_alpha();
        const double alpha = a * p.trailal[i];
        const long long col = static_cast<long long>(p.col);
        engine::draw_vertex_texture_colour(lx + p.dx, ly + p.dy, step, 0, col, alpha);
        engine::draw_vertex_texture_colour(lx - p.dx, ly - p.dy, step, 1, col, alpha);
        lx = px;
        ly = py;
    }
    engine::draw_primitive_end();
}

}  // namespace game
