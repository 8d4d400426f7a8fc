/*
 * Holds the power-ups' shared behaviour. The parent's handlers give each child its Create
 * defaults, a hop from block collisions and the user event 1 light. Children call emerge from
 * their own Create, then walk (with slide) or bounce each Step. On a player collision they call
 * pickup, which runs pickup_start, the child's effect, then pickup_end.
 */
#include "items/par_item.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/builtins.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "items/obj_dropcoin.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

using engine::rge;
using engine::rgt;
using engine::rlt;

engine::FieldList<par_item> par_item::fields() {
    static constexpr engine::Field<par_item> list[] = {
        {"xspeed", &par_item::xspeed},
        {"yspeed", &par_item::yspeed},
        {"grav", &par_item::grav},
        {"swim", &par_item::swim},
    };
    return list;
}

void par_item::create() {
    image_speed = 0.125;
    swim = 0;
}

void par_item::block_touch() {
    // Only an item moving vertically at 0.5 or less is pushed, so repeated block contacts while it
    // already flies do not keep adding speed.
    if (engine::rle(std::abs(yspeed), 0.5)) yspeed -= 2;
}

void par_item::light() { item_light(*this, 24, 120, engine::make_colour_rgb(128, 128, 128)); }

void par_item::emerge() {
    // The child's Create replaces the parent's, so it is called here; the swim = 1 below then
    // overrides its swim = 0.
    par_item::create();
    if (const obj_player* p = engine::first<obj_player>()) {
        if (rgt(p->x, x)) xspeed = 0.75;
        if (rlt(p->x, x)) xspeed = -0.75;
    }
    yspeed = -2.5;
    grav = 0;
    swim = 1;  // an item that starts in water makes no splash
}

bool par_item::walk() {
    update_vars(*this, 1);
    // False lets the caller skip its own follow-up, such as the twinplum's slide.
    if (gone_below_room(*this)) return false;
    npcstep_main(*this, 0);
    return true;
}

void par_item::slide(double& dspeed) {
    // Friction applies only while yspeed is 0. A speed inside the friction band snaps to 0: 0.02
    // becomes -0.0113 after the subtraction, then 0.
    dspeed = engine::req(yspeed, 0) ? 0.0313 : 0;
    if (rgt(xspeed, 0)) xspeed -= dspeed;
    if (rlt(xspeed, 0)) xspeed += dspeed;
    if (rlt(-dspeed, xspeed) && rlt(xspeed, dspeed)) xspeed = 0;
}

void par_item::bounce() {
    update_vars(*this, 1);
    if (gone_below_room(*this)) return;
    const double l = engine::bbox_left(*this), t = engine::bbox_top(*this);
    const double r = engine::bbox_right(*this), b = engine::bbox_bottom(*this);
    auto meets = [](double x1, double y1, double x2, double y2, int obj) {
        return engine::collision_rectangle(x1, y1, x2, y2, obj, true, true) != engine::noone;
    };
    if (meets(l, t, r, b, ids::obj_swim)) {
        if (!engine::is_true(swim)) sound_ps(snd_waterenemy, 0);
        swim = 1;
    } else {
        swim = 0;
    }
    // Halved in water: 0.125 on land, 0.0625 with swim 1; the fall cap below is likewise 3 or 1.5.
    grav = 0.125 / (swim + 1);
    if ((meets(l + 1, b, r - 1, b + 1, ids::obj_solidtop) ||
         meets(l + 1, b, r - 1, b + 1, ids::par_slope)) &&
        rge(yspeed, 0)) {
        yspeed -= 4;
    }
    auto blocked = [&](double x1, double x2) {
        return meets(x1, t + 3, x2, b - 4, ids::obj_solid) ||
               meets(x1, t + 3, x2, b - 4, ids::par_enemy);
    };
    // The side probes reach as far as this step's move. The sign is forced rather than flipped, so
    // an item already moving away is not turned back.
    if (blocked(l - 1 + xspeed, l)) xspeed = std::abs(xspeed);
    if (blocked(r, r + 1 + xspeed)) xspeed = -std::abs(xspeed);
    if (engine::collision_line(l, t - 1, r, t - 1, ids::obj_solid, true, true) != engine::noone &&
        rlt(yspeed, 0)) {
        yspeed = 1;
    }
    const double limit = 3 / (swim + 1);
    if (rge(yspeed, limit)) yspeed = limit;
}

void par_item::draw_with_glow(int colour) { draw_glow(12, colour); }

// Null when the collision's other instance is not an obj_player; pickup then does nothing.
obj_player* par_item::toucher() { return dynamic_cast<obj_player*>(engine::other_instance()); }

void par_item::pickup_start(obj_player& p) {
    sound_ps(snd_powerup, 0);
    sound_ps(p.powerup1, 0);
    engine::score() += 1000;
}

void par_item::pickup_end(obj_player& p, RingLook look) {
    pickup_bursts(x, y + 4, p.x, p.y + 16, look);
    engine::instance_destroy();
}

void par_item::define(engine::ObjectDef& d) {
    d.sprite = spr_mushroom;
    d.depth = 0;
    engine::Handlers<par_item>(d)
        .on(engine::EventType::Create, &par_item::create)
        .collision(ids::par_block, &par_item::block_touch)
        .user(1, &par_item::light);
}

}  // namespace game
