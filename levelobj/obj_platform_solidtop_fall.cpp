/*
 * Binds the one-way falling platform's events to the shared falling-platform helpers. rules_of
 * supplies the rules at each End Step and alarm 0, choosing them by object_index, so
 * obj_platform_fs, which inherits these handlers, gets its shorter timings. Create picks the
 * marker and the sprite by room, as the moving one-way platform does.
 */
#include "levelobj/obj_platform_solidtop_fall.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "levelobj/platform_ride.h"

namespace game {

namespace {
// The fast child triggers and comes back twice as fast.
FallRules rules_of(const engine::Instance& self) {
    // object_index is the instance's own type, so the child gets {2, 6, 240} while the parent
    // keeps {2, 12, 480}.
    if (self.object_index == ids::obj_platform_fs) return {2, 6, 240};
    return {2, 12, 480};
}
}  // namespace

engine::FieldList<obj_platform_solidtop_fall> obj_platform_solidtop_fall::fields() {
    return falling_platform_fields<obj_platform_solidtop_fall>();
}

void obj_platform_solidtop_fall::create() {
    int marker = ids::obj_metal;
    // The wooden platforms of the tower room sound of stone.
    if (engine::room() == rm_level2_e) {
        sprite_index = spr_platform_pelkor;
        marker = ids::obj_stone;
    }
    fall_create(*this, *this, marker);
}

void obj_platform_solidtop_fall::end_step() { fall_end_step(*this, *this, rules_of(*this)); }
void obj_platform_solidtop_fall::alarm0() { fall_begin(*this, *this, rules_of(*this)); }
void obj_platform_solidtop_fall::alarm1() { fall_replace(*this); }
void obj_platform_solidtop_fall::destroy() { remove_floor_marker(mystone); }
void obj_platform_solidtop_fall::draw() { engine::draw_self(); }

void obj_platform_solidtop_fall::define(engine::ObjectDef& d) {
    define_falling_platform<obj_platform_solidtop_fall>(d, spr_platform_solidtop);
}

}  // namespace game
