/*
 * Holds the logic the falling platform types share. At Create the motion is zeroed and a floor
 * marker is made. Each End Step moves the platform, keeps it still until it falls and carries
 * standing players. The first carry arms alarm 0 for rules.delay steps, whose fall_begin starts
 * gravity and arms alarm 1. That alarm's fall_replace swaps in a fresh copy at the start point.
 */
#include "levelobj/falling_platform.h"

#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "levelobj/platform_ride.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr double kFallGravity = 0.0625;
constexpr double kFallLimit = 2;
}  // namespace

void fall_create(engine::Instance& self, FallingPlatform& f, int marker) {
    f.xspeed = 0;
    f.yspeed = 0;
    f.grav = 0;
    f.fall = 0;
    f.mystone = make_floor_marker(self, marker);
}

void fall_end_step(engine::Instance& self, FallingPlatform& f, const FallRules& rules) {
    update_vars(self, f, 1);
    // Unless the platform is falling, grav and yspeed are forced to 0, so a triggered platform
    // waits motionless. A falling one accelerates by 1/16 each step until the cap of 2.
    if (engine::req(f.fall, 2)) {
        f.grav = kFallGravity;
        if (engine::rgt(f.yspeed, kFallLimit)) f.yspeed = kFallLimit;
    } else {
        f.grav = 0;
        f.yspeed = 0;
    }
    // Uses the speed just settled, so a rider is carried by this step's fall.
    const std::vector<obj_player*> on_top = players_on_top(self, f.yspeed, rules.strip_rows);
    // Terrain lying on the platform's top edge keeps it from ever carrying or triggering.
    const bool covered = !on_top.empty() && engine::collision_rectangle(
                                                engine::bbox_left(self), engine::bbox_top(self) - 1,
                                                engine::bbox_right(self), engine::bbox_top(self),
                                                ids::obj_solidtop, false, true) != engine::noone;
    if (!covered) {
        for (obj_player* p : on_top) {
            if (!engine::rlt(p->state, kPlayerInAir))
                continue;  // only a player on the ground stands
            p->y += f.yspeed;
            // Only the first carry triggers the platform; later riders do not restart the delay.
            if (!engine::is_true(f.fall)) {
                f.fall = 1;
                self.alarm[0] = rules.delay;
            }
        }
    }
    follow_floor_marker(self, f.mystone);
}

void fall_begin(engine::Instance& self, FallingPlatform& f, const FallRules& rules) {
    f.fall = 2;
    f.grav = kFallGravity;
    self.alarm[1] = rules.fall_time;
}

void fall_replace(engine::Instance& self) {
    // The copy is made from the platform's own object at its start point, so its Create starts it
    // idle with a new marker.
    engine::instance_create(self.xstart, self.ystart, self.object_index);
    engine::instance_destroy();
}

}  // namespace game
