// A soft block the player can stomp once: a player falling onto it bounces off, and the
// block squashes and drops until it lands on terrain. It is not terrain itself: players pass
// through it from the side and from below.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_pudding : engine::Instance {
    static constexpr int index = ids::obj_pudding;
    static constexpr std::string_view name = "obj_pudding";
    using parent = engine::no_parent;

    void create() { image_speed = 0; }
    void collide_player();
    void collide_terrain();
    void outside_room();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
