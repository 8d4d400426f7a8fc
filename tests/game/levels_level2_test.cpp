// The first level's cave and the second level's rooms, built from the real content: the set-up
// of their placed instances by mission, the level-2 green-star slots, and the committed key
// scripts played headless from each room's start to its exit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "blocks/obj_qblock_item.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/runner/headless.h"
#include "frontend/signs.h"
#include "level/obj_camera.h"
#include "levelobj/obj_pipe.h"
#include "player/obj_player.h"
#include "scenery/decoration.h"
#include "tests/game/level_play.h"

namespace game::testing {
namespace {

// Builds `room` in `mission` as a room change from another room does, and runs its first step
// (the mission walls and the set-up made in alarms have acted then).
void enter(GameRunner& g, const char* room, double mission) {
    enter_level(g, g.r.find_room(room), mission);
    g.steps(1);
}

struct Kept {
    const char* room;
    int object;
    double x, y;
    bool in[3];  // stays in missions 0, 1, 2
};

TEST(LevelRooms, MissionFiltersKeepEachInstanceInItsMissions) {
    const Kept table[] = {
        {"rm_level1_c", ids::obj_solid, 360, -32, {true, false, true}},  // the rock on the column
        {"rm_level1_c", ids::obj_talksign, 78, 176, {false, true, false}},
        // Walled off by the rock but in the second mission, which alone opens the way.
        {"rm_level1_c", ids::obj_lumenite, 776, 132, {true, true, true}},
        {"rm_level1_c", ids::obj_pipe, 326, 192, {true, true, true}},
        {"rm_level2", ids::obj_greenstar, 3888, 16, {true, false, false}},
        {"rm_level2", ids::obj_talksign, 336, 176, {true, true, true}},
        {"rm_level2_c", ids::obj_greenstar, 1248, 16, {true, false, false}},
        {"rm_level2_c", ids::obj_checkpoint, 2240, 160, {true, true, true}},
        {"rm_level2_e", ids::obj_lumenite, 1500, 176, {true, true, true}},
    };
    for (int mission = 0; mission < 3; ++mission) {
        for (const Kept& k : table) {
            SCOPED_TRACE(std::string(k.room) + " mission " + std::to_string(mission) + " at " +
                         std::to_string(k.x) + "," + std::to_string(k.y));
            GameRunner g;
            enter(g, k.room, mission);
            EXPECT_EQ(placed_at(g, k.object, k.x, k.y) != nullptr, k.in[mission]);
        }
    }
}

TEST(LevelRooms, TheCaveIsSetUpAndItsPipeLeadsBackPastTheLevelsPipe) {
    GameRunner g;
    enter(g, "rm_level1_c", 1);
    auto* stone = placed_at(g, ids::obj_stone, 0, -16);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->image_xscale, 852.0 / 16);
    EXPECT_EQ(stone->image_yscale, 15);
    auto* sign = dynamic_cast<obj_talksign*>(placed_at(g, ids::obj_talksign, 78, 176));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->varmsg, "There is a Lumenite in this cave. Can you find it?");
    auto* pipe = dynamic_cast<obj_pipe*>(placed_at(g, ids::obj_pipe, 326, 192));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->myroom, rm_level1);
    EXPECT_EQ(pipe->top, 0);
    EXPECT_EQ(pipe->mytext, (std::array<double, 3>{1, 2944, 128}));
    // The cave keeps the level's start and checkpoint room: a death here goes back up.
    EXPECT_EQ(global().levelroom, rm_level1);
    EXPECT_EQ(global().checkroom, rm_level1);
    struct Ray {
        double x, frame, length;
    };
    for (const Ray& want : {Ray{80, 1, 4}, Ray{192, 1, 6}, Ray{256, 0, 3}, Ray{369, 1, 2},
                            Ray{528, 1, 7}, Ray{656, 0, 4}, Ray{736, 1, 8}}) {
        auto* ray = dynamic_cast<obj_godray*>(placed_at(g, ids::obj_godray, want.x, 0));
        ASSERT_NE(ray, nullptr) << want.x;
        EXPECT_EQ(std::floor(ray->image_index), want.frame) << want.x;
        EXPECT_EQ(ray->length, want.length) << want.x;
    }
}

TEST(LevelRooms, LevelTwoIsSetUp) {
    GameRunner g;
    enter(g, "rm_level2", 0);
    auto* to_cave = dynamic_cast<obj_pipe*>(placed_at(g, ids::obj_pipe, 3920, 192));
    ASSERT_NE(to_cave, nullptr);
    EXPECT_EQ(to_cave->myroom, rm_level2_c);
    EXPECT_EQ(to_cave->mytext, (std::array<double, 3>{1, 0, 0}));
    auto* sign = dynamic_cast<obj_talksign*>(placed_at(g, ids::obj_talksign, 336, 176));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->varmsg, "You can hold CTRL to hold some enemies.");
    auto* flip = placed_at(g, ids::obj_qblock, 2304, 64);
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->sprite_index, spr_flipblock);
    EXPECT_EQ(flip->image_speed, 0);
    auto* star_solid = g.r.find_id(100819);
    ASSERT_NE(star_solid, nullptr);
    EXPECT_EQ(star_solid->object_index, ids::obj_solid);
    EXPECT_EQ(star_solid->image_yscale, 9);

    GameRunner c;
    enter(c, "rm_level2_c", 0);
    auto* stone = placed_at(c, ids::obj_stone, 0, 0);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->image_xscale, 250);
    EXPECT_EQ(stone->image_yscale, 20);
    auto* flower = dynamic_cast<obj_qblock_item*>(placed_at(c, ids::obj_qblock_item, 1760, 112));
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->sprout, 1);
    auto* to_end = dynamic_cast<obj_pipe*>(placed_at(c, ids::obj_pipe, 3936, 192));
    ASSERT_NE(to_end, nullptr);
    EXPECT_EQ(to_end->myroom, rm_level2_e);
    EXPECT_EQ(to_end->top, 0);
    int rays = 0;
    for (const auto& i : c.r.instance_list()) rays += i->object_index == ids::obj_godray;
    EXPECT_EQ(rays, 11);
    EXPECT_EQ(c.r.find_id(101038)->image_yscale, 7);
}

// A side pipe's body starts on the tile grid, where its picture starts, and no more than a few
// pixels past the pipe's own point, so a player walking into the mouth meets the pipe.
TEST(LevelRooms, SidePipeBodiesLieUnderTheirPictures) {
    struct SidePipe {
        const char* room;
        double x;
    };
    for (const SidePipe& want : {SidePipe{"rm_level1_c", 326}, SidePipe{"rm_level2", 3920},
                                 SidePipe{"rm_level2_c", 3936}}) {
        SCOPED_TRACE(want.room);
        GameRunner g;
        enter(g, want.room, 0);
        ASSERT_NE(placed_at(g, ids::obj_pipe, want.x, 192), nullptr);
        const engine::Instance* body = nullptr;
        for (const auto& i : g.r.instance_list()) {
            if (i->object_index == ids::obj_solid && i->y == 176 && i->x >= want.x &&
                (body == nullptr || i->x < body->x)) {
                body = i.get();
            }
        }
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(std::fmod(body->x, 16), 0);
        EXPECT_LT(body->x - want.x, 12);
        EXPECT_EQ(body->image_yscale, 2);
    }
}

// The one green star of rm_level2 fills the first slot, the two of the cave the others.
TEST(LevelRooms, LevelTwoGreenStarsFillTheirSlots) {
    struct Star {
        const char* room;
        int id;
        int slot;
    };
    for (const Star& s : {Star{"rm_level2", 100845, 0}, Star{"rm_level2_c", 100959, 1},
                          Star{"rm_level2_c", 101016, 2}}) {
        SCOPED_TRACE(s.id);
        GameRunner g;
        enter(g, s.room, 0);
        engine::Instance* star = g.r.find_id(s.id);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->object_index, ids::obj_greenstar);
        auto* p = engine::first<obj_player>();
        ASSERT_NE(p, nullptr);
        p->x = star->x + 8;
        p->y = star->y - 16;
        g.steps(2);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(global().grstar[static_cast<std::size_t>(slot)], slot == s.slot ? 1 : 0);
        }
    }
}

// The lumenite was taken in `room` with these coins and score, and the mission's end runs.
void expect_mission_ending(int room, double coins, double score) {
    EXPECT_EQ(engine::room(), room);
    EXPECT_EQ(global().coins, coins);
    EXPECT_EQ(engine::score(), score);
    auto* camera = engine::first<obj_camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_GT(camera->alarm[11], 0);
}

TEST(LevelScripts, TheCaveInTheFirstMissionLeadsBackToTheLevel) {
    GameRunner g;
    g.r.start(0);
    global().piped = {1, 0, 0};  // as the level's pipe leaves it
    g.r.room_goto(rm_level1_c);
    const long at = play_level_script(g, "level1c_mission0.keys", 600,
                                      [&] { return engine::room() == rm_level1; });
    ASSERT_GT(at, 0);
    // The level's player stands on the pipe it came out of.
    auto* p = engine::first<obj_player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 2944);
    EXPECT_EQ(p->y, 128);
    EXPECT_EQ(global().coins, 3);
    EXPECT_EQ(engine::score(), 30);
}

TEST(LevelScripts, TheCaveInTheSecondMissionEndsAtItsLumenite) {
    GameRunner g;
    g.r.start(0);
    global().selection = 1;
    global().piped = {1, 0, 0};
    g.r.room_goto(rm_level1_c);
    const long at = play_level_script(g, "level1c_mission1.keys", 1000,
                                      [] { return global().lumenite[1] == 1; });
    ASSERT_GT(at, 0);
    expect_mission_ending(rm_level1_c, 15, 1150);
}

// Runs steps until the room changes, at most `steps`; the step count, or -1.
long until_room_changes(GameRunner& g, long steps) {
    const int from = engine::room();
    for (long s = 1; s <= steps; ++s) {
        g.r.step();
        if (engine::room() != from) return s;
    }
    return -1;
}

// The player where the room `room` places it, right after a pipe led there.
void expect_placed_player(int room, double x, double y) {
    EXPECT_EQ(engine::room(), room);
    auto* p = engine::first<obj_player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

TEST(LevelScripts, TheForestLeadsIntoTheCave) {
    GameRunner g;
    g.r.start(0);
    g.r.room_goto(rm_level2);
    const long at = play_level_script(g, "level2_forest.keys", 1800,
                                      [] { return engine::room() == rm_level2_c; });
    ASSERT_GT(at, 0);
    expect_placed_player(rm_level2_c, 48, 48);
    EXPECT_EQ(global().coins, 32);
    EXPECT_EQ(engine::score(), 320);
    EXPECT_EQ(global().levelroom, rm_level2);
    EXPECT_EQ(global().checkroom, rm_level2_c);
}

// Kills the player in the running room a few steps on and runs until the curtain changes room.
void die_here(GameRunner& g) {
    g.steps(10);
    auto* p = engine::first<obj_player>();
    ASSERT_NE(p, nullptr);
    p->healt = 0;
    ASSERT_GT(until_room_changes(g, 600), 0);
}

// Through the cave past its checkpoint to the end room; a death there goes back to the flag.
TEST(LevelScripts, TheCaveLeadsToTheEndAndADeathThereBackToItsCheckpoint) {
    GameRunner g;
    g.r.start(0);
    g.r.room_goto(rm_level2);  // the level's start sets its start and checkpoint rooms
    g.steps(1);
    global().piped = {1, 0, 0};  // as the forest's pipe leaves it
    g.r.room_goto(rm_level2_c);
    const long at = play_level_script(g, "level2_cave.keys", 1800,
                                      [] { return engine::room() == rm_level2_e; });
    ASSERT_GT(at, 0);
    expect_placed_player(rm_level2_e, 48, 416);
    EXPECT_EQ(global().coins, 38);
    EXPECT_EQ(engine::score(), 3380);  // the checkpoint's 2000, the lake's green star, the coins
    EXPECT_EQ(global().checkpoint, 1);

    die_here(g);
    expect_placed_player(rm_level2_c, 2240 - 16, 160 + 16);  // beside the flag
}

// Without the checkpoint a death in the end room starts the level again in the forest.
TEST(LevelScripts, ADeathInTheEndRoomWithoutTheCheckpointGoesBackToTheStart) {
    GameRunner g;
    g.r.start(0);
    g.r.room_goto(rm_level2);
    g.steps(1);
    global().piped = {1, 0, 0};
    g.r.room_goto(rm_level2_e);
    g.steps(1);
    ASSERT_EQ(global().checkpoint, 0);
    die_here(g);
    EXPECT_EQ(engine::room(), rm_level2);
}

TEST(LevelScripts, TheEndRoomEndsAtItsLumenite) {
    GameRunner g;
    g.r.start(0);
    global().piped = {1, 0, 0};
    g.r.room_goto(rm_level2_e);
    const long at =
        play_level_script(g, "level2_end.keys", 1300, [] { return global().lumenite[0] == 1; });
    ASSERT_GT(at, 0);
    expect_mission_ending(rm_level2_e, 26, 1260);
}

}  // namespace
}  // namespace game::testing
