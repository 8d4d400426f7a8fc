// The parent of the walking enemies and of the shells: the shared movement, the touching
// player (`brolt`), the facing, the first walk toward the player, and every way an enemy dies
// other than by the player's feet (a block bumped under it, shells, carried shells, fire),
// all through one death event that leaves a body.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_enemydead;

struct par_enemy : par_physics {
    static constexpr int index = ids::par_enemy;
    static constexpr std::string_view name = "par_enemy";
    using parent = par_physics;
    double brolt = 0;     // the player whose box touches ours this step, or noone
    double givecoin = 0;  // the body of a death releases a coin
    double respawn = 0;   // a defeat parks the enemy or sends it back to its start
    double ID = 0;        // the instance made last; after a death, the body

    static engine::FieldList<par_enemy> fields();
    void create();
    void step();
    void end_step();
    void room_start();
    void draw();
    void die();  // User Event 0
    void block_touch();
    void carried_touch();
    void shell_touch();
    void fire_touch();
    static void define(engine::ObjectDef& d);

    // The parent's Step: move, then find the touching player.
    void move_and_detect(double turn_at_enemies);
    // The body the last death left (null when the death left none).
    obj_enemydead* body() const;
};

}  // namespace game
