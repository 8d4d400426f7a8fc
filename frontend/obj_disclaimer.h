// The disclaimer: the first screen. It checks the display's shape once, zooms a rights notice
// in, waits for the jump key (after three seconds) or twelve seconds, zooms it out and hands
// over to the maker's logo.
#pragma once
#include <array>
#include <string>

#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "tween/setters.h"

namespace game {

struct obj_disclaimer : engine::Instance, TweenScaleVar {
    static constexpr int index = ids::obj_disclaimer;
    static constexpr std::string_view name = "obj_disclaimer";
    using parent = engine::no_parent;
    double ready = 0;                 // 1 once the close keys are accepted
    double closing = 0;               // 0 open, 1 zooming out, 2 gone and waiting for the logo
    std::array<double, 2> suggest{};  // the resolution the display message names
    double suggest0() const { return suggest[0]; }
    double suggest1() const { return suggest[1]; }

    static engine::FieldList<obj_disclaimer> fields();
    void create();
    void step();
    void close();
    void alarm0() { ready = 1; }
    void alarm1();
    void alarm2() { close(); }
    void alarm3();
    void draw();
    static void define(engine::ObjectDef& d);
};

// The resolution to suggest for a display of that width, {0, 0} for one narrower than any.
std::array<double, 2> suggested_resolution(double display_width);
// The display message, or "" when the display's shape suits full-screen play.
std::string display_message(double width, double height);

}  // namespace game
