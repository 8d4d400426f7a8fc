// Enemies in a room with a floor at y = 208 (top of a 16-pixel enemy standing on it at
// y = 192), the blocks, items and effects, and view 0 over the room's left 426 pixels. With
// `real_player` off, players run no events, so a test sets their facing, ducking and speed.
#pragma once
#include <functional>
#include <string>

#include "tests/game/blocks_fixture.h"

namespace game::testing {

inline const std::string kEnemiesRoom =
    std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_enemies.tmj";

constexpr double kGround = 192;  // y of a 16-pixel enemy standing on the floor

struct EnemyWorld : BlockWorld {
    explicit EnemyWorld(const std::function<void(engine::RoomDef&)>& furnish = {},
                        bool real_player = true)
        : BlockWorld(real_player, "", 960, 240, [furnish](engine::RoomDef& room) {
              room.views_enabled = true;
              room.views[0].visible = true;
              if (furnish) furnish(room);
          }) {}
    // A player whose y is `py`, at x, with nothing on.
    obj_player& player(double x, double py) {
        auto& p = *engine::create<obj_player>(x, py);
        return p;
    }
    template <class T>
    T* find() {
        return engine::first<T>();
    }
};

// Room furniture: an instance of `obj` at (x, y), `w` x `h` cells of 16.
inline void place(engine::RoomDef& room, int obj, double x, double y, double w = 1, double h = 1) {
    engine::PlacedInstance p;
    p.object = obj, p.id = 200100 + static_cast<int>(room.instances.size()), p.x = x, p.y = y;
    p.xscale = w, p.yscale = h;
    room.instances.push_back(p);
}

}  // namespace game::testing
