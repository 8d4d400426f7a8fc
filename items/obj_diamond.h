// The purple coin: it vanishes when a player or a bumped block touches it and counts nothing.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_diamond : engine::Instance {
    static constexpr int index = ids::obj_diamond;
    static constexpr std::string_view name = "obj_diamond";
    using parent = engine::no_parent;

    void create();
    void block_touch();
    void vanish();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
