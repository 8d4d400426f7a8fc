// The star select: one star per mission over an animated backdrop. Left and right move the
// highlight once the first mission's lumenite is collected; the jump key confirms and, after
// a fade to white, starts the first level in the chosen mission. Y leads to the second level
// once the second and third missions' lumenites are collected.
#pragma once
#include <array>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_starscreen : engine::Instance {
    static constexpr int index = ids::obj_starscreen;
    static constexpr std::string_view name = "obj_starscreen";
    using parent = engine::no_parent;
    double selection = 0;  // highlighted mission
    double change = 0;
    double fade = 0;       // 1 once a choice is confirmed
    double alpha = 0;      // the white fade
    double alternate = 0;  // 1 after the Y choice
    double move = 0;       // time of the backdrop
    std::array<double, 3> scale{1.6666, 1, 1};
    std::array<double, 3> spin{0, 0, 0};
    std::array<double, 3> spinspeed{0.125, 0, 0};

    static engine::FieldList<obj_starscreen> fields();
    void create();
    void step();
    void key_y();
    void draw();
    static void define(engine::ObjectDef& d);
    void list_spin(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, spin);
    }
    void list_spinspeed(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, spinspeed);
    }
    double scale0() const { return scale[0]; }
    double scale1() const { return scale[1]; }
    double scale2() const { return scale[2]; }

private:
    void sparkles();
};

// 1 when the instance's highlighted mission is k.
double starselect(const obj_starscreen& self, double k);

}  // namespace game
