// A runner with the terrain, the blocks, the items, the effects, the player and the level
// controller stand-in, the enemies and carried objects, with the real sprites and sounds: for
// scenario tests of blocks, items and enemies. With `real_player` off, obj_player instances are
// still players (the blocks and items read them) but run no events, so a test can place one and set
// its state.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "blocks/block_setups.h"
#include "blocks/blocks.h"
#include "common/asset_ids.h"
#include "common/neighbours.h"
#include "common/object_ids.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "engine/api/collision.h"
#include "engine/collision/collision.h"
#include "frontend/obj_messagebox.h"
#include "frontend/obj_savepipe.h"
#include "items/items.h"
#include "level/level.h"
#include "levelobj/obj_pipe.h"
#include "player/obj_player.h"
#include "player/par_player.h"
#include "player/player.h"
#include "terrain/terrain.h"
#include "tests/game/test_world.h"

namespace game::testing {

inline const std::string kBlocksRoom =
    std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_blocks.tmj";

struct BlockWorld : TestWorld {
    // Starts in `room_file` when given, else in a room with a floor of obj_solid whose top is
    // at y = 208 across the whole width, furnished further by `furnish` when given.
    explicit BlockWorld(bool real_player = false, const std::string& room_file = "",
                        int width = 960, int height = 240,
                        const std::function<void(engine::RoomDef&)>& furnish = {}) {
        register_terrain_objects(r.objects);
        register_block_objects(r.objects);
        register_item_objects(r.objects);
        register_effect_objects(r.objects);
        register_level_objects(r.objects);
        if (real_player) {
            register_player_objects(r.objects);
        } else {
            r.objects.define<par_player>();
            r.objects.add<obj_player>(ids::obj_player, "obj_player", ids::par_player).sprite =
                spr_playermask_big;
        }
        r.objects.define<obj_pipe>();
        r.objects.add<obj_savepipe>(ids::obj_savepipe, "obj_savepipe").sprite = spr_pipemask;
        r.objects.define<obj_messagebox>();  // what talking enemies open
        register_enemy_objects(r.objects);
        register_block_setups(r.registry());
        register_enemy_setups(r.registry());
        if (room_file.empty()) {
            engine::RoomDef& room = add_room("rm_blocks_test", width, height);
            engine::PlacedInstance p;
            p.object = ids::obj_solid;
            p.id = 200000;
            p.y = 208;
            p.xscale = width / 16.0;
            p.yscale = 2;
            room.instances.push_back(p);
            if (furnish) furnish(room);
        } else {
            load_room(room_file, "rm_blocks_test");
        }
        start();
    }

    template <class T>
    T& make(double x, double y) {
        return *engine::create<T>(x, y);
    }
    engine::Instance& make(int obj, double x, double y) { return *r.create(x, y, obj); }
    // A player whose bounding box top is at `top` and whose middle column is `cx`.
    obj_player& player_at(double cx, double top) {
        auto* p = engine::create<obj_player>(cx, top - 6);
        return *p;
    }
    int count(int obj) const { return engine::instance_number(obj); }
    double score() const { return r.score; }

    void hold(double key) { r.input.post_key(static_cast<int>(key), true); }
    void release(double key) { r.input.post_key(static_cast<int>(key), false); }
};

}  // namespace game::testing
