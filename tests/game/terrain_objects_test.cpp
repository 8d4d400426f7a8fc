// The terrain object definitions, the terrain test room, a walker crossing it, and the
// mission-styled wall and sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/terrain_fixture.h"

namespace game::testing {
namespace {

const std::string kTestRoom = std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_terrain.tmj";

TEST(TerrainObjects, FamiliesAndMasks) {
    TerrainWorld w;
    const engine::ObjectTable& t = w.r.objects;
    for (int o : {ids::obj_islope_l, ids::obj_islope_sr, ids::obj_wallkeshl1}) {
        EXPECT_TRUE(t.is_a(o, ids::obj_solid)) << t.get(o).name;
    }
    EXPECT_TRUE(t.is_a(ids::obj_solid, ids::obj_solidtop));
    for (int o : {ids::obj_slope_sl, ids::obj_slope_l, ids::obj_slope_ll, ids::obj_slope_sr,
                  ids::obj_slope_r, ids::obj_slope_lr}) {
        EXPECT_TRUE(t.is_a(o, ids::par_slope)) << t.get(o).name;
        EXPECT_FALSE(t.get(o).visible);
    }
    EXPECT_TRUE(t.get(ids::obj_wallkeshl1).visible);
    EXPECT_EQ(t.get(ids::obj_left).depth, -2);

    // The pole zone covers columns x + 5 .. x + 10; a stretched one-way floor only its top 4
    // rows; a solid its whole stretched square.
    engine::Instance* pole = w.place(ids::obj_climb2, 100, 50, 1, 7);
    EXPECT_EQ(engine::bbox_left(*pole), 105);
    EXPECT_EQ(engine::bbox_right(*pole), 110);
    EXPECT_EQ(engine::bbox_bottom(*pole), 50 + 112 - 1);
    w.place(ids::obj_solidtop, 200, 200, 2);
    EXPECT_NE(engine::collision_point(231, 203, ids::obj_solidtop, true, false), engine::noone);
    EXPECT_EQ(engine::collision_point(231, 204, ids::obj_solidtop, true, false), engine::noone);
    w.place(ids::obj_solid, 300, 200, 2, 2);
    EXPECT_NE(engine::collision_point(331, 231, ids::obj_solid, true, false), engine::noone);
}

TEST(TerrainRoom, LoadsWithTheTerrainObjects) {
    TerrainWorld w(kTestRoom);
    EXPECT_EQ(engine::instance_number(ids::obj_solidtop), 21);  // 18 solids, 3 one-way floors
    EXPECT_EQ(engine::instance_number(ids::par_slope), 8);
    EXPECT_EQ(engine::instance_number(ids::obj_swim), 2);
}

// Walkers cross the test room's slopes, one-way floor, icy floor and water for 2,000 steps.
// A walker rests with its bottom row in a slope's top pixel row, so where a slope's high end
// meets a solid of the same height its outer column dips into that solid's top rows for a
// few steps (the ground probe leaves out the outer columns; the downhill follow comes after
// landing). No step leaves one deeper in a solid than the 4 bottom rows that the wall
// probes leave out.
TEST(TerrainRoom, WalkersNeverSinkIntoSolids) {
    TerrainWorld w(kTestRoom);
    constexpr int kStepBand = 4;
    std::vector<int> walkers;
    for (double speed : {0.5, -0.5, 1.0, 1.75}) {
        auto* npc = engine::create<test_walker>(speed > 0 ? 40 : 900, 100);
        npc->xspeed = speed;
        walkers.push_back(npc->id);
    }
    double min_x = 1e9, max_x = -1e9;
    for (int s = 0; s < 2000; ++s) {
        w.r.step();
        for (int id : walkers) {
            auto* npc = engine::first<test_walker>(id);
            ASSERT_NE(npc, nullptr);
            const engine::PixelBox b = engine::bounding_box(w.r.assets, *npc);
            ASSERT_EQ(engine::collision_rectangle(b.left, b.top, b.right, b.bottom - kStepBand,
                                                  ids::obj_solid, true, true),
                      engine::noone)
                << "step " << s << " xspeed " << npc->xspeed << " at " << npc->x << ", " << npc->y;
            ASSERT_LT(npc->y, 240) << "fell out of the room";
            min_x = std::min(min_x, npc->x);
            max_x = std::max(max_x, npc->x);
        }
    }
    // They reach from the left wall to the 16-pixel step up out of the water at x 800, which
    // turns them back.
    EXPECT_LT(min_x, 40);
    EXPECT_GT(max_x, 780);
}

struct Mission {
    double selection, type;
    bool wall_stays;
};

TEST(MissionWall, StaysOnlyInItsMission) {
    for (const Mission m : {Mission{0, 0, false}, Mission{1, 0, false}, Mission{2, 0, true},
                            Mission{0, 1, false}, Mission{1, 1, true}, Mission{2, 1, false}}) {
        TerrainWorld w;
        global().selection = m.selection;
        auto* wall = engine::create<obj_wallkeshl1>(16, 16);
        wall->type = m.type;  // as instance creation code does, after Create
        const int id = wall->id;
        // Solid until the first Alarms stage.
        EXPECT_NE(engine::collision_point(20, 20, ids::obj_solid, true, false), engine::noone);
        w.r.step();
        EXPECT_EQ(engine::instance_exists(id), m.wall_stays)
            << "selection " << m.selection << " type " << m.type;
    }
}

TEST(MissionSign, ExistsInMissionOneOnly) {
    for (double selection : {0.0, 1.0, 2.0}) {
        TerrainWorld w;
        global().selection = selection;
        const int id = engine::instance_create(0, 0, ids::obj_signkeshl1);
        EXPECT_EQ(engine::instance_exists(id), selection == 1) << selection;
    }
}

}  // namespace
}  // namespace game::testing
