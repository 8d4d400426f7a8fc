#include "level/obj_parallax.h"

namespace game {

void obj_parallax::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_parallax>(index, "obj_parallax");
    d.depth = 100;
}

}  // namespace game
