/*
 * Adds the twelve block object types to an object table, starting with their shared parent
 * par_block. After it come the block kinds, the switches and the sprouter.
 */
#include "blocks/blocks.h"

#include "blocks/obj_brickblock.h"
#include "blocks/obj_flipblock.h"
#include "blocks/obj_platformblock.h"
#include "blocks/obj_qblock.h"
#include "blocks/obj_qblock_hidden.h"
#include "blocks/obj_qblock_item.h"
#include "blocks/obj_qblock_long.h"
#include "blocks/obj_qblock_multicoin.h"
#include "blocks/obj_sprouter.h"
#include "blocks/obj_switch.h"
#include "blocks/obj_switchblock.h"

namespace game {

void register_block_objects(engine::ObjectTable& t) {
    t.define<par_block>();
    t.define<obj_qblock>();
    t.define<obj_qblock_multicoin>();
    t.define<obj_qblock_long>();
    // The hidden block has no parent. It becomes another object through instance_change, by
    // default obj_qblock, which is defined in this same table.
    t.define<obj_qblock_hidden>();
    t.define<obj_qblock_item>();
    t.define<obj_brickblock>();
    t.define<obj_flipblock>();
    t.define<obj_platformblock>();
    t.define<obj_switch>();
    t.define<obj_switchblock>();
    t.define<obj_sprouter>();
}

}  // namespace game
