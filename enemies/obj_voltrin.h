// A livelier wispen: it moves and steers twice per step (the second time harder), keeps its
// horizontal speed within 1.5 and faces the way it travels or, standing, the player.
#pragma once
#include "enemies/obj_wispen.h"

namespace game {

struct obj_voltrin : obj_wispen {
    static constexpr int index = ids::obj_voltrin;
    static constexpr std::string_view name = "obj_voltrin";
    using parent = obj_wispen;

    void create();
    void step();
    static void define(engine::ObjectDef& d);

protected:
    static constexpr double kSteer = 0.1;
    // Facing the travel, or with no horizontal speed the first player (left of it: -1);
    // with `need_player`, only a living player turns it. Then the speed limit.
    void face_and_limit(bool need_player);
};

}  // namespace game
