// A walker that wears a shell: a plain stomp leaves the shell behind as a resting obj_shell
// (its `son`) that the player can kick or carry. Green walks off ledges, red (`type` 1)
// turns at them. Every player read is the first player's; the hurt and the bounce reach
// every player.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_carapod : par_enemy {
    static constexpr int index = ids::obj_carapod;
    static constexpr std::string_view name = "obj_carapod";
    using parent = par_enemy;
    double type = 0;  // 0 green, 1 red
    double son = 0;   // the shell the last stomp left

    static engine::FieldList<obj_carapod> fields();
    void create();
    void alarm0();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
