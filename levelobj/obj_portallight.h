// The spawn point of a level's start room. At the room's start it creates the player and puts
// it at the exit a pipe recorded, else at the reached checkpoint flag (restoring the green
// stars kept there), else pops it out of itself with a small hop to the right. After a pipe
// arrival or a pop-out a rotating portal light holds for 16 steps and fades out over 64.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_portallight : engine::Instance {
    static constexpr int index = ids::obj_portallight;
    static constexpr std::string_view name = "obj_portallight";
    using parent = engine::no_parent;
    double blend = 1;  // strength of the light
    double rot = 0;    // rotation of the portal layers, degrees
    double ready = 0;  // 1 once the fade runs
    double ID = 0;     // the player it created

    static engine::FieldList<obj_portallight> fields();
    void create();
    void alarm1();
    void alarm0();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
