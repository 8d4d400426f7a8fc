/*
 * Animates a collected lumenite, and on creation starts the end of the mission. Create plays the
 * star sound and pauses the level music. It sets starget on the players and arms camera alarms 11
 * and 9 unless alarm 11 is already counting. After the jump, award adds 1000 and sets the
 * mission's lumenite flag. The look, light and glow are shared with obj_jumplumenitecreated
 * through the lumenite helpers.
 */
#include "items/obj_jumplumenite.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "items/obj_jumpgreenstar.h"
#include "items/obj_lumenite.h"
#include "level/obj_camera.h"
#include "player/obj_player.h"

namespace game {

engine::FieldList<obj_jumplumenite> obj_jumplumenite::fields() {
    static constexpr engine::Field<obj_jumplumenite> list[] = {
        {"xspeed", &obj_jumplumenite::xspeed},
        {"yspeed", &obj_jumplumenite::yspeed},
        {"grav", &obj_jumplumenite::grav},
    };
    return list;
}

void obj_jumplumenite::create() {
    // A slower, floatier launch than the stars: up at 4 with gravity 0.1875.
    start_jump(*this, -4, 0.1875);
    sound_ps(snd_starget, 0);
    engine::audio_pause_sound(global().levelmusic);
    // Sets starget to 1 on the obj_player instances.
    engine::set(ids::obj_player, &obj_player::starget, 1);
    // A second lumenite taken while the end of the mission runs leaves its timing alone:
    // the result screen would start over.
    engine::with<obj_camera>([](obj_camera& c) {
        if (c.alarm[11] > 0) return;
        // Alarm 9 fires 576 steps before alarm 11, at 192 steps against 768.
        c.alarm[11] = 768;
        c.alarm[9] = 192;
    });
    lumenite_look(*this);
}

void obj_jumplumenite::award() {
    engine::score() += 1000;
    // The flag is written through the reference that mission_lumenite returns.
    mission_lumenite() = 1;
}

void obj_jumplumenite::step() {
    // These settings match the other stars' except for spr_coinspark, -8, 24 and a final 10 in
    // place of 0.
    CollectJump::step(*this, {16, 6, 0.125, spr_coinspark, -8, 24, 10});
}

void obj_jumplumenite::room_end() { CollectJump::room_end(*this); }

void obj_jumplumenite::light() { lumenite_light(*this); }

void obj_jumplumenite::draw() { lumenite_glow(); }

void obj_jumplumenite::define(engine::ObjectDef& d) {
    d.max_placed = 1000;  // a room file holding thousands would not play
    d.max_placed_why = "draws a glow and casts a light of its own";
    d.sprite = spr_lumenite;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_jumplumenite>(d)
        .on(E::Create, &obj_jumplumenite::create)
        .on(E::Step, &obj_jumplumenite::step)
        .on(E::RoomEnd, &obj_jumplumenite::room_end)
        .user(1, &obj_jumplumenite::light)
        .on(E::Draw, &obj_jumplumenite::draw);
}

}  // namespace game
