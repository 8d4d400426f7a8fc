// The plain walker and the reference for how an enemy meets the player: star power defeats
// it, a sliding player knocks it away, a player from above stomps it (spin jump, ground
// pound or plain stomp) and any other touch hurts the player.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_trudlet : par_enemy {
    static constexpr int index = ids::obj_trudlet;
    static constexpr std::string_view name = "obj_trudlet";
    using parent = par_enemy;

    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
