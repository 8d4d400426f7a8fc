// The fast falling platform: a one-way falling platform that drops 6 steps after a player
// stands on it and is replaced 240 steps after it began to fall.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "levelobj/obj_platform_solidtop_fall.h"

namespace game {

struct obj_platform_fs : obj_platform_solidtop_fall {
    static constexpr int index = ids::obj_platform_fs;
    static constexpr std::string_view name = "obj_platform_fs";
    using parent = obj_platform_solidtop_fall;
    static void define(engine::ObjectDef& d);
};

}  // namespace game
