// The parent of every bumpable block. A block keeps an invisible solid at its rest place and a
// stone footstep marker on top; a head from below, a ground pound from above or a shell at
// its side bumps it: the block itself moves 2 pixels a step away from the hit and back while
// the solid stays, so whatever rests on it overlaps it for a few steps and reacts in its own
// collision event with par_block. The children replace single events and reuse the pieces
// here.
#pragma once
#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_player;

struct par_block : engine::Instance, Motion {
    static constexpr int index = ids::par_block;
    static constexpr std::string_view name = "par_block";
    using parent = engine::no_parent;
    double mysolid = engine::noone;  // the solid body at the rest place
    double mystone = engine::noone;  // the footstep marker on top (goes with the block)
    double ready = 0;                // 0 idle, 1 hit in this step, 2 bump running (latching blocks)
    double reverse = 0;              // 1: the bump came from a pound above, the block sinks first

    static engine::FieldList<par_block> fields();
    void create();
    void destroy();
    void alarm0();
    void alarm1();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);

    // Pieces the children share.
    // The solid body and the footstep marker, `width` blocks wide.
    void make_body(double width = 1, bool marker = true);
    // True while a bump animation runs: no new trigger counts then, or a shell resting
    // beside the block would restart it every step and lift it without end.
    bool bumping() const;
    // The player tests of the parent's Step: a head in the strip under the block, or a pound
    // from above while the first player pounds. Sets `reverse` for a pound.
    bool player_hit();
    // A shell (or ice block, by `obj`) within `reach` pixels of the block's sides.
    bool shell_beside(double reach, int obj) const;
    // The question blocks' Step up to the hit: the move, the player tests, then a shell at
    // 2.5 pixels or an ice block at 5; true in the step of a hit (ready 1).
    bool question_hit();
    // Starts the bump away from the hit; `latch` is what `ready` keeps while it runs.
    void start_bump(double latch);
    // The question blocks' drawing: the bump look while moving, else the block itself.
    void draw_question();
};

// True when a player overlaps the rectangle (bounding boxes).
bool player_in(double x1, double y1, double x2, double y2);
// True when a player's box comes within reach of every player test of a block with this
// box (5 pixels at the sides, 6 above, 1 below): the tests that follow can be skipped
// otherwise, which keeps a room of blocks cheap.
bool player_near(const engine::PixelBox& box);

}  // namespace game
