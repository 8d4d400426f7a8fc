// The jump impulse shared by every upward launch: ground jumps, duck jumps, back-flips,
// the jump out of a ground-pound landing and the bounces off enemies and blocks.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::rgt;
using engine::rle;

void player_jump(obj_player& p, double spin) {
    p.y -= 1;
    if (is_true(p.isduck) && rgt(p.charge, kChargeFull)) {
        // Back-flip out of a charged duck.
        for (double dx : {-20.0, 4.0}) {
            if (engine::Instance* s = keep_id(
                    p, engine::create(p.x + dx, engine::bbox_bottom(p) - 8, ids::obj_smoke))) {
                s->sprite_index = spr_landsmoke;
            }
        }
        engine::with(ids::obj_chargeeff, [](engine::Instance&) { engine::instance_destroy(); });
        p.xspeed = p.direct * kBackflipDrift;
        p.yspeed = kBackflipJump;
        p.isduck = 0;
        p.backflip = 1;
    } else if (is_true(p.isduck)) {
        p.yspeed = kDuckJump;
    } else if (is_true(p.newlygp)) {
        p.yspeed = kPoundJump;
    } else {
        const double a = engine::abs(p.xspeed);
        const double base = rle(a, kStandJumpSpeed)  ? kStandJump
                            : rle(a, kWalkJumpSpeed) ? kWalkJump
                                                     : kRunJump;
        p.yspeed = base + kSpinJumpLoss * spin;
    }
    const Globals& g = global();
    p.isjump = is_true(key_check(g.jumpkey)) || is_true(key_check(g.spinjumpkey)) ? 1 : 0;
    if ((is_true_logic(p.fervik) || engine::req(g.player, 3)) && !is_true(p.holding)) {
        p.trilbojump = 1;
    } else if (engine::rlt(p.charge, kChargeFull)) {
        p.trilbojump = 0;
    }
    p.spinjump = is_true(spin) ? 1 : 0;
}

}  // namespace game
