/*
 * Both drawers read the x and width of the view being drawn and let for_each_strip_copy place the
 * copies. The full-size version spaces copies by the background's width; the third-size version
 * spaces them by a third of it, matching its scale.
 */
#include "scenery/background_strip.h"

#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

struct CurrentView {
    double x, w;
};
CurrentView current_view() {
    // The view being drawn, not view 0, so each view gets a row covering itself.
    const int v = engine::view_current();
    return {engine::view_xview(v), engine::view_wview(v)};
}

}  // namespace

void draw_background_tiled_horizontal(int back, double x, double y) {
    const CurrentView v = current_view();
    for_each_strip_copy(engine::background_get_width(back), x, v.x, v.w,
                        [&](double left) { engine::draw_background(back, left, y); });
}

void draw_background_tiled_horizontal_1x(int back, double x, double y, double alpha) {
    constexpr double kThird = 0.333333333333333;
    const CurrentView v = current_view();
    // Copies a third as wide need spacing a third as wide, or gaps would open between them.
    for_each_strip_copy(engine::background_get_width(back) / 3.0, x, v.x, v.w, [&](double left) {
        engine::draw_background_ext(back, left, y, kThird, kThird, 0, engine::c_white, alpha);
    });
}

}  // namespace game
