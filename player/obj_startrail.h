// An after-image of the player. The player copies its sprite, frame and scales into it
// right after creating it. A star-power image (notsmooth 0) fades from the player's alpha by
// 1/32 a step; a running image (notsmooth 1, a quarter of the alpha, tinted) lives 13 steps.
// Drawn in the player's current palette unless a lightning flash is on.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_startrail : engine::Instance {
    static constexpr int index = ids::obj_startrail;
    static constexpr std::string_view name = "obj_startrail";
    using parent = engine::no_parent;
    double notsmooth = 0;  // 1: a running, rolling or ground-pound image; 0: star power
    double fakealpha = 0;  // steps left of a notsmooth image

    static engine::FieldList<obj_startrail> fields();
    void create();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
