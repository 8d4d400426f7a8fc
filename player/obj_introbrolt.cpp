#include "player/obj_introbrolt.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"

namespace game {

namespace {

constexpr double kWalkAnimation = 0.125;  // the six-frame walk in 48 steps
constexpr double kWalkSpeed = 1;

}  // namespace

void obj_introbrolt::define(engine::ObjectDef& d) {
    d.sprite = spr_player_walk;
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_introbrolt>(d)
        .on(E::Create, &obj_introbrolt::create)
        .alarm(1, &obj_introbrolt::alarm1)
        .on(E::OutsideRoom, &obj_introbrolt::outside_room);
}

void obj_introbrolt::create() {
    image_speed = kWalkAnimation;
    hspeed = kWalkSpeed;
    x -= 16;
    // Alarm 0 has no handler, so it runs out without effect; nothing arms alarm 1.
    alarm[0] = 128;
}

void obj_introbrolt::alarm1() {
    image_speed = kWalkAnimation;
    hspeed = kWalkSpeed;
}

void obj_introbrolt::outside_room() { engine::action_next_room(); }

}  // namespace game
