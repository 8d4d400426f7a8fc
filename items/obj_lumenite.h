// The lumenite, which ends the mission: a player's touch turns it into its collect
// animation, which starts the end of the mission. A lumenite of a mission already finished
// shows its unfinished look.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_lumenite : engine::Instance {
    static constexpr int index = ids::obj_lumenite;
    static constexpr std::string_view name = "obj_lumenite";
    using parent = engine::no_parent;

    void create();
    void step();
    void collect();
    void light();
    void draw();
    static void define(engine::ObjectDef& d);
};

// The collected-lumenite flag of the mission being played (a selection out of range reads
// and writes the last, unused slot).
double& mission_lumenite();
// The look of every lumenite: unfinished once the mission's lumenite was collected before.
void lumenite_look(engine::Instance& self);
// Their light and glow.
void lumenite_light(const engine::Instance& self);
void lumenite_glow();

}  // namespace game
