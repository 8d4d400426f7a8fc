// Pole zone: spr_pole's origin (-5, 0) puts an unscaled instance on columns x + 5 .. x + 10;
// stretched vertically by its y scale. Pole climbing reads its x. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_climb2 : engine::Instance {
    static constexpr int index = ids::obj_climb2;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
