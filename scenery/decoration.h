// Still and swaying decoration: shafts of light hanging from cave ceilings and flowers on the
// ground. Neither touches anything.
#pragma once
#include <vector>

#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "engine/gfx/draw_kinds.h"

namespace game {

// A shaft of light from the top of a cave room, added to the picture and fading out
// downward, swaying a few pixels and shifting with the view as if it stood in front of the
// scene. The level controller draws every ray (User Event 0); the runner never does.
struct obj_godray : engine::Instance {
    static constexpr int index = ids::obj_godray;
    static constexpr std::string_view name = "obj_godray";
    using parent = engine::no_parent;
    double length = 1;  // in units of 16 pixels; placed rays set 2 to 8
    double vigg = 0;    // sway offset, -2 to 2 in thirds of a pixel
    double xx = 0;      // x the ray was last drawn at

    static engine::FieldList<obj_godray> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void alarm0() { sway(1); }
    void alarm1() { sway(-1); }
    void draw_ray();

private:
    void sway(int side);
    // The strips' tints, top down, for a ray `tints_bottom` pixels long: they depend on the
    // length alone, and a ray has hundreds of strips to draw every frame.
    std::vector<int> tints;
    double tints_bottom = -1;
    std::vector<engine::SpritePart> strips;  // kept to reuse its memory
};

// A flower on the ground; its look is one of ten, picked by its instance id.
struct obj_flowerdecor : engine::Instance {
    static constexpr int index = ids::obj_flowerdecor;
    static constexpr std::string_view name = "obj_flowerdecor";
    using parent = engine::no_parent;
    static void define(engine::ObjectDef& d);
    void create();
    // Its own Draw, so the pause picture, which runs only Draw events, shows it.
    void draw();
};

// The placed rays' lengths and frames, by room and x (their instance creation code).
void godray_setup(obj_godray& ray);

}  // namespace game
