#include "enemies/obj_gnashelplant.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "enemies/foe_rules.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"
#include "player/par_player.h"

namespace game {

namespace {

constexpr double kHidden = 100, kMove = 44, kShown = 100;
constexpr double kSpeed = 0.75;
constexpr double kReach = 32;  // how far out of the pipe it stands
// A player closer than this (strictly) keeps it in its pipe.
constexpr double kNearX = 40, kNearY = 128;
constexpr double kAnimation = 0.2;
constexpr double kSinkFrame = 3;

}  // namespace

engine::FieldList<obj_gnashelplant> obj_gnashelplant::fields() {
    static constexpr engine::Field<obj_gnashelplant> list[] = {
        {"xspeed", &obj_gnashelplant::xspeed},
        {"yspeed", &obj_gnashelplant::yspeed},
        {"givecoin", &obj_gnashelplant::givecoin},
        {"respawn", &obj_gnashelplant::respawn},
        {"ID", &obj_gnashelplant::ID},
    };
    return list;
}

void obj_gnashelplant::create() {
    xspeed = 0;
    yspeed = 0;
    image_speed = 0;
    alarm[0] = kHidden;
    depth = 12;
    givecoin = 1;
    respawn = 0;
}

void obj_gnashelplant::emerge(double out) {
    // Try again next step while a player is near, and also while there is none yet (one
    // may come: a spawn point makes it, a dead one is replaced), so the cycle never stops.
    const par_player* p = engine::first<par_player>();
    const bool near = p != nullptr && engine::rlt(x - kNearX, p->x) &&
                      engine::rlt(p->x, x + kNearX) && engine::rlt(y - kNearY, p->y) &&
                      engine::rlt(p->y, y + kNearY);
    if (p == nullptr || near) {
        alarm[0] = 1;
        return;
    }
    yspeed = kSpeed * out;
    alarm[1] = kMove;
}

void obj_gnashelplant::come_out(double out) {
    yspeed = 0;
    y = ystart + kReach * out;
    image_speed = kAnimation;
    alarm[2] = kShown;
}

void obj_gnashelplant::sink(double out) {
    alarm[3] = kMove;
    image_index = kSinkFrame;
    yspeed = -kSpeed * out;
}

void obj_gnashelplant::alarm3() {
    yspeed = 0;
    y = ystart;
    alarm[0] = kHidden;
}

void obj_gnashelplant::step() { bite(touching(*this, ids::obj_player), givecoin); }

void obj_gnashelplant::end_step() { update_vars(*this, 0); }

void obj_gnashelplant::carried_touch() { hit_by_carried(ID); }

void obj_gnashelplant::shell_touch() { hit_by_shell(ID); }

// Burnt straight away, not through its death event: the body keeps its own coin.
void obj_gnashelplant::fire_touch() {
    obj_enemydead* b = leave_body(*this, 1, ID);
    engine::instance_destroy();
    burn_body(b);
}

void obj_gnashelplant::die() { die_for_good(*this, givecoin, ID); }

void obj_gnashelplant::draw() { engine::draw_self(); }

void obj_gnashelplant::define(engine::ObjectDef& d) {
    d.sprite = spr_gnashelplant;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_gnashelplant>(d)
        .on(E::Create, &obj_gnashelplant::create)
        .alarm(0, &obj_gnashelplant::alarm0)
        .alarm(1, &obj_gnashelplant::alarm1)
        .alarm(2, &obj_gnashelplant::alarm2)
        .alarm(3, &obj_gnashelplant::alarm3)
        .on(E::Step, &obj_gnashelplant::step)
        .on(E::EndStep, &obj_gnashelplant::end_step)
        .collision(ids::obj_shellhold, &obj_gnashelplant::carried_touch)
        .collision(ids::obj_shell, &obj_gnashelplant::shell_touch)
        .collision(ids::obj_pockrel_reversed, &obj_gnashelplant::carried_touch)
        .collision(ids::obj_fireball, &obj_gnashelplant::fire_touch)
        .user(0, &obj_gnashelplant::die)
        .on(E::Draw, &obj_gnashelplant::draw);
}

}  // namespace game
