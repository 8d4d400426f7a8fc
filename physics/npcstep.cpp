#include "physics/npcstep.h"

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "common/sound.h"
#include "engine/audio/mixer.h"
#include "engine/collision/collision.h"
#include "engine/core/maths.h"
#include "engine/runner/runner.h"

namespace game {

using engine::abs;
using engine::is_true;
using engine::rge;
using engine::rgt;
using engine::rlt;

namespace {

// Collision queries on behalf of one instance. Rectangles are precise and leave the
// instance out unless a step says otherwise.
class Probe {
public:
    explicit Probe(engine::Instance& self)
        : r_(engine::runner()), world_(engine::collision_world(r_)), self_(self) {}

    engine::PixelBox box() const { return engine::bounding_box(r_.assets, self_); }

    engine::Instance* rect(double x1, double y1, double x2, double y2, int obj, bool precise = true,
                           bool notme = true) {
        return world_.rectangle(r_, x1, y1, x2, y2, obj, precise, notme ? &self_ : nullptr);
    }
    bool place(double x, double y, int obj) {
        return world_.place(r_, self_, x, y, obj) != nullptr;
    }

private:
    engine::Runner& r_;
    engine::CollisionWorld& world_;
    engine::Instance& self_;
};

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
    Probe p(self);

    // Water: a plain box test, the caller included.
    engine::PixelBox b = p.box();
    if (p.rect(b.left, b.top, b.right, b.bottom, ids::obj_swim, false, false) != nullptr) {
        if (!is_true(m.swim)) play_splash();
        m.swim = 1;
    } else {
        m.swim = 0;
    }

    // Ground: the bottom row and the row under it, without the outermost columns.
    const auto ground_probe = [&p](int obj) {
        const engine::PixelBox g = p.box();
        return p.rect(g.left + 1, g.bottom, g.right - 1, g.bottom + 1, obj);
    };
    engine::Instance* floor = ground_probe(ids::obj_solidtop);
    const bool standing = floor != nullptr || ground_probe(ids::par_slope) != nullptr;
    if (standing && rge(m.yspeed, 0)) {
        m.grav = 0;
        m.yspeed = 0;
        // Every caller's box ends at y + 15, so this puts the bottom row just above the floor.
        if (floor != nullptr) self.y = floor->y - 16;
        // Out of slope pixels, one row at a time.
        for (;;) {
            b = p.box();
            if (p.rect(b.left + 1, b.bottom - 12, b.right - 1, b.bottom - 1, ids::par_slope) ==
                nullptr) {
                break;
            }
            self.y -= 1;
        }
    } else {
        m.grav = kNpcGravity / (m.swim + 1);
    }

    // Downhill follow, unless something lies ahead at head height. The 64-pixel pieces are
    // gentle enough to walk down by landing alone.
    b = p.box();
    if (p.rect(b.left + 2 * m.xspeed, b.top - 1, b.right + 2 * m.xspeed, b.top,
               ids::obj_solidtop) == nullptr &&
        rge(m.yspeed, 0)) {
        if ((p.place(self.x, self.y + 4, ids::obj_slope_l) && rgt(m.xspeed, 0)) ||
            (p.place(self.x, self.y + 4, ids::obj_slope_r) && rlt(m.xspeed, 0))) {
            self.y += abs(m.xspeed) * 0.5;
        }
        if ((p.place(self.x, self.y + 4, ids::obj_slope_sl) && rgt(m.xspeed, 0)) ||
            (p.place(self.x, self.y + 4, ids::obj_slope_sr) && rlt(m.xspeed, 0))) {
            self.y += abs(m.xspeed) * 1.25;
        }
    }

    // Riding moving platforms (they move themselves in End Step, after this).
    if (engine::Instance* plat = ground_probe(ids::obj_platform_solidtop)) {
        self.x += platform_xspeed(plat);
    }
    if (engine::Instance* plat = ground_probe(ids::obj_platform_solid)) {
        self.x += platform_xspeed(plat);
    }

    // Walls, turn markers and (optionally) other enemies. The probes skip the top 3 and
    // bottom 4 rows, so low steps do not turn a walker, and reach |xspeed| ahead.
    const bool enemies = is_true(turn_at_enemies);
    b = p.box();
    {
        const double x1 = b.left - 1 + m.xspeed, y1 = b.top + 3, x2 = b.left, y2 = b.bottom - 4;
        if (p.rect(x1, y1, x2, y2, ids::obj_solid) != nullptr ||
            p.rect(x1, y1, x2, y2, ids::obj_right) != nullptr ||
            (enemies && p.rect(x1, y1, x2, y2, ids::par_enemy) != nullptr)) {
            m.xspeed = abs(m.xspeed);
        }
    }
    {
        const double x1 = b.right, y1 = b.top + 3, x2 = b.right + 1 + m.xspeed, y2 = b.bottom - 4;
        if (p.rect(x1, y1, x2, y2, ids::obj_solid) != nullptr ||
            p.rect(x1, y1, x2, y2, ids::obj_left) != nullptr ||
            (enemies && p.rect(x1, y1, x2, y2, ids::par_enemy) != nullptr)) {
            m.xspeed = -abs(m.xspeed);
        }
    }

    // Ceiling: only full solids stop a rising instance.
    if (p.rect(b.left, b.top - 1, b.right, b.top - 1, ids::obj_solid) != nullptr &&
        rlt(m.yspeed, 0)) {
        m.yspeed = 0;
    }

    const double limit = kNpcFallLimit / (m.swim + 1);
    if (rge(m.yspeed, limit)) m.yspeed = limit;
}

void npcstep_cliff(engine::Instance& self, Motion& m) {
    Probe p(self);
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
