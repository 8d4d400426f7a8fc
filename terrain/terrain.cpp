#include "terrain/terrain.h"

#include "physics/par_physics.h"
#include "terrain/obj_block.h"
#include "terrain/obj_bridge.h"
#include "terrain/obj_climb.h"
#include "terrain/obj_climb2.h"
#include "terrain/obj_down.h"
#include "terrain/obj_glass.h"
#include "terrain/obj_islope_l.h"
#include "terrain/obj_islope_r.h"
#include "terrain/obj_islope_sl.h"
#include "terrain/obj_islope_sr.h"
#include "terrain/obj_left.h"
#include "terrain/obj_metal.h"
#include "terrain/obj_right.h"
#include "terrain/obj_signkeshl1.h"
#include "terrain/obj_slider.h"
#include "terrain/obj_slippery.h"
#include "terrain/obj_slope_l.h"
#include "terrain/obj_slope_ll.h"
#include "terrain/obj_slope_lr.h"
#include "terrain/obj_slope_r.h"
#include "terrain/obj_slope_sl.h"
#include "terrain/obj_slope_sr.h"
#include "terrain/obj_solid.h"
#include "terrain/obj_solidtop.h"
#include "terrain/obj_stone.h"
#include "terrain/obj_swim.h"
#include "terrain/obj_up.h"
#include "terrain/obj_wallkeshl1.h"
#include "terrain/par_slope.h"

namespace game {

void register_terrain_objects(engine::ObjectTable& t) {
    par_physics::define(t);
    obj_solidtop::define(t);
    obj_solid::define(t);
    obj_islope_l::define(t);
    obj_islope_r::define(t);
    obj_islope_sl::define(t);
    obj_islope_sr::define(t);
    obj_wallkeshl1::define(t);
    par_slope::define(t);
    obj_slope_sl::define(t);
    obj_slope_l::define(t);
    obj_slope_ll::define(t);
    obj_slope_sr::define(t);
    obj_slope_r::define(t);
    obj_slope_lr::define(t);
    obj_swim::define(t);
    obj_climb::define(t);
    obj_climb2::define(t);
    obj_bridge::define(t);
    obj_slippery::define(t);
    obj_slider::define(t);
    obj_glass::define(t);
    obj_block::define(t);
    obj_stone::define(t);
    obj_metal::define(t);
    obj_up::define(t);
    obj_down::define(t);
    obj_left::define(t);
    obj_right::define(t);
    obj_signkeshl1::define(t);
}

}  // namespace game
