/*
 * Runs the spawner on its single alarm. Create arms alarm 0 for the next step. Each firing re-arms
 * the alarm and launches a one-way platform 16 pixels above the spawner with a fixed downward
 * speed. The new platform's id is kept in ID, or noone when creation failed.
 */
#include "levelobj/obj_evalator.h"

#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "levelobj/obj_platform_solidtop.h"

namespace game {

namespace {
constexpr double kSinkSpeed = 0.875;
}  // namespace

void obj_evalator::alarm0() {
    // The mission is read at every spawn.
    alarm[0] = engine::is_true(global().selection) ? 320 : 160;
    auto* platform = engine::create<obj_platform_solidtop>(x, y - 16);
    ID = platform != nullptr ? platform->id : engine::noone;
    if (platform != nullptr) platform->yspeed = kSinkSpeed;
}

void obj_evalator::define(engine::ObjectDef& d) {
    d.visible = true;
    engine::Handlers<obj_evalator>(d)
        .on(engine::EventType::Create, &obj_evalator::create)
        .alarm(0, &obj_evalator::alarm0);
}

}  // namespace game
