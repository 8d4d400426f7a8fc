// The level rooms' set-up: each room's creation code (the level globals) and the creation code
// of its placed instances, registered by name. A room's .tmj names the code of each instance;
// the code runs right after the instance's Create, the room's code after every instance.
#pragma once
#include <functional>
#include <initializer_list>

#include "engine/core/instance.h"

namespace engine {
struct Registry;
}

namespace game {

using InstanceCode = std::function<void(engine::Instance&)>;

// Runs `set` on the instance when it is a T (the code of a wrongly placed object does nothing).
template <class T, class F>
InstanceCode on(F set) {
    return [set](engine::Instance& i) {
        if (auto* t = dynamic_cast<T*>(&i)) set(*t);
    };
}

// Keeps the instance only in the given missions (the global `selection`), then runs `then`.
InstanceCode keep_in_missions(std::initializer_list<int> missions, InstanceCode then = {});

// The stone marker stretched over the whole room from where it stands.
void cover_room_with_stone(engine::Instance& stone);

// A question block dressed as another block: its sprite, standing still.
void look_like(engine::Instance& block, int sprite);

void register_level_rooms(const engine::Registry& r);

// One file per room family registers its instances' code.
void register_level1_code(const engine::Registry& r);
void register_level1_cave_code(const engine::Registry& r);
void register_level2_code(const engine::Registry& r);
void register_other_level_code(const engine::Registry& r);

}  // namespace game
