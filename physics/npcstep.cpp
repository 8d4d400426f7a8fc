#include "physics/npcstep.h"

#include <array>
#include <span>

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/collision.h"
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

    // Ground: floors, slopes and both platform kinds under the box, gathered at once.
    static constexpr int kUnder[] = {ids::obj_solidtop, ids::par_slope, ids::obj_platform_solidtop,
                                     ids::obj_platform_solid};
    std::array<engine::Instance*, 4> under{};
    const engine::PixelBox stood = p.box();
    p.floors(kUnder, under);
    engine::Instance* floor = under[0];
    const bool standing = floor != nullptr || under[1] != nullptr;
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

    // Riding moving platforms (they move themselves in End Step, after this). Each is looked
    // for under the box as it is by then: the gathered answer holds while the box is the one
    // it was gathered for.
    const auto platform_under = [&](std::size_t k) {
        return p.box() == stood ? under[k] : p.floor(kUnder[k]);
    };
    if (engine::Instance* plat = platform_under(2)) self.x += platform_xspeed(plat);
    if (engine::Instance* plat = platform_under(3)) self.x += platform_xspeed(plat);

    // Walls, turn markers and (optionally) other enemies. The probes skip the top 3 and
    // bottom 4 rows, so low steps do not turn a walker, and reach |xspeed| ahead.
    static constexpr int kTurnLeft[] = {ids::obj_solid, ids::obj_right, ids::par_enemy};
    static constexpr int kTurnRight[] = {ids::obj_solid, ids::obj_left, ids::par_enemy};
    const std::size_t turners = is_true(turn_at_enemies) ? 3 : 2;
    const engine::PixelBox b = p.box();
    if (p.any_wall_left(b, m.xspeed, 3, 4, std::span(kTurnLeft).first(turners))) {
        m.xspeed = abs(m.xspeed);
    }
    if (p.any_wall_right(b, m.xspeed, 3, 4, std::span(kTurnRight).first(turners))) {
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
        static constexpr int kGround[] = {ids::obj_solidtop, ids::par_slope};
        std::array<engine::Instance*, 2> got{};
        const engine::PixelBox b = p.box();
        p.rects(column, b.bottom - 1, column, b.bottom + 15, kGround, got, false);
        return got[0] != nullptr || got[1] != nullptr;
    };
    if (rlt(m.xspeed, 0) && !ground_below(p.box().left)) m.xspeed = -m.xspeed;
    if (rgt(m.xspeed, 0) && !ground_below(p.box().right)) m.xspeed = -m.xspeed;
}

}  // namespace game
