#include "terrain/terrain.h"

#include "common/asset_ids.h"
#include "physics/par_physics.h"
#include "terrain/obj_signkeshl1.h"
#include "terrain/obj_wallkeshl1.h"

namespace game {

namespace {

constexpr int root = engine::no_parent::index;
constexpr bool hidden = false;

// clang-format off
constexpr engine::ObjectRow kTerrainRows[] = {
    // index             name              parent          sprite        depth  visible
    // Parent of the six walkable slope tiles; a test against it finds any slope.
    {ids::par_slope,     "par_slope",      root,           -1,           0,     hidden},
    // Steep slope tiles, 16 x 16, high at the left / right: a diagonal band falling 1 pixel
    // per pixel toward the low side (precise masks).
    {ids::obj_slope_sl,  "obj_slope_sl",   ids::par_slope, spr_slope_sl, 0,     hidden},
    {ids::obj_slope_sr,  "obj_slope_sr",   ids::par_slope, spr_slope_sr, 0,     hidden},
    // Slope tiles, 32 x 16, falling 1 pixel per 2.
    {ids::obj_slope_l,   "obj_slope_l",    ids::par_slope, spr_slope_l,  0,     hidden},
    {ids::obj_slope_r,   "obj_slope_r",    ids::par_slope, spr_slope_r,  0,     hidden},
    // Gentle slope tiles, 64 x 16, falling 1 pixel per 4.
    {ids::obj_slope_ll,  "obj_slope_ll",   ids::par_slope, spr_slope_ll, 0,     hidden},
    {ids::obj_slope_lr,  "obj_slope_lr",   ids::par_slope, spr_slope_lr, 0,     hidden},
    // Inner slope tiles under the (steep) left and right slopes: full solid squares.
    {ids::obj_islope_l,  "obj_islope_l",   ids::obj_solid, spr_square_b, 0,     hidden},
    {ids::obj_islope_r,  "obj_islope_r",   ids::obj_solid, spr_square_b, 0,     hidden},
    {ids::obj_islope_sl, "obj_islope_sl",  ids::obj_solid, spr_square_b, 0,     hidden},
    {ids::obj_islope_sr, "obj_islope_sr",  ids::obj_solid, spr_square_b, 0,     hidden},
    // Water zone, stretched to size: whatever overlaps it is in water; its y is the surface.
    {ids::obj_swim,      "obj_swim",       root,           spr_square_c, 0,     hidden},
    // Net zone the player climbs, stretched to size.
    {ids::obj_climb,     "obj_climb",      root,           spr_square_d, 0,     hidden},
    // Pole zone: spr_pole's origin (-5, 0) puts an unscaled instance on columns x + 5 ..
    // x + 10; stretched vertically by its y scale. Pole climbing reads its x.
    {ids::obj_climb2,    "obj_climb2",     root,           spr_pole,     0,     hidden},
    // Bridge: wooden footsteps; a player on it can drop through.
    {ids::obj_bridge,    "obj_bridge",     root,           spr_bridge,   0,     hidden},
    // Slippery floor: a mover whose bottom row overlaps it uses the icy friction.
    {ids::obj_slippery,  "obj_slippery",   root,           spr_slippery, 0,     hidden},
    // Slide zone: touching it on a slope starts the player's slide without a key.
    {ids::obj_slider,    "obj_slider",     root,           spr_slippery, 0,     hidden},
    // Floor materials for footsteps: glass; stone (the block floors); stone and metal, which
    // platforms (both) and blocks (stone) make 16 pixels above themselves.
    {ids::obj_glass,     "obj_glass",      root,           spr_slippery, 0,     hidden},
    {ids::obj_block,     "obj_block",      root,           spr_bridge,   0,     hidden},
    {ids::obj_stone,     "obj_stone",      root,           spr_stone,    0,     hidden},
    {ids::obj_metal,     "obj_metal",      root,           spr_metal,    0,     hidden},
    // Direction markers, 16 x 16: walkers turn left or right at the side ones; platforms
    // and drifting hazards accelerate in a marker's direction while they overlap it.
    {ids::obj_up,        "obj_up",         root,           spr_square_b, -2,    hidden},
    {ids::obj_down,      "obj_down",       root,           spr_square_b, -2,    hidden},
    {ids::obj_left,      "obj_left",       root,           spr_square_b, -2,    hidden},
    {ids::obj_right,     "obj_right",      root,           spr_square_b, -2,    hidden},
};
// clang-format on

}  // namespace

void obj_solidtop::define(engine::ObjectDef& d) {
    d.sprite = spr_square_a;
    d.visible = false;
}

void obj_solid::define(engine::ObjectDef& d) {
    d.sprite = spr_square_b;
    d.visible = false;
}

void register_terrain_objects(engine::ObjectTable& t) {
    t.define<par_physics>();
    t.define<obj_solidtop>();
    t.define<obj_solid>();
    t.define<obj_wallkeshl1>();
    t.define<obj_signkeshl1>();
    t.define(kTerrainRows);
}

}  // namespace game
