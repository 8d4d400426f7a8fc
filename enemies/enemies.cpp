/*
 * Fills the object table with the enemy types and the key row, then binds string keys to creation
 * code for single instances and for one room. Most types are added through their class with
 * define<T>; obj_key has no class and comes from a plain row of index, name, parent, sprite, depth
 * and visibility. Each setup lambda casts the instance it is given and changes only the types its
 * casts match, so any other instance is left as it was.
 */
#include "enemies/enemies.h"

#include <functional>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "enemies/obj_cactorn.h"
#include "enemies/obj_carapod.h"
#include "enemies/obj_dravon.h"
#include "enemies/obj_dravon_squished.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_gnashelplant.h"
#include "enemies/obj_gnashelplant_reversed.h"
#include "enemies/obj_holdable.h"
#include "enemies/obj_iceblock.h"
#include "enemies/obj_iceblockhold.h"
#include "enemies/obj_kravshot.h"
#include "enemies/obj_landgnashel.h"
#include "enemies/obj_mine.h"
#include "enemies/obj_mitterling.h"
#include "enemies/obj_nimbrel.h"
#include "enemies/obj_pockrel.h"
#include "enemies/obj_pockrel_reversed.h"
#include "enemies/obj_shell.h"
#include "enemies/obj_shellhold.h"
#include "enemies/obj_trudlet.h"
#include "enemies/obj_trudlet_shell.h"
#include "enemies/obj_trudlet_spike.h"
#include "enemies/obj_trudlet_tower.h"
#include "enemies/obj_voltrin.h"
#include "enemies/obj_voltrinpliv.h"
#include "enemies/obj_wispen.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"

namespace game {

namespace {

// clang-format off
constexpr engine::ObjectRow kEnemyRows[] = {
    // index         name       parent             sprite   depth  visible
    // A carried object with the key's picture and nothing of its own.
    {ids::obj_key,   "obj_key", ids::obj_holdable, spr_key, 0,     true},
};
// clang-format on

}  // namespace

void register_enemy_objects(engine::ObjectTable& t) {
    t.define<par_enemy>();
    t.define<obj_trudlet>();
    t.define<obj_mitterling>();
    t.define<obj_trudlet_shell>();
    t.define<obj_trudlet_spike>();
    t.define<obj_trudlet_tower>();
    t.define<obj_carapod>();
    t.define<obj_shell>();
    t.define<obj_iceblock>();
    t.define<obj_enemydead>();
    t.define<obj_holdable>();
    t.define<obj_shellhold>();
    t.define<obj_iceblockhold>();
    // The key's row comes after obj_holdable, the parent it names.
    t.define(kEnemyRows);
    t.define<obj_pockrel>();
    t.define<obj_pockrel_reversed>();
    t.define<obj_dravon>();
    t.define<obj_dravon_squished>();
    t.define<obj_cactorn>();
    t.define<obj_mine>();
    t.define<obj_wispen>();
    t.define<obj_voltrin>();
    t.define<obj_voltrinpliv>();
    t.define<obj_landgnashel>();
    t.define<obj_gnashelplant>();
    t.define<obj_gnashelplant_reversed>();
    t.define<obj_kravshot>();
    t.define<obj_nimbrel>();
}

void register_enemy_setups(const engine::Registry& r) {
    // Each of the three classes keeps its own type field, so each cast is tried in turn; an
    // instance of none of them is not changed.
    r.instance_code["enemy_red"] = [](engine::Instance& i) {
        if (auto* e = dynamic_cast<obj_trudlet_shell*>(&i)) e->type = 1;
        if (auto* e = dynamic_cast<obj_trudlet_spike*>(&i)) e->type = 1;
        if (auto* e = dynamic_cast<obj_carapod*>(&i)) e->type = 1;
    };
    r.instance_code["enemy_respawn"] = [](engine::Instance& i) {
        // The cast to par_enemy lets this key mark any enemy type, not one named class.
        if (auto* e = dynamic_cast<par_enemy*>(&i)) e->respawn = 1;
    };
    // A colour's position plus one becomes the mitterling's color: green 1, yellow 2, blue 3, pink
    // 4. c is captured by value, so each lambda keeps its own number.
    const char* colours[] = {"green", "yellow", "blue", "pink"};
    for (int c = 0; c < 4; ++c) {
        r.instance_code[std::string("mitterling_") + colours[c]] = [c](engine::Instance& i) {
            if (auto* m = dynamic_cast<obj_mitterling*>(&i)) m->color = c + 1;
        };
    }
    // The race test room is its own level start and checkpoint room.
    r.room_code["test_race"] = [] {
        Globals& g = global();
        g.levelroom = g.checkroom = engine::room();
    };
}

}  // namespace game
