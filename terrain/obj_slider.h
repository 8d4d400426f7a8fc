// Slide zone: touching it on a slope starts the player's slide without a key. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_slider : engine::Instance {
    static constexpr int index = ids::obj_slider;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
