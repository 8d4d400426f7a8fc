/*
 * Binds the solid falling platform's events to the shared falling-platform helpers, using its
 * rules {1, 12, 480}, a stone floor marker and the solid platform sprite; Destroy removes the
 * marker. Its rules differ from the one-way kind's only in the first value, 1 instead of 2.
 */
#include "levelobj/obj_platform_solid_fall.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "levelobj/platform_ride.h"

namespace game {

namespace {
constexpr FallRules kRules{1, 12, 480};
}  // namespace

engine::FieldList<obj_platform_solid_fall> obj_platform_solid_fall::fields() {
    return falling_platform_fields<obj_platform_solid_fall>();
}

void obj_platform_solid_fall::create() { fall_create(*this, *this, ids::obj_stone); }
void obj_platform_solid_fall::end_step() { fall_end_step(*this, *this, kRules); }
void obj_platform_solid_fall::alarm0() { fall_begin(*this, *this, kRules); }
void obj_platform_solid_fall::alarm1() { fall_replace(*this); }
void obj_platform_solid_fall::destroy() { remove_floor_marker(mystone); }
void obj_platform_solid_fall::draw() { engine::draw_self(); }

void obj_platform_solid_fall::define(engine::ObjectDef& d) {
    define_falling_platform<obj_platform_solid_fall>(d, spr_platform_solid);
}

}  // namespace game
