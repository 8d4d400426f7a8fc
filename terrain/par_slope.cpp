/*
 * Registers par_slope, a hidden parent-only object that sets no sprite.
 */
#include "terrain/par_slope.h"

namespace game {

void par_slope::define(engine::ObjectTable& t) {
    auto& d = t.add<par_slope>(index, "par_slope", -1);
    d.visible = false;
}

}  // namespace game
