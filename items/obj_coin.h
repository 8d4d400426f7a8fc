// A placed coin: a player, a shell or a bumped block that touches it collects it; it turns
// into a jumping coin that does the counting. Every coin shows the same frame, by the clock.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_coin : engine::Instance {
    static constexpr int index = ids::obj_coin;
    static constexpr std::string_view name = "obj_coin";
    using parent = engine::no_parent;

    void collect();
    void block_touch();
    void light();
    void draw();
    static void define(engine::ObjectDef& d);
};

// True when the block touching the running self (`other`) is in a bump.
bool other_block_moves();

}  // namespace game
