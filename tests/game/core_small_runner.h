// A runner with only the global controller and stand-ins for the objects it reads (the
// player's health and star power, the title's light, the pause menu, the portal light), in
// rooms numbered like the game's. Settings go to a fresh folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "common/globals.h"
#include "common/neighbours.h"
#include "core/obj_persistent.h"
#include "engine/api/instances.h"
#include "engine/runner/runner.h"
#include "frontend/obj_title.h"
#include "tests/game/test_world.h"
#include "tests/temp_dir.h"

namespace game::testing {

// Presence only.
struct StandIn : engine::Instance {};

// The player as the controller reads it: its vitals, without its events.
struct PlayerStandIn : engine::Instance, PlayerVitals {
    PlayerStandIn() { healt = 3; }
};

// Without content: the controller finds no fonts or sprites, as before the game loads any.
struct SmallGame : TestWorld {
    std::filesystem::path dir;

    SmallGame() : TestWorld(/*with_content=*/false) {
        dir = test_support::fresh_test_dir("core_small");
        r.platform.set_settings_dir(dir);
        r.objects.define<obj_persistent>();
        r.objects.add<PlayerStandIn>(ids::obj_player, "obj_player");
        r.objects.add<obj_title>(ids::obj_title, "obj_title");
        r.objects.add<StandIn>(ids::obj_pause, "obj_pause");
        r.objects.add<StandIn>(ids::obj_portallight, "obj_portallight");
        for (int i = 0; i <= rm_level1; ++i) add_room("room" + std::to_string(i));
        engine::PlacedInstance p;
        p.object = ids::obj_persistent;
        p.id = 100001;
        r.rooms[0].instances.push_back(p);
        r.input.set_gamepad_connected(true);
        start();
    }
    ~SmallGame() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    obj_persistent& ctl() { return *engine::first<obj_persistent>(); }
    template <class T = StandIn>
    T* make(int obj) {
        return static_cast<T*>(engine::create(0, 0, obj));
    }
};

}  // namespace game::testing
