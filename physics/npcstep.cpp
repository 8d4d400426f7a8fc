#include "physics/npcstep.h"

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "common/sound.h"
#include "engine/audio/mixer.h"
#include "engine/collision/collision.h"
#include "engine/core/maths.h"
#include "physics/probe.h"

namespace game {

using engine::abs;
using engine::is_true;
using engine::rge;
using engine::rgt;
using engine::rlt;

namespace {

void play_splash() { sound_ps(snd_waterenemy, 0); }

double platform_xspeed(const engine::Instance* p) {
    const auto* m = dynamic_cast<const Motion*>(p);
    return m != nullptr ? m->xspeed : 0;
}

}  // namespace

void update_vars(engine::Instance& self, Motion& m, double apply_gravity) {
    self.x += m.xspeed;
    self.y += m.yspeed;
    if (is_true(apply_gravity)) m.yspeed += m.grav;
}

void npcstep_main(engine::Instance& self, Motion& m, double turn_at_enemies) {
    const Probe p(self);

    // Water: a plain box test, the caller included.
    if (p.zone(ids::obj_swim) != nullptr) {
        if (!is_true(m.swim)) play_splash();
        m.swim = 1;
    } else {
        m.swim = 0;
    }

    // Ground: floors and slopes under the box.
    engine::Instance* floor = p.floor(ids::obj_solidtop);
    const bool standing = floor != nullptr || p.floor(ids::par_slope) != nullptr;
    if (standing && rge(m.yspeed, 0)) {
        m.grav = 0;
        m.yspeed = 0;
        // Every caller's box ends at y + 15, so this puts the bottom row just above the floor.
        if (floor != nullptr) self.y = floor->y - 16;
        p.rise_out_of_slopes();
    } else {
        m.grav = kNpcGravity / (m.swim + 1);
    }

    // Downhill follow. The 64-pixel slope tiles are gentle enough to walk down by landing
    // alone.
    static constexpr Downhill kDownhill[] = {{ids::obj_slope_l, ids::obj_slope_r, 0.5},
                                             {ids::obj_slope_sl, ids::obj_slope_sr, 1.25}};
    p.walk_downhill(m.xspeed, m.yspeed, kDownhill);

    // Riding moving platforms (they move themselves in End Step, after this).
    if (engine::Instance* plat = p.floor(ids::obj_platform_solidtop)) {
        self.x += platform_xspeed(plat);
    }
    if (engine::Instance* plat = p.floor(ids::obj_platform_solid)) {
        self.x += platform_xspeed(plat);
    }

    // Walls, turn markers and (optionally) other enemies. The probes skip the top 3 and
    // bottom 4 rows, so low steps do not turn a walker, and reach |xspeed| ahead.
    const bool enemies = is_true(turn_at_enemies);
    const engine::PixelBox b = p.box();
    if (p.wall_left(b, m.xspeed, 3, 4, ids::obj_solid) != nullptr ||
        p.wall_left(b, m.xspeed, 3, 4, ids::obj_right) != nullptr ||
        (enemies && p.wall_left(b, m.xspeed, 3, 4, ids::par_enemy) != nullptr)) {
        m.xspeed = abs(m.xspeed);
    }
    if (p.wall_right(b, m.xspeed, 3, 4, ids::obj_solid) != nullptr ||
        p.wall_right(b, m.xspeed, 3, 4, ids::obj_left) != nullptr ||
        (enemies && p.wall_right(b, m.xspeed, 3, 4, ids::par_enemy) != nullptr)) {
        m.xspeed = -abs(m.xspeed);
    }

    // Ceiling: only full solids stop a rising instance.
    if (p.ceiling(b, 0, ids::obj_solid) != nullptr && rlt(m.yspeed, 0)) m.yspeed = 0;

    const double limit = kNpcFallLimit / (m.swim + 1);
    if (rge(m.yspeed, limit)) m.yspeed = limit;
}

void npcstep_cliff(engine::Instance& self, Motion& m) {
    const Probe p(self);
    // One column under an edge, from the row above the bottom to 15 rows below it.
    const auto ground_below = [&p](int column) {
        const engine::PixelBox b = p.box();
        return p.rect(column, b.bottom - 1, column, b.bottom + 15, ids::obj_solidtop, true,
                      false) != nullptr ||
               p.rect(column, b.bottom - 1, column, b.bottom + 15, ids::par_slope, true, false) !=
                   nullptr;
    };
    if (rlt(m.xspeed, 0) && !ground_below(p.box().left)) m.xspeed = -m.xspeed;
    if (rgt(m.xspeed, 0) && !ground_below(p.box().right)) m.xspeed = -m.xspeed;
}

}  // namespace game
