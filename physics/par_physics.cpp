/*
 * Lists Motion's four values to a sink by name, and registers par_physics under its index.
 */
#include "physics/par_physics.h"

namespace game {

void Motion::describe_motion(engine::VarSink& out) const {
    out.number("xspeed", xspeed);
    out.number("yspeed", yspeed);
    out.number("grav", grav);
    out.number("swim", swim);
}

void par_physics::define(engine::ObjectTable& t) { t.add<par_physics>(index, "par_physics"); }

}  // namespace game
