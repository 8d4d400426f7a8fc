// A shell: it rests until the player touches it, then slides at a fixed speed away from the
// player, turning at walls and markers but not at enemies, which it runs into and kills. Eight
// steps after a kick it hurts the player at its side. A plain stomp stops it, a spin jump or
// pound breaks it, and the run key picks a resting one up.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_player;

struct obj_shell : par_enemy {
    static constexpr int index = ids::obj_shell;
    static constexpr std::string_view name = "obj_shell";
    using parent = par_enemy;
    double readyh = 0;  // a sliding shell hurts the player at its side

    static engine::FieldList<obj_shell> fields();
    void create();
    void alarm4();
    void step();
    void end_step();
    void solid_touch();
    void outside_room();
    void nothing() {}
    static void define(engine::ObjectDef& d);

    // The pick-up: run key down and a player that is not above, climbing, spinning or
    // rolling and carries nothing.
    bool can_pick_up(const obj_player& p) const;
    // Replaces this resting shell (or ice block) by its carried form `carried`.
    void hand_over(obj_player& p, int carried);
    // The after-image of a sliding shell.
    void leave_trail();
};

}  // namespace game
