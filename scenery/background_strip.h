// Rows of one background repeated side by side across the view being drawn: the scenery's
// hill and cave layers at full size, the menus' decorated bands at a third of it.
#pragma once
#include <cmath>

#include "engine/core/maths.h"

namespace game {

// Copies of `back` in one row at height y, anchored at x (every copy's left edge lies a whole
// number of widths from x), covering the current view from left of it to past its right edge.
void draw_background_tiled_horizontal(int back, double x, double y);
// The same row at a third of the background's size, each copy drawn with `alpha`.
void draw_background_tiled_horizontal_1x(int back, double x, double y, double alpha);

// The left edges of such a row of copies `w` wide over the view from xv, wv wide: the first
// lies between xv - 2w and xv, the last ends past xv + wv. Calls f(left) for each.
template <class F>
void for_each_strip_copy(double w, double x, double xv, double wv, F&& f) {
    if (!(w > 0)) return;
    double left = xv + engine::fmod(x - xv, w) - w;
    const double count = std::trunc((xv + wv + w - left) / w);
    // A position that is not a number draws nothing rather than looping.
    if (!(count > 0) || count > 65536) return;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        f(left);
        left += w;
    }
}

}  // namespace game
