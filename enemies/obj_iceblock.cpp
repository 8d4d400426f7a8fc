/*
 * Runs a free ice block on the shell parent. Each step it advances under NPC physics, shatters on
 * a wall it slides into, and hands itself to a touching player when at rest. It also carries its
 * one-way solid along 8 px to its left. The solid's id, kept in mysolid, is made in Create and
 * destroyed with the block.
 */
#include "enemies/obj_iceblock.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "physics/npcstep.h"

namespace game {

engine::FieldList<obj_iceblock> obj_iceblock::fields() {
    static constexpr engine::Field<obj_iceblock> list[] = {{"mysolid", &obj_iceblock::mysolid}};
    return list;
}

void obj_iceblock::create() {
    xspeed = 0;
    yspeed = 0;
    grav = 0;
    mysolid = engine::instance_create(x - 8, y, ids::obj_solidtop);
}

void obj_iceblock::destroy() { engine::instance_destroy(static_cast<int>(mysolid)); }

void obj_iceblock::melt() {
    engine::instance_destroy();
    engine::create<obj_smoke>(x - 8, y);
}

void obj_iceblock::step() {
    update_vars(*this, 1);
    // Only a moving block checks the wall ahead; shattering returns at once, so nothing else runs
    // this step.
    if (engine::rne(xspeed, 0) && wall_beside(*this, xspeed)) {
        melt();
        sound_ps(snd_bump, 0);
        return;
    }
    npcstep_main(*this, 0);
    // Only a block at rest (xspeed 0) goes to the touching player, and only if can_pick_up allows
    // it.
    brolt = touching(*this, ids::obj_player);
    obj_player* p = player_by_id(brolt);
    if (p != nullptr && engine::req(xspeed, 0) && can_pick_up(*p)) {
        hand_over(*p, ids::obj_iceblockhold);
        return;
    }
    // Skipped when the solid no longer exists.
    if (engine::Instance* s = engine::instance_get(static_cast<int>(mysolid))) {
        s->x = x - 8;
        s->y = y;
    }
}

void obj_iceblock::end_step() {
    if (engine::rne(xspeed, 0)) {
        // Animation and trail run only while it slides; at rest it shows frame 0.
        image_speed = 0.125;
        leave_trail();
    } else {
        image_speed = 0;
        image_index = 0;
    }
}

void obj_iceblock::glow() {
    // An even mix of two colours, drawn as a circle of radius 120 at three times its room
    // coordinates.
    const int c = engine::merge_colour(engine::make_colour_rgb(87, 216, 230),
                                       engine::make_colour_rgb(128, 128, 128), 0.5);
    engine::draw_circle_colour(x * 3, y * 3 + 24, 120, c, engine::c_black, false);
}

void obj_iceblock::define(engine::ObjectDef& d) {
    d.sprite = spr_iceblock;
    d.mask = spr_npcmask;
    d.depth = 11;
    using E = engine::EventType;
    engine::Handlers<obj_iceblock>(d)
        .on(E::Create, &obj_iceblock::create)
        .on(E::Destroy, &obj_iceblock::destroy)
        .on(E::Step, &obj_iceblock::step)
        .on(E::EndStep, &obj_iceblock::end_step)
        .collision(ids::obj_swim, &obj_iceblock::melt)
        // Nothing that kills a shell harms ice.
        .collision(ids::obj_shellhold, &obj_iceblock::nothing)
        .collision(ids::obj_pockrel_reversed, &obj_iceblock::nothing)
        .collision(ids::obj_shell, &obj_iceblock::nothing)
        .collision(ids::obj_fireball, &obj_iceblock::nothing)
        .user(0, &obj_iceblock::nothing)
        .user(1, &obj_iceblock::glow)
        .on(E::RoomStart, &obj_iceblock::nothing)
        .on(E::OutsideRoom, &obj_iceblock::outside_room);
}

}  // namespace game
