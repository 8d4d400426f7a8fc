// A stack of coins: touching it pays 500 points a layer at once and hands its coins to the
// level controller, which counts them in one every 6 steps.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_coin_stack : engine::Instance {
    static constexpr int index = ids::obj_coin_stack;
    static constexpr std::string_view name = "obj_coin_stack";
    using parent = engine::no_parent;

    void create();
    void payout();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
