// The rules the three falling platforms share: a player standing on the platform triggers
// it, it waits, falls from rest with gravity 1/16 (at most 2 pixels per step) pushing a
// standing player down with it, and is later replaced by a fresh copy at its start point.
#pragma once
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct FallingPlatform : Motion {
    double fall = 0;     // 0 idle, 1 triggered (waiting for alarm 0), 2 falling
    double mystone = 0;  // the floor marker riding above it
};

struct FallRules {
    int strip_rows;    // height less one of the strip above the top a player stands in
    double delay;      // steps from the trigger to the fall (alarm 0)
    double fall_time;  // steps from the start of the fall to the replacement (alarm 1)
};

// Starts at rest with its floor marker.
void fall_create(engine::Instance& self, FallingPlatform& f, int marker);
// Moves, keeps a waiting platform still, carries and triggers, moves the marker.
void fall_end_step(engine::Instance& self, FallingPlatform& f, const FallRules& rules);
// Alarm 0: the fall begins.
void fall_begin(engine::Instance& self, FallingPlatform& f, const FallRules& rules);
// Alarm 1: a fresh copy at the start point replaces the platform.
void fall_replace(engine::Instance& self);

// The variables and events every falling platform type T lists and binds the same way.
template <class T>
engine::FieldList<T> falling_platform_fields() {
    static constexpr engine::Field<T> list[] = {
        {"xspeed", &T::xspeed}, {"yspeed", &T::yspeed},   {"grav", &T::grav},
        {"fall", &T::fall},     {"mystone", &T::mystone},
    };
    return list;
}
template <class T>
void define_falling_platform(engine::ObjectDef& d, int sprite) {
    d.sprite = sprite;
    d.depth = 1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<T>(d)
        .on(E::Create, &T::create)
        .alarm(1, &T::alarm1)
        .alarm(0, &T::alarm0)
        .on(E::EndStep, &T::end_step)
        .on(E::Destroy, &T::destroy)
        .on(E::Draw, &T::draw);
}

}  // namespace game
