// A runner with the terrain objects, small stand-ins for the movers and platforms that other
// work provides, and the real sprites and sounds: for tests of the terrain and the NPC step.
#pragma once
#include <filesystem>
#include <string>

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/collision/collision.h"
#include "physics/npcstep.h"
#include "physics/par_physics.h"
#include "terrain/obj_wallkeshl1.h"
#include "terrain/terrain.h"
#include "tests/game/test_world.h"

namespace game::testing {

// Stand-in for an enemy: the NPC mask, and the walking enemy's Step.
struct test_walker : par_physics {
    static constexpr int index = ids::par_enemy;
    void step() {
        update_vars(*this, 1);
        npcstep_main(*this, 1);
    }
};

// Stand-ins for the moving platforms: they move by xspeed in End Step.
struct test_platform_top : obj_solidtop, Motion {
    static constexpr int index = ids::obj_platform_solidtop;
    void end_step() { x += xspeed; }
};
struct test_platform_solid : obj_solid, Motion {
    static constexpr int index = ids::obj_platform_solid;
    void end_step() { x += xspeed; }
};

// The test room places a player; terrain tests leave it out.
struct test_absent_player : engine::Instance {};

struct TerrainWorld : TestWorld {
    // Starts in `room_file` when given, else in an empty room of the given size.
    explicit TerrainWorld(const std::string& room_file = "", int width = 960, int height = 480) {
        register_terrain_objects(r.objects);
        auto& w = r.objects.add<test_walker>(ids::par_enemy, "par_enemy", ids::par_physics);
        w.sprite = spr_npcmask;
        engine::Handlers<test_walker>(w).on(engine::EventType::Step, &test_walker::step);
        auto& pt = r.objects.add<test_platform_top>(ids::obj_platform_solidtop,
                                                    "obj_platform_solidtop", ids::obj_solidtop);
        pt.sprite = spr_platform_solidtop;
        engine::Handlers<test_platform_top>(pt).on(engine::EventType::EndStep,
                                                   &test_platform_top::end_step);
        auto& ps = r.objects.add<test_platform_solid>(ids::obj_platform_solid, "obj_platform_solid",
                                                      ids::obj_solid);
        ps.sprite = spr_platform_solid;
        engine::Handlers<test_platform_solid>(ps).on(engine::EventType::EndStep,
                                                     &test_platform_solid::end_step);
        r.objects.add<test_absent_player>(ids::obj_player, "obj_player");
        if (room_file.empty()) {
            add_room("rm_terrain_test", width, height);
        } else {
            load_room(room_file, "rm_terrain_test");
        }
        start();
    }

    // Places an instance, stretched by its scale.
    engine::Instance* place(int obj, double x, double y, double xscale = 1, double yscale = 1) {
        engine::Instance* i = r.create(x, y, obj);
        i->image_xscale = xscale;
        i->image_yscale = yscale;
        return i;
    }
};

}  // namespace game::testing
