// An invisible spawner that makes a shaft of descending platforms: every 160 steps in the
// first mission (320 in the others) it sends a one-way platform down from just above itself
// at 0.875 pixels per step; each sinks until it leaves the room through the bottom.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_evalator : engine::Instance {
    static constexpr int index = ids::obj_evalator;
    static constexpr std::string_view name = "obj_evalator";
    using parent = engine::no_parent;
    double ID = 0;  // the last platform made

    static engine::FieldList<obj_evalator> fields() {
        static constexpr engine::Field<obj_evalator> list[] = {{"ID", &obj_evalator::ID}};
        return list;
    }
    void create() { alarm[0] = 1; }
    void alarm0();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
