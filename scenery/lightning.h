// A lightning strike in the rain: a jagged bolt with random side branches that claps and
// fades within 18 drawn frames, and a white flash over the view that fades in and out. While
// the flash lasts everything drawn in front of it is a black silhouette (fog), except the
// bolt, which switches fog off for its own drawing.
#pragma once
#include <array>
#include <vector>

#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_thunder : engine::Instance {
    static constexpr int index = ids::obj_thunder;
    static constexpr std::string_view name = "obj_thunder";
    using parent = engine::no_parent;
    static constexpr int kPoints = 40;

    double alpha = 1;
    double _irr = kPoints;  // points of the main bolt
    double _ml = 24;        // longest segment
    double _br = 18;        // a point starts a branch with chance 1 in _br
    double _x = 0, _y = 0;  // pen of the main bolt; carries over from Draw to Draw
    double n_br = 0;        // branches made in the last Draw

    // The points of the last Draw: the main bolt, then each branch.
    struct Point {
        double x, y;
    };
    std::array<Point, kPoints> main{};
    std::vector<std::vector<Point>> branches;

    // The dump's view of the points: `main[k].x`, `branches[b][k].y` (the branches of the
    // last Draw only; older ones are kept for their memory).
    void list_main(engine::VarSink& out, std::string_view n) const;
    void list_branches(engine::VarSink& out, std::string_view n) const;
    static engine::FieldList<obj_thunder> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void draw();
    // A new bolt from the pen, drawing the random numbers in the order the look depends on.
    void grow();
};

struct obj_thunder_sheet : engine::Instance {
    static constexpr int index = ids::obj_thunder_sheet;
    static constexpr std::string_view name = "obj_thunder_sheet";
    using parent = engine::no_parent;
    double fadein = 1;  // 1 while fading in

    static engine::FieldList<obj_thunder_sheet> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void draw();
};

}  // namespace game
