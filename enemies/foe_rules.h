// What the enemies share with the biting hazards outside the enemy family (plants, flying
// bullets): the body a defeat leaves, the touch that cannot be stomped, and the deaths by a
// carried object, a shell and fire.
#pragma once
#include "engine/core/instance.h"

namespace game {

struct obj_enemydead;

// The stomp sound and a body with `self`'s picture, facing and `givecoin`; its id goes to
// `ID` (null when none could be made).
obj_enemydead* leave_body(engine::Instance& self, double givecoin, double& ID);
// The death event of what never comes back: a body, then the instance is destroyed.
void die_for_good(engine::Instance& self, double givecoin, double& ID);
// The body `ID` names, or null.
obj_enemydead* body_of(double ID);

// A touch that cannot be stomped, by the player `touching` (an id, or noone): with star power
// that player kills the running instance (its User Event 0) and no coin is paid; anyone else
// is hurt, with the running instance as the attacker.
void bite(double touching, double& givecoin);

// Collision with a carried object (`other`): held, the player lets go of it; held or moving,
// it kills the running instance (its User Event 0, whose body flies the way the object went)
// and dies with it.
void hit_by_carried(double& ID);
// Collision with a shell (`other`), moving or not: the running instance dies and its body
// flies the way the shell went.
void hit_by_shell(double& ID);
// The body of a fireball's victim flies up and away in the fire's direction and burns; the
// fireball (`other`) goes.
void burn_body(obj_enemydead* body);

}  // namespace game
