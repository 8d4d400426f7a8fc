// Pseudo-3D drawing: a depth coordinate z for flat sprites. Positive z is nearer the viewer
// (drawn larger and pushed out from the centre of view 0), negative z farther away (smaller,
// pulled toward the centre); z = 0 draws exactly as draw_sprite_ext would.
#pragma once

namespace game {

// The perspective amount P of a depth z: 0 at z = 0, approaching -500 for very negative z,
// growing faster than z for positive z. Callers divide it by their own focal length.
double pliv_calculate_z(double z);

// Draws frame `subimg` (fraction dropped) of `sprite` at (x, y) seen from depth z, with the
// calling instance's image scales, angle, blend and alpha. Call from a Draw event.
void pliv_draw_sprite(int sprite, double subimg, double x, double y, double z);

}  // namespace game
