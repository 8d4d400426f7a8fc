// A 16 x 16 wall tile that belongs to one mission: solid (an obj_solid child) from the moment
// the room is built, and removed in the room's first Alarms stage unless the mission
// `selection` equals 2 - `type`. Instance creation code sets `type` after Create, which is
// why the test waits for alarm 0.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/terrain.h"

namespace game {

struct obj_wallkeshl1 : obj_solid {
    static constexpr int index = ids::obj_wallkeshl1;
    static constexpr std::string_view name = "obj_wallkeshl1";
    using parent = obj_solid;
    double type = 0;  // 0: mission 2's wall, 1: mission 1's
    static engine::FieldList<obj_wallkeshl1> fields() {
        static constexpr engine::Field<obj_wallkeshl1> list[] = {
            {"type", &obj_wallkeshl1::type, engine::reset},
        };
        return list;
    }
    void create();
    void a0();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
