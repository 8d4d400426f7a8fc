// What the game hands the runner at start-up: its objects, scripts, hooks and the code its
// rooms and placed instances name. Registration functions take a Registry (Runner::registry())
// rather than the runner, so they see only what they fill.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_state.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "engine/core/scripts.h"

namespace engine {

// What the game plugs into the runner.
struct GameHooks {
    std::function<std::unique_ptr<GameState>()> make_state;
    // Extension start-up scripts (before the first room, again on restart) and final
    // scripts (at game end and before a restart), in order.
    std::vector<std::function<void()>> extension_init;
    std::vector<std::function<void()>> extension_final;
};

// Creation code by room name, and by the name a placed instance gives.
using RoomCode = std::map<std::string, std::function<void()>, std::less<>>;
using InstanceCode = std::map<std::string, std::function<void(Instance&)>, std::less<>>;

// The parts of a runner that registration fills.
struct Registry {
    ObjectTable& objects;
    ScriptTable& scripts;
    RoomCode& room_code;
    InstanceCode& instance_code;
    GameHooks& hooks;
};

}  // namespace engine
