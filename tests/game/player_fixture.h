// A runner with the terrain, the player objects and small stand-ins for the level
// controller, the pipes and the effect objects the player creates, with the real sprites and
// sounds: for scenario tests of the player. Keys are posted and seen from the next step on.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/collision/collision.h"
#include "frontend/obj_savepipe.h"
#include "levelobj/obj_pipe.h"
#include "player/obj_player.h"
#include "player/obj_playerdead.h"
#include "player/player.h"
#include "player/player_scripts.h"
#include "terrain/terrain.h"
#include "tests/game/test_world.h"

namespace game::testing {

inline const std::string kTerrainRoom =
    std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_terrain.tmj";

// The level controller: counts its restart alarm.
struct test_camera : engine::Instance {
    static constexpr int index = ids::obj_camera;
    int restarts = 0;
    void alarm3() { ++restarts; }
};

// Short-lived effects: gone when their animation ends (or after a while).
struct test_effect : engine::Instance {
    void animation_end() { engine::instance_destroy(); }
    void create() { alarm[0] = 40; }
    void alarm0() { engine::instance_destroy(); }
};

// Something that hurts the player it is armed against, from its own Step, and counts its
// own User Event 0 (what the metal form turns back).
struct test_attacker : engine::Instance {
    static constexpr int index = ids::par_enemy;
    int target = engine::noone;
    int deaths = 0;
    void step() {
        if (target == engine::noone) return;
        engine::with(target, [](engine::Instance&) { engine::event_user(0); });
        target = engine::noone;
    }
    void user0() { ++deaths; }
};

struct PlayerWorld : TestWorld {
    // Starts in `room_file` when given, else in a room of the given size with a floor of
    // obj_solid whose top is at y = 208 (none when floor is false).
    explicit PlayerWorld(const std::string& room_file = "", int width = 4000, int height = 240,
                         bool floor = true) {
        register_terrain_objects(r.objects);
        register_player_objects(r.objects);
        using E = engine::EventType;
        auto& cam = r.objects.add<test_camera>(ids::obj_camera, "obj_camera");
        engine::Handlers<test_camera>(cam).alarm(3, &test_camera::alarm3);
        for (auto [obj, name] : {std::pair{ids::obj_smoke, "obj_smoke"},
                                 {ids::obj_chargeeff, "obj_chargeeff"},
                                 {ids::obj_bubble, "obj_bubble"},
                                 {ids::obj_spinsmoke, "obj_spinsmoke"}}) {
            auto& d = r.objects.add<test_effect>(obj, name);
            d.sprite = spr_smoke;
            engine::Handlers<test_effect>(d)
                .on(E::Create, &test_effect::create)
                .on(E::AnimationEnd, &test_effect::animation_end)
                .alarm(0, &test_effect::alarm0);
        }
        r.objects.add<test_effect>(ids::obj_parallax, "obj_parallax");
        auto& att = r.objects.add<test_attacker>(ids::par_enemy, "par_enemy");
        engine::Handlers<test_attacker>(att)
            .on(E::Step, &test_attacker::step)
            .user(0, &test_attacker::user0);
        r.objects.add<obj_pipe>(ids::obj_pipe, "obj_pipe").sprite = spr_pipemask;
        r.objects.add<obj_savepipe>(ids::obj_savepipe, "obj_savepipe").sprite = spr_pipemask;
        if (room_file.empty()) {
            engine::RoomDef& room = add_room("rm_player_test", width, height);
            if (floor) {
                engine::PlacedInstance p;
                p.object = ids::obj_solid;
                p.id = 200000;
                p.y = 208;
                p.xscale = width / 16.0;
                p.yscale = 2;
                room.instances.push_back(p);
            }
        } else {
            load_room(room_file, "rm_player_test");
        }
        start();
    }

    obj_player* player() { return engine::first<obj_player>(); }
    // A new player standing on the floor at x.
    obj_player& spawn(double x, double y = 176) { return *engine::create<obj_player>(x, y); }

    void hold(double key) { r.input.post_key(static_cast<int>(key), true); }
    void release(double key) { r.input.post_key(static_cast<int>(key), false); }
    // Runs fn with the player as self, as its own events would.
    template <class F>
    void as(obj_player& p, F&& fn) {
        engine::runner().with_instance(p, [&](engine::Instance&) { fn(); });
    }

    // Hurts the player from an attacker (the attacker is `other` during the hurt).
    void hurt(obj_player& p, engine::Instance& attacker) {
        r.with_instance(attacker, [&](engine::Instance&) {
            r.with_instance(p, [](engine::Instance&) { engine::event_user(0); });
        });
    }
};

}  // namespace game::testing
