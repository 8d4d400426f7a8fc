// A green star, seen only in a level's first mission: touched by the player, a shell or a
// carried object, it sets its own slot of grstar (by its id in star1..star3), plays that
// slot's sound and turns into its collect animation, which scores.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_greenstar : engine::Instance {
    static constexpr int index = ids::obj_greenstar;
    static constexpr std::string_view name = "obj_greenstar";
    using parent = engine::no_parent;

    void create();
    void step();
    void collect();
    void light();
    void draw();
    static void define(engine::ObjectDef& d);
};

// The green stars' glow and light colours.
int greenstar_glow();
int greenstar_light();

}  // namespace game
