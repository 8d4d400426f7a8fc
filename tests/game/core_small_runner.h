// A runner with only the global controller and stand-ins for the objects whose variables
// it reads (the player's health and star power, the title's light, the pause menu), in
// rooms numbered like the game's. Settings go to a fresh folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "common/globals.h"
#include "core/obj_persistent.h"
#include "engine/runner/api.h"
#include "player/obj_player.h"

namespace game::testing {

struct StandIn : engine::Instance {
    double healt = 3, fervik = 0, light = 0;
    void describe(engine::VarSink& out) const override {
        out.number("healt", healt);
        out.number("fervik", fervik);
        out.number("light", light);
    }
};

// The player as the controller reads it: the real type, without its events.
struct PlayerStandIn : obj_player {
    PlayerStandIn() { healt = 3; }
};

struct SmallGame {
    engine::Runner r;
    engine::RunnerScope scope{r};
    std::filesystem::path dir;

    SmallGame() {
        r.errors.quiet = true;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("core_small_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        r.platform.set_settings_dir(dir);
        r.gfx.use_assets(&r.assets);
        r.hooks.make_state = [] { return std::make_unique<Globals>(); };
        r.objects.define<obj_persistent>();
        r.objects.add<PlayerStandIn>(ids::obj_player, "obj_player");
        r.objects.add<StandIn>(ids::obj_title, "obj_title");
        r.objects.add<StandIn>(ids::obj_pause, "obj_pause");
        r.objects.add<StandIn>(ids::obj_portallight, "obj_portallight");
        r.objects.seal();
        for (int i = 0; i <= rm_level1; ++i) {
            engine::RoomDef def;
            def.name = "room" + std::to_string(i);
            r.rooms.push_back(def);
        }
        engine::PlacedInstance p;
        p.object = ids::obj_persistent;
        p.id = 100001;
        r.rooms[0].instances.push_back(p);
        r.input.set_gamepad_connected(true);
        r.start(0);
    }
    ~SmallGame() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) r.step();
    }
    obj_persistent& ctl() { return *engine::first<obj_persistent>(); }
    template <class T = StandIn>
    T* make(int obj) {
        return static_cast<T*>(engine::instance_get(engine::instance_create(0, 0, obj)));
    }
};

}  // namespace game::testing
