// The one-way falling platform: still until a player stands on it, 12 steps later it drops
// away, and 480 steps after the fall began a fresh copy takes its place at the start point.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "levelobj/falling_platform.h"
#include "terrain/terrain.h"

namespace game {

struct obj_platform_solidtop_fall : obj_solidtop, FallingPlatform {
    static constexpr int index = ids::obj_platform_solidtop_fall;
    static constexpr std::string_view name = "obj_platform_solidtop_fall";
    using parent = obj_solidtop;

    static engine::FieldList<obj_platform_solidtop_fall> fields();
    void create();
    void end_step();
    void alarm0();
    void alarm1();
    void destroy();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
