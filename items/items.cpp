/*
 * Registers the item object types with an object table, with one define<T>() call for each type.
 */
#include "items/items.h"

#include "items/obj_coin.h"
#include "items/obj_coin_stack.h"
#include "items/obj_diamond.h"
#include "items/obj_dropcoin.h"
#include "items/obj_fervik.h"
#include "items/obj_fireball.h"
#include "items/obj_flower.h"
#include "items/obj_greenstar.h"
#include "items/obj_jumpcoin.h"
#include "items/obj_jumpgreenstar.h"
#include "items/obj_jumplumenite.h"
#include "items/obj_jumplumenitecreated.h"
#include "items/obj_jumpsilverstar.h"
#include "items/obj_lumenite.h"
#include "items/obj_mushroom.h"
#include "items/obj_silverstar.h"
#include "items/obj_twinplum.h"
#include "items/par_item.h"

namespace game {

// Eighteen types are defined here. They include the parent par_item and the collect animations,
// such as obj_jumpcoin, which obj_coin creates when it is collected.
void register_item_objects(engine::ObjectTable& t) {
    t.define<obj_coin>();
    t.define<obj_dropcoin>();
    t.define<obj_coin_stack>();
    t.define<obj_diamond>();
    t.define<obj_jumpcoin>();
    t.define<obj_fireball>();
    t.define<par_item>();
    t.define<obj_mushroom>();
    t.define<obj_flower>();
    t.define<obj_twinplum>();
    t.define<obj_fervik>();
    t.define<obj_greenstar>();
    t.define<obj_jumpgreenstar>();
    t.define<obj_lumenite>();
    t.define<obj_jumplumenite>();
    t.define<obj_jumplumenitecreated>();
    t.define<obj_silverstar>();
    t.define<obj_jumpsilverstar>();
}

}  // namespace game
