/*
 * Runs the dead figure's timeline from alarms set at creation. Create holds a still death frame
 * and sets three alarms: alarm 2 at 4 steps plays the death tune, alarm 1 at 16 steps stops the
 * vibration that create started, and alarm 0 at 40 steps gives the hop, gravity and the falling
 * animation. After the hop, step caps the fall speed and grows z, which draw passes to
 * pliv_draw_sprite.
 */
#include "player/obj_playerdead.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "effects/pliv.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

namespace {

// Character 2 uses the walrus sprites; every other character uses the player's.
bool walrus() { return engine::req(global().player, 2); }

}  // namespace

engine::FieldList<obj_playerdead> obj_playerdead::fields() {
    static constexpr engine::Field<obj_playerdead> list[] = {
        {"z", &obj_playerdead::z, engine::reset}};
    return list;
}

void obj_playerdead::define(engine::ObjectDef& d) {
    d.sprite = spr_player_misc;
    d.depth = -33;
    d.visible = true;
    engine::Handlers<obj_playerdead>(d)
        .on(engine::EventType::Create, &obj_playerdead::create)
        .alarm(2, &obj_playerdead::alarm2)
        .alarm(1, &obj_playerdead::alarm1)
        .alarm(0, &obj_playerdead::alarm0)
        .on(engine::EventType::Step, &obj_playerdead::step)
        .on(engine::EventType::Draw, &obj_playerdead::draw);
}

void obj_playerdead::create() {
    alarm[0] = 40;
    alarm[2] = 4;
    image_speed = 0;
    if (walrus()) {
        sprite_index = spr_walrus;
        image_index = 4;
    } else {
        image_index = 17;
    }
    // Only z is listed, so the sprite choices made above survive the reset.
    engine::reset_fields(*this);
    if (vibration_allowed()) {
        engine::gamepad_set_vibration(0, 0.5, 0.5);
        // Alarm 1 is set only when vibration was turned on, so the switch-off follows a switch-on.
        alarm[1] = 16;
    }
}

void obj_playerdead::alarm2() { sound_ps(snd_death, 0); }

void obj_playerdead::alarm1() { engine::gamepad_set_vibration(0, 0, 0); }

void obj_playerdead::alarm0() {
    // A figure already below the room's bottom hops higher, at -6 instead of -4.5.
    vspeed = engine::rgt(y, engine::room_height()) ? -6 : -4.5;
    gravity = 0.15625;
    sprite_index = walrus() ? spr_walrus_dead : spr_player_dead;
    image_index = 0;
    image_speed = 0.234375;
}

void obj_playerdead::step() {
    if (engine::rge(vspeed, 3.5)) vspeed = 3.5;
    // Gravity is 0 until alarm 0, so z starts growing with the hop. At 3 per step, z reaches kMaxZ
    // after 400 steps.
    if (engine::rgt(gravity, 0) && z < kMaxZ) z += 3;
}

void obj_playerdead::draw() {
    if (z >= kMaxZ) return;  // long out of sight
    pliv_draw_sprite(sprite_index, image_index, x, y, z);
}

}  // namespace game
