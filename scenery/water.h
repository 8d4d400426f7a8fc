// The water of a level room and its scenery: the rippling surface with its swim zone, a
// perspective water plane and a waterfall column.
#pragma once
#include <vector>

#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

// A surface line of spring-connected nodes across the whole room that ripple by themselves
// and splash when a body crosses them, drawn as a translucent body below a textured strip.
// It makes the swim zone below the surface.
struct obj_waterticker : engine::Instance {
    static constexpr int index = ids::obj_waterticker;
    static constexpr std::string_view name = "obj_waterticker";
    using parent = engine::no_parent;
    double waterwidth = 0;   // room width
    double waterheight = 0;  // from the rest line to the room's bottom
    double nodewidth = 8;
    double nodes = 0;  // node k lies at x + k * nodewidth
    double spring = 1.5;
    double fricdiv = 2;
    double waterspeed = 15;
    double ID = 0;                     // the swim zone
    std::vector<double> yy, ysp, frc;  // surface y, vertical speed, last friction per node

    static engine::FieldList<obj_waterticker> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void draw();
    // The springs and splashes alone (the idle ripples are drawn first by the Step).
    void spring_pass();
    void ripple();

private:
    void splash(int i);
};

// A perspective water plane from 64 bands of one picture, each band scrolling at its own
// speed, nearer bands faster.
struct obj_waterbg : engine::Instance {
    static constexpr int index = ids::obj_waterbg;
    static constexpr std::string_view name = "obj_waterbg";
    using parent = engine::no_parent;
    double RatioY = 0.8, Height = 160, MaxScaleY = 3, X = 0, _Scale = 0;
    double Parts = 64, PartHeight = 0, Speed = 0.0833;

    static engine::FieldList<obj_waterbg> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void draw();
};

// A translucent column of waterfall tiles.
struct obj_waterfall : engine::Instance {
    static constexpr int index = ids::obj_waterfall;
    static constexpr std::string_view name = "obj_waterfall";
    using parent = engine::no_parent;
    double spd = 0;  // scroll offset; nothing advances it, so the column stands still

    static engine::FieldList<obj_waterfall> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void draw();
};

}  // namespace game
