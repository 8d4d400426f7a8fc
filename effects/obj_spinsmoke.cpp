/*
 * Runs a spin burst. Create sends two obj_smoke puffs out left and right at 1.25 pixels a step and
 * starts both alarms. Alarm 0 runs every step and pushes four stars apart, mirrored around (x+4,
 * y+4); its push grows by 1/16 up to a rate of 0.75. The object's own spr_smoke is never drawn. It
 * only sets the lifetime, because the burst ends when that animation ends.
 */
#include "effects/obj_spinsmoke.h"

#include "common/asset_ids.h"
#include "effects/obj_smoke.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

engine::FieldList<obj_spinsmoke> obj_spinsmoke::fields() {
    static constexpr engine::Field<obj_spinsmoke> list[] = {
        {"starx", &obj_spinsmoke::starx, engine::reset},
        {"stary", &obj_spinsmoke::stary, engine::reset},
        {"starfrick", &obj_spinsmoke::starfrick, engine::reset},
        {"starstop", &obj_spinsmoke::starstop},
    };
    return list;
}

void obj_spinsmoke::create() {
    image_speed = 0.25;
    engine::reset_fields(*this);
    alarm[0] = 1;
    alarm[1] = 24;
    for (double h : {-1.25, 1.25}) {
        const int puff = engine::instance_create(x, y, ids::obj_smoke);
        // engine::set writes a field of the new puff through the instance id that instance_create
        // returned.
        engine::set(puff, &obj_smoke::hspeed, h);
        engine::set(puff, &obj_smoke::image_speed, 0.25);
    }
}

void obj_spinsmoke::alarm0() {
    const double f = starfrick;
    // The spread grows as (1+f)·f each step. At f = 0.0625 starx gains about 0.066, and at the cap
    // of 0.75 it gains 1.3125 while stary gains 0.875.
    starx += (1 + f) * f;
    stary += (1 + f) * f / 1.5;
    if (engine::rge(f, 0.75)) {
        starfrick = 0.75;
    } else {
        starfrick += 0.0625;
    }
    // Re-arming for the next step keeps the spread running for the burst's whole life.
    alarm[0] = 1;
}

void obj_spinsmoke::alarm1() {
    // Alarm 1 first fires at step 24, then every 2 steps while starstop is at most 2, adding one
    // each time.
    if (engine::rle(starstop, 2)) alarm[1] = 2;
    starstop += 1;
}

void obj_spinsmoke::animation_end() { engine::instance_destroy(); }

void obj_spinsmoke::draw() {
    // Only the stars show; the burst's own smoke sprite just times its life.
    for (double sx : {-starx, starx}) {
        for (double sy : {-stary, stary}) {
            engine::draw_sprite(spr_spinstar, 0, x + 4 + sx, y + 4 + sy);
        }
    }
}

void obj_spinsmoke::define(engine::ObjectDef& d) {
    d.sprite = spr_smoke;
    d.depth = -2;
    engine::Handlers<obj_spinsmoke>(d)
        .on(engine::EventType::Create, &obj_spinsmoke::create)
        .alarm(0, &obj_spinsmoke::alarm0)
        .alarm(1, &obj_spinsmoke::alarm1)
        .on(engine::EventType::AnimationEnd, &obj_spinsmoke::animation_end)
        .on(engine::EventType::Draw, &obj_spinsmoke::draw);
}

}  // namespace game
