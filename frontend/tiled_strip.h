// A row of one background at a third of its size, repeated side by side across the view
// being drawn and anchored at x: the decorated bands of the title and the menus.
#pragma once

namespace game {

void draw_background_tiled_horizontal_1x(int back, double x, double y, double alpha);

}  // namespace game
