/*
 * Animates a collected coin with CollectJump. Create launches it up at 6 with gravity 0.25 and
 * plays the coin sound. Each step passes CollectJump its settings. award adds 10 to the score and
 * 1 to the global coins. Room end is handed to CollectJump.
 */
#include "items/obj_jumpcoin.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/builtins.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"

namespace game {

engine::FieldList<obj_jumpcoin> obj_jumpcoin::fields() {
    static constexpr engine::Field<obj_jumpcoin> list[] = {
        {"xspeed", &obj_jumpcoin::xspeed},
        {"yspeed", &obj_jumpcoin::yspeed},
        {"grav", &obj_jumpcoin::grav},
        {"fromblock", &obj_jumpcoin::fromblock},
    };
    return list;
}

void obj_jumpcoin::create() {
    image_speed = 0.125;
    xspeed = 0;
    yspeed = -6;
    grav = 0.25;
    // fromblock is cleared at create, so whatever spawns a block coin must set it afterwards.
    fromblock = 0;
    sound_ps(snd_coin, 0);
}

void obj_jumpcoin::award() {
    engine::score() += 10;
    global().coins += 1;
}

void obj_jumpcoin::step() {
    // The first setting is 16 for a placed coin and 32 when fromblock is 1.
    CollectJump::step(*this, {16 * (fromblock + 1), 0, 0, spr_coinspark, -4, 20, 0});
}

void obj_jumpcoin::room_end() { CollectJump::room_end(*this); }

// The light is a dark grey.
void obj_jumpcoin::light() { item_light(*this, 24, 120, engine::make_colour_rgb(31, 31, 31)); }

void obj_jumpcoin::define(engine::ObjectDef& d) {
    d.sprite = spr_coin;
    d.depth = -2;
    using E = engine::EventType;
    engine::Handlers<obj_jumpcoin>(d)
        .on(E::Create, &obj_jumpcoin::create)
        .on(E::Step, &obj_jumpcoin::step)
        .on(E::RoomEnd, &obj_jumpcoin::room_end)
        .user(1, &obj_jumpcoin::light);
}

}  // namespace game
