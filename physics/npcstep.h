// The shared movement scripts of everything that walks or falls and is not the player:
// enemies, carried and kicked objects, walking items, bodies.
//
// A caller runs update_vars first and npcstep_main right after it in the same event, so the
// step sees the position already moved by this step's speeds; walkers that avoid ledges call
// npcstep_cliff after npcstep_main. The scripts act on the instance they are given (the
// caller's self) and keep no state of their own.
//
// Terrain families: floors are obj_solidtop and its descendants (obj_solidtop itself is
// one-way), walls are obj_solid and its descendants, slopes are par_slope's children (precise
// bands). Moving platforms carry: an NPC standing on obj_platform_solidtop or
// obj_platform_solid adds the platform's xspeed (read through its Motion base).
#pragma once
#include "engine/core/instance.h"
#include "physics/par_physics.h"

namespace game {

// Gravity in air; water halves it and the fall limit.
inline constexpr double kNpcGravity = 0.3125;
inline constexpr double kNpcFallLimit = 4;

// x += xspeed, y += yspeed, then yspeed += grav when apply_gravity is above 0.5.
void update_vars(engine::Instance& self, Motion& m, double apply_gravity);

// Water, landing on floors and slopes, downhill follow, riding platforms, turning at walls
// and markers (and other par_enemy instances when turn_at_enemies is above 0.5), ceilings,
// next step's gravity and the fall limit.
void npcstep_main(engine::Instance& self, Motion& m, double turn_at_enemies);

// Turns a walker whose leading edge has no floor or slope within 15 rows below it.
void npcstep_cliff(engine::Instance& self, Motion& m);

// For objects that derive from both engine::Instance and Motion.
template <class T>
void update_vars(T& self, double apply_gravity) {
    update_vars(static_cast<engine::Instance&>(self), static_cast<Motion&>(self), apply_gravity);
}
template <class T>
void npcstep_main(T& self, double turn_at_enemies) {
    npcstep_main(static_cast<engine::Instance&>(self), static_cast<Motion&>(self), turn_at_enemies);
}
template <class T>
void npcstep_cliff(T& self) {
    npcstep_cliff(static_cast<engine::Instance&>(self), static_cast<Motion&>(self));
}

}  // namespace game
