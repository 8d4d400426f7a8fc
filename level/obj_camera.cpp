#include "level/obj_camera.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/core/maths.h"

namespace game {

engine::FieldList<obj_camera> obj_camera::fields() {
    static constexpr engine::Field<obj_camera> list[] = {
        {"ccount", &obj_camera::ccount},
        {"alarm3_fired", &obj_camera::alarm3_fired},
    };
    return list;
}

// A coin stack's coins, one every 6 steps.
void obj_camera::alarm6() {
    sound_ps(snd_coin, 0);
    global().coins += 1;
    ccount -= 1;
    if (engine::rgt(ccount, 0)) alarm[6] = 6;
}

void obj_camera::define(engine::ObjectDef& d) {
    d.sprite = spr_square_a;
    d.depth = -32;
    // Alarms count down only where a handler exists: 3 after a death, 6 for a coin stack,
    // 9 and 11 for a collected lumenite. The empty Draw keeps the square sprite hidden.
    engine::Handlers<obj_camera>(d)
        .alarm(3, &obj_camera::alarm3)
        .alarm(6, &obj_camera::alarm6)
        .alarm(9, nullptr)
        .alarm(11, nullptr)
        .on(engine::EventType::Draw, nullptr);
}

}  // namespace game
