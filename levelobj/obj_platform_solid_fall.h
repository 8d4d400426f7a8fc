// The solid falling platform: solid from every side, stone underfoot, stood on in a thin
// strip; otherwise it falls and comes back as the one-way falling platform does.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "levelobj/falling_platform.h"
#include "terrain/terrain.h"

namespace game {

struct obj_platform_solid_fall : obj_solid, FallingPlatform {
    static constexpr int index = ids::obj_platform_solid_fall;
    static constexpr std::string_view name = "obj_platform_solid_fall";
    using parent = obj_solid;

    static engine::FieldList<obj_platform_solid_fall> fields();
    void create();
    void end_step();
    void alarm0();
    void alarm1();
    void destroy();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
