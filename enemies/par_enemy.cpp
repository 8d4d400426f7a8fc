/*
 * Implements the shared enemy behaviour. Create zeroes motion, gravity, swimming and brolt; each
 * step moves through npcstep_main and then records the touching player in brolt; end step keeps
 * the facing; room start sets the first walk from the first player. A block bumped under it and
 * fire raise user event 0 (die) directly, while carried and thrown shells pass ID to
 * hit_by_carried and hit_by_shell. die leaves a body through ID and sends the enemy back.
 */
#include "enemies/par_enemy.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/sound.h"
#include "enemies/enemy_rules.h"
#include "enemies/foe_rules.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_holdable.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

engine::FieldList<par_enemy> par_enemy::fields() {
    static constexpr engine::Field<par_enemy> list[] = {
        {"brolt", &par_enemy::brolt},
        {"givecoin", &par_enemy::givecoin},
        {"respawn", &par_enemy::respawn},
        {"ID", &par_enemy::ID},
    };
    return list;
}

void par_enemy::create() {
    xspeed = 0;
    yspeed = 0;
    grav = 0;
    swim = 0;
    brolt = 0;
    image_speed = 0.125;
}

void par_enemy::move_and_detect(double turn_at_enemies) {
    update_vars(*this, 1);
    npcstep_main(*this, turn_at_enemies);
    // Runs after the move, so brolt names the player touching it at the new position.
    brolt = touching(*this, ids::obj_player);
}

void par_enemy::step() { move_and_detect(1); }

// A standing enemy keeps the way it last faced, so it (and its body) never draws with no
// width and its mask never vanishes.
void par_enemy::end_step() {
    const double s = engine::sign(xspeed);
    // sign gives 0 for a standing enemy; skipping that case keeps the last ±1, so one that walked
    // left and stopped stays at -1.
    if (s != 0) image_xscale = s;
}

void par_enemy::draw() { engine::draw_self(); }

void par_enemy::room_start() { xspeed = toward(first_player(), x); }

void par_enemy::die() {
    leave_body(*this, givecoin, ID);
    send_back(*this, 32, 0, first_player(), true);
}

obj_enemydead* par_enemy::body() const { return body_of(ID); }

void par_enemy::block_touch() {
    // Only a nearly still enemy dies from a block: an |yspeed| of 0.3 passes, 0.6 does not.
    if (engine::rle(engine::abs(yspeed), 0.5)) engine::event_user(0);
}

void par_enemy::carried_touch() { hit_by_carried(ID); }

void par_enemy::shell_touch() { hit_by_shell(ID); }

void par_enemy::fire_touch() {
    // ID is cleared first so that afterwards it holds only what die recorded; burn_body then gets
    // that body, or null when die left none.
    ID = 0;
    engine::event_user(0);
    burn_body(body());
}

void par_enemy::define(engine::ObjectDef& d) {
    d.sprite = spr_npcmask;
    d.mask = spr_npcmask;
    d.depth = -2;
    using E = engine::EventType;
    engine::Handlers<par_enemy>(d)
        .on(E::Create, &par_enemy::create)
        .on(E::Step, &par_enemy::step)
        .on(E::EndStep, &par_enemy::end_step)
        .collision(ids::par_block, &par_enemy::block_touch)
        .collision(ids::obj_shellhold, &par_enemy::carried_touch)
        .collision(ids::obj_pockrel_reversed, &par_enemy::carried_touch)
        .collision(ids::obj_shell, &par_enemy::shell_touch)
        .collision(ids::obj_fireball, &par_enemy::fire_touch)
        .user(0, &par_enemy::die)
        .on(E::RoomStart, &par_enemy::room_start)
        .on(E::Draw, &par_enemy::draw);
}

}  // namespace game
