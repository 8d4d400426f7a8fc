#include "level/obj_camera.h"

#include "common/asset_ids.h"

namespace game {

void obj_camera::describe(engine::VarSink& out) const {
    out.number("ccount", ccount);
    out.number("alarm3_fired", alarm3_fired);
}

void obj_camera::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_camera>(index, "obj_camera");
    d.sprite = spr_square_a;
    d.depth = -32;
    // Alarms count down only where a handler exists: 3 after a death, 6 for a coin stack,
    // 9 and 11 for a collected lumenite. The empty Draw keeps the square sprite hidden.
    engine::Handlers<obj_camera>(d)
        .alarm(3, &obj_camera::alarm3)
        .alarm(6, nullptr)
        .alarm(9, nullptr)
        .alarm(11, nullptr)
        .on(engine::EventType::Draw, nullptr);
}

}  // namespace game
