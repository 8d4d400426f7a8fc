// Things the player carries: picked up by touch with the run key held, carried in front of
// the body (following the facing and the duck), thrown ahead or up when the run key goes up;
// free, they slide to a stop on the ground. A free one that leaves the room comes back to
// its start. The carried shell and ice block are its children.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_player;

struct obj_holdable : par_physics {
    static constexpr int index = ids::obj_holdable;
    static constexpr std::string_view name = "obj_holdable";
    using parent = par_physics;
    double dspeed = 0;           // ground friction while free
    double held = 0;             // the player carries it
    double xgo = 0, xpls = 0;    // duck offset: target and current
    double xgo2 = 0, xpls2 = 0;  // side offset: target and current
    double ygo = 12, ypls = 12;  // offset below the player: target and current
    // How far the offsets move toward their targets per step.
    double duck_step = 0.25, side_step = 2.5;

    // The most a room places of a carried form: set down, each one becomes its free form,
    // which meets its own kind and so is held to the loader's 400 for such objects.
    static constexpr int kMostCarriedPlaced = 400;

    static engine::FieldList<obj_holdable> fields();
    void create();
    void destroy();
    void end_step();
    void player_touch();
    void block_touch();
    void outside_room();
    static void define(engine::ObjectDef& d);

protected:
    // The carried forms of a shell and an ice block: held from the start, swinging faster.
    void create_carried();
    // The carry: the held position, or the free slide; false when the End Step ends early.
    // Free motion, water. `let_go` runs when the run key goes up without the up key and
    // gives true when it replaced the object (the End Step then ends).
    bool carry(bool (*let_go)(obj_holdable&, obj_player&));
    // The set-down of a carried form that comes down on a player whose run key is up: it
    // becomes `resting` where it is.
    void set_down_on_player(int resting);
    // The death of a carried form against an enemy: the stomp sound, a body that pays a coin,
    // and gone.
    void die_with_body();
};

}  // namespace game
