/*
 * Holds the shared behaviour of bumpable blocks. Step moves the block, and while no bump runs it
 * tests for a player hit and then for a shell beside it. A hit calls start_bump, which sends the
 * block 2 pixels a step away from the hit. Eight steps later alarm 0 reverses the speed, and eight
 * steps after that alarm 1 snaps the block back to its start place. The free helpers test player
 * overlap, with a cheap rough check first. Question-block children use question_hit, which guards
 * repeats with a latched `ready` instead of bumping().
 */
#include "blocks/par_block.h"

#include <cmath>

#include "common/asset_ids.h"
#include "engine/api/builtins.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;

bool player_in(double x1, double y1, double x2, double y2) {
    return engine::collision_rectangle(x1, y1, x2, y2, ids::obj_player, false, false) !=
           engine::noone;
}

engine::FieldList<par_block> par_block::fields() {
    static constexpr engine::Field<par_block> list[] = {
        {"mysolid", &par_block::mysolid}, {"mystone", &par_block::mystone},
        {"ready", &par_block::ready},     {"reverse", &par_block::reverse},
        {"xspeed", &par_block::xspeed},   {"yspeed", &par_block::yspeed},
    };
    return list;
}

// `width` scales both the solid and the marker along x, so a long block gets one body and one
// marker across its whole span.
void par_block::make_body(double width, bool marker) {
    if (engine::Instance* s = engine::create(x, y, ids::obj_solid)) {
        s->image_xscale = width;
        mysolid = s->id;
    }
    if (!marker) return;
    if (engine::Instance* m = engine::create(x, y - 16, ids::obj_stone)) {
        m->image_xscale = width;
        mystone = m->id;
    }
}

void par_block::create() {
    image_speed = 0.25;
    make_body();
    ready = 0, reverse = 0, xspeed = 0, yspeed = 0;
}

// The marker goes too: a broken block leaves no stone footsteps over the gap.
void par_block::destroy() {
    engine::instance_destroy(static_cast<int>(mysolid));
    engine::instance_destroy(static_cast<int>(mystone));
}

void par_block::alarm0() {
    alarm[1] = 8;
    yspeed = -yspeed;
}

void par_block::alarm1() {
    y = ystart;
    yspeed = 0;
    reverse = 0;
}

bool par_block::bumping() const { return engine::rne(yspeed, 0); }

bool player_near(const engine::PixelBox& box) {
    // The margins cover every later test. Example: a box spanning x 32..47 and y 64..79 is checked
    // over x 27..52 and y 58..80.
    return player_in(box.left - 5, box.top - 6, box.right + 5, box.bottom + 1);
}

bool par_block::player_hit() {
    const engine::PixelBox box = engine::instance_box(*this);
    if (!player_near(box)) return false;
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    const obj_player* first = engine::first<obj_player>();
    // Only the first player's ground pound is read, and it counts as 0 when no player exists.
    const double pound = first != nullptr ? first->groundpound : 0;
    // The head strip is one pixel below the block and 1 pixel in from each side. A pound is caught
    // from 6 pixels above the top down to the bottom.
    const bool hit = player_in(l + 1, b, r - 1, b + 1) ||
                     (is_true_logic(pound) && player_in(l + 1, t - 6, r - 1, b));
    // A pound makes the block move downward first (see start_bump).
    if (hit && is_true(pound)) reverse = 1;
    return hit;
}

bool par_block::shell_beside(double reach, int obj) const {
    // When no instance of `obj` exists, the function returns false without running the rectangle
    // test.
    if (!engine::instance_exists(obj)) return false;
    return engine::collision_rectangle(engine::bbox_left(*this) - reach, engine::bbox_top(*this),
                                       engine::bbox_right(*this) + reach,
                                       engine::bbox_bottom(*this), obj, false,
                                       false) != engine::noone;
}

void par_block::start_bump(double latch) {
    // Example: yspeed -2 for 8 steps lifts the block 16 pixels. Alarm 0 then reverses the speed
    // for 8 steps, and alarm 1 sets y back to ystart exactly.
    yspeed = is_true(reverse) ? 2 : -2;
    alarm[0] = 8;
    ready = latch;
}

void par_block::step() {
    update_vars(*this, 0);
    if (!bumping()) {
        if (!is_true(ready) && player_hit()) ready = 1;
        // The shell test runs only when the player test has not already set `ready`.
        if (!is_true(ready) && shell_beside(2.5, ids::obj_shell)) ready = 1;
    }
    // A latch of 0 clears `ready` at once. After that, bumping() is what stops a new trigger until
    // the block is at rest.
    if (engine::req(ready, 1)) start_bump(0);
}

bool par_block::question_hit() {
    update_vars(*this, 0);
    if (!is_true(ready)) {
        if (player_hit()) {
            ready = 1;
        } else if (shell_beside(2.5, ids::obj_shell) || shell_beside(5, ids::obj_iceblock)) {
            ready = 1;
        }
    }
    // The result is true only for ready 1. A latch of 2 set by the child makes later calls false
    // until the child clears it.
    return engine::req(ready, 1);
}

// The frame follows the clock, so every block of a kind turns in step.
void par_block::draw() {
    // The frame is the clock divided by 133.3333, which is about 7.5 frames a second on a shared
    // time base.
    engine::draw_sprite(sprite_index, engine::current_time() / 133.3333, x, y);
}

void par_block::draw_question() {
    if (bumping()) {
        // The bump sprite uses frame 0 once the block shows the empty sprite, and frame 1
        // otherwise.
        engine::draw_sprite_ext(spr_bumpblock, sprite_index == spr_qblock_empty ? 0 : 1, x, y,
                                image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    } else {
        engine::draw_self();
    }
}

void par_block::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<par_block>(d)
        .on(E::Create, &par_block::create)
        .on(E::Destroy, &par_block::destroy)
        .alarm(0, &par_block::alarm0)
        .alarm(1, &par_block::alarm1)
        .on(E::Step, &par_block::step)
        .on(E::Draw, &par_block::draw);
}

}  // namespace game
