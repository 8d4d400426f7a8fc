/*
 * Registers named creation snippets that a room can attach to a placed block. Each snippet checks
 * the instance's type and sets a few fields, so a name attached to the wrong kind of block does
 * nothing.
 */
#include "blocks/block_setups.h"

#include <functional>

#include "blocks/obj_platformblock.h"
#include "blocks/obj_qblock_item.h"
#include "blocks/obj_switchblock.h"
#include "engine/core/registry.h"

namespace game {

namespace {

// Wraps a setter for T into a snippet for any instance. The dynamic_cast turns it into a no-op on
// instances that are not T.
template <class T, class F>
std::function<void(engine::Instance&)> on(F set) {
    return [set](engine::Instance& i) {
        if (auto* t = dynamic_cast<T*>(&i)) set(*t);
    };
}

// A path of `number` pieces that turns sideways at piece `turn` (0 a column, -1 a row).
std::function<void(engine::Instance&)> path(double number, double turn) {
    return on<obj_platformblock>([number, turn](obj_platformblock& b) {
        b.number = number;
        b.turn = turn;
    });
}

}  // namespace

void register_block_setups(const engine::Registry& r) {
    // sprout 1 and 2 pick the flower and fervik rows of the item block's table. A block given
    // neither keeps 0, a mushroom.
    r.instance_code["sprout_flower"] =
        on<obj_qblock_item>([](obj_qblock_item& b) { b.sprout = 1; });
    r.instance_code["sprout_fervik"] =
        on<obj_qblock_item>([](obj_qblock_item& b) { b.sprout = 2; });
    r.instance_code["switchblock_solid"] =
        on<obj_switchblock>([](obj_switchblock& b) { b.mode = 1; });
    // A column of 4 pieces straight up; stairs of 5 that turn sideways at piece 3; a row of 3
    // built sideways from the first piece.
    r.instance_code["platformblock_column"] = path(4, 0);
    r.instance_code["platformblock_stairs"] = path(5, 3);
    r.instance_code["platformblock_row"] = path(3, -1);
}

}  // namespace game
