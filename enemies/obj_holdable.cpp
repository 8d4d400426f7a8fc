/*
 * Drives every carried object from its End Step through carry(): while held it eases toward
 * offsets in front of the player and is thrown when the run key goes up; while free it runs NPC
 * physics with ground friction. Pick-up happens in the player collision, which sets `held` here
 * and `holding` on the player. A throw clears both flags, and Destroy frees the player's hands
 * while held. Children plug in their own release through let_go and become their free form through
 * set_down_on_player.
 */
#include "enemies/obj_holdable.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "enemies/enemy_rules.h"
#include "enemies/obj_enemydead.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

using engine::is_true;

namespace {

constexpr double kFriction = 0.0313;
constexpr double kLaunch = -4.5;

bool run_down() { return is_true(engine::keyboard_check(static_cast<int>(global().runkey))); }

// Moves `now` one `step` toward `target`; true when it moved.
bool approach(double& now, double target, double step) {
    // Each call moves at most one step: xpls2 going from 0 to 10 with side_step 2.5 gets there in
    // four calls, the fourth returning true and the next false.
    bool moved = false;
    if (engine::rlt(now, target)) {
        now += step;
        moved = true;
    }
    if (engine::rgt(now, target)) {
        now -= step;
        moved = true;
    }
    return moved;
}

}  // namespace

engine::FieldList<obj_holdable> obj_holdable::fields() {
    static constexpr engine::Field<obj_holdable> list[] = {
        {"dspeed", &obj_holdable::dspeed, engine::reset},
        {"held", &obj_holdable::held, engine::reset},
        {"xgo", &obj_holdable::xgo, engine::reset},
        {"xpls", &obj_holdable::xpls, engine::reset},
        {"xgo2", &obj_holdable::xgo2, engine::reset},
        {"xpls2", &obj_holdable::xpls2, engine::reset},
        {"ygo", &obj_holdable::ygo, engine::reset},
        {"ypls", &obj_holdable::ypls, engine::reset},
    };
    return list;
}

void obj_holdable::create() {
    engine::reset_fields(*this);
    xspeed = yspeed = grav = swim = 0;
}

void obj_holdable::create_carried() {
    create();
    held = 1;
    image_speed = 0;
    duck_step = 1;
    // Carried forms start held, so no pick-up is needed, and move to the side and duck offsets
    // faster than the defaults 2.5 and 0.25.
    side_step = 3.33333333333333;
}

// Only the object the player carries lets go of the player's hands: destroying another one
// must not let the player pick up a second while still carrying the first.
void obj_holdable::destroy() {
    if (is_true(held)) engine::set(ids::obj_player, &obj_player::holding, 0);
}

void obj_holdable::player_touch() {
    auto* p = dynamic_cast<obj_player*>(engine::other_instance());
    // No pick-up by anything but a player, by a player already carrying, or of an object already
    // held.
    if (p == nullptr || is_true(p->holding) || is_true(held)) return;
    // A player whose y is 27 or more above this one's does not grab it.
    if (!engine::rgt(p->y, y - 27)) return;
    if (is_true(p->isslide) || is_true(p->isclimb) || is_true(p->spinjump) || is_true(p->isroll))
        return;
    if (!run_down()) return;
    grav = xspeed = yspeed = 0;
    held = 1;
    p->holding = 1;
}

void obj_holdable::block_touch() {
    // A block hit from below pops a near-still object up by 4.5; one already moving faster than
    // 0.5 vertically is left alone.
    if (engine::rle(engine::abs(yspeed), 0.5)) yspeed += kLaunch;
}

void obj_holdable::outside_room() {
    if (is_true(held)) return;
    // A held one follows the player instead; a free one is put back at its placement with a smoke
    // puff.
    x = xstart;
    y = ystart;
    xspeed = 0;
    yspeed = 0;
    if (auto* puff = engine::create<obj_smoke>(x - 8, y)) puff->image_speed = 0.25;
}

bool obj_holdable::carry(bool (*let_go)(obj_holdable&, obj_player&)) {
    update_vars(*this, 1);
    obj_player* p = first_player();
    if (p == nullptr) {
        // The player is gone: nothing is left to carry it.
        engine::instance_destroy();
        engine::create<obj_smoke>(x - 8, y);
        return false;
    }
    if (is_true(held)) {
        xspeed = yspeed = grav = 0;
        xgo = is_true(p->isduck) ? 4 : 0;
        ygo = is_true(p->isduck) ? 17 : 12;
        approach(xpls, xgo, duck_step);
        if (!is_true(p->isturn)) {
            xgo2 = is_true(p->direct) ? 10 : -10;
            image_xscale = is_true(p->direct) ? 1 : -1;
        }
        // It draws in front (depth -6) while swinging from side to side, and goes back to 0 once
        // settled unless global player is 2.
        if (approach(xpls2, xgo2, side_step)) depth = -6;
        if (engine::req(xpls2, xgo2) && !engine::req(global().player, 2)) depth = 0;
        x = p->x + engine::round(xpls * p->direct + xpls2);
        approach(ypls, ygo, 0.5);
        y = p->y + engine::round(ypls);
        if (is_true(engine::keyboard_check_released(static_cast<int>(global().runkey)))) {
            // Both flags are cleared before let_go runs, so a child that replaces the object
            // leaves the player's hands free.
            held = 0;
            p->holding = 0;
            const bool up = is_true(engine::keyboard_check(static_cast<int>(global().upkey)));
            // When let_go replaced the object, the throw below is skipped and the End Step ends.
            if (!up && let_go != nullptr && let_go(*this, *p)) return false;
            if (up) {
                xspeed = p->xspeed * 0.5;
                yspeed = -8;
            } else {
                xspeed = p->direct + p->xspeed;
                yspeed = -1.25;
            }
            sound_ps(snd_kick, 0);
            hit_flash(x - 8, y - 4);
            p->kick = 1;
            p->alarm[kPlayerAlarmKick] = 16;
        }
    } else {
        npcstep_main(*this, 0);
        // Friction applies only with yspeed 0, and a speed left inside plus or minus dspeed snaps
        // to 0: 0.05 drops to 0.0187 and stops that same step.
        dspeed = engine::req(yspeed, 0) ? kFriction : 0;
        if (engine::rgt(xspeed, 0)) xspeed -= dspeed;
        if (engine::rlt(xspeed, 0)) xspeed += dspeed;
        if (engine::rlt(-dspeed, xspeed) && engine::rlt(xspeed, dspeed)) xspeed = 0;
    }
    water_check(*this, *this);
    return true;
}

void obj_holdable::set_down_on_player(int resting) {
    const bool touch = touching(*this, ids::obj_player) != engine::noone;
    // Only a falling or resting object whose run key is up becomes `resting`; one still rising
    // past the player keeps flying.
    if (touch && !run_down() && engine::rge(yspeed, 0)) {
        engine::instance_destroy();
        engine::instance_create(x, y, resting);
    }
}

void obj_holdable::die_with_body() {
    sound_ps(snd_stomp, 0);
    // The body copies frame and facing and always pays a coin.
    if (auto* b = engine::create<obj_enemydead>(x, y)) {
        b->sprite_index = sprite_index;
        b->image_index = image_index;
        b->image_xscale = image_xscale;
        b->givecoin = 1;
    }
    engine::instance_destroy();
}

void obj_holdable::end_step() { carry(nullptr); }

void obj_holdable::define(engine::ObjectDef& d) {
    d.sprite = spr_square_b;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_holdable>(d)
        .on(E::Create, &obj_holdable::create)
        .on(E::Destroy, &obj_holdable::destroy)
        .on(E::EndStep, &obj_holdable::end_step)
        .collision(ids::obj_player, &obj_holdable::player_touch)
        .collision(ids::par_block, &obj_holdable::block_touch)
        .on(E::OutsideRoom, &obj_holdable::outside_room);
}

}  // namespace game
