// The harmless animals of the outdoor levels.

// A small bird on the ground: it walks a little to and fro around where it was placed and
// flies off, toward the viewer or away into the distance, when the player comes near.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_bird : engine::Instance {
    static constexpr int index = ids::obj_bird;
    static constexpr std::string_view name = "obj_bird";
    using parent = engine::no_parent;
    double fly = 0;  // 1 after take-off, for good
    double dir = 0;  // change of z per step in flight: 2 (toward the viewer) or -0.5 (away)
    double z = 0;    // pseudo-3D depth

    static engine::FieldList<obj_bird> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void step();
    void hit_solid();
    void outside();
    void draw();
};

// A butterfly fluttering in front of the scene: 64 steps to the right, 64 to the left, each
// leg with a new drift up or down.
struct obj_butterfly : engine::Instance {
    static constexpr int index = ids::obj_butterfly;
    static constexpr std::string_view name = "obj_butterfly";
    using parent = engine::no_parent;
    double z = 0;  // pseudo-3D depth, fixed for life

    static engine::FieldList<obj_butterfly> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void alarm0();
    void alarm1();
    void step() { image_xscale = hspeed < 0 ? -1 : 1; }
    void boundary() { vspeed = -vspeed; }
    void draw();
};

// A tiny distant bird in the sky layer of the first level, drifting sideways at its own
// speed; the parallax drawer draws it (User Event 0) between the hills and the clouds.
struct obj_marti : engine::Instance {
    static constexpr int index = ids::obj_marti;
    static constexpr std::string_view name = "obj_marti";
    using parent = engine::no_parent;
    double value = 0;       // drift per step
    double scale = 1;       // size and parallax divisor
    double mx = 0, my = 0;  // place in the sky layer

    static engine::FieldList<obj_marti> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void end_step() { mx += value; }
    void draw_far();
};

}  // namespace game
