// rm_level1 built from the real content in each mission: which placed instances stay, where
// they stand and what their creation code set; and the committed key scripts that play each
// mission from its start to its exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/obj_qblock_item.h"
#include "common/asset_ids.h"
#include "enemies/obj_nimbrel.h"
#include "engine/api/builtins.h"
#include "engine/api/rooms.h"
#include "frontend/signs.h"
#include "level/obj_camera.h"
#include "levelobj/obj_pipe.h"
#include "player/obj_player.h"
#include "terrain/obj_wallkeshl1.h"
#include "tests/game/level_play.h"

namespace game::testing {
namespace {

// rm_level1 entered in a mission, as the star select enters it.
struct Level1 {
    GameRunner g;
    // The mission is fixed at construction; tests then call g.steps, because some placed instances
    // only settle their mission in the first step's alarms.
    explicit Level1(int mission) { enter_level(g, rm_level1, mission); }
    // Delegates to placed_at; a null result means no live instance of that object matches the
    // placed position, which the setup tests read as removed for this mission.
    engine::Instance* placed(int object, double x, double y) const {
        return placed_at(g, object, x, y);
    }
    // Counts only instances of this object index that are not destroyed, so one destroyed in a
    // step but still in the runner's list is left out.
    int count(int object) const {
        int n = 0;
        // Walks the runner's whole instance list, not a per-object index, so the cost grows with
        // the room's size.
        for (const auto& i : g.r.instance_list())
            if (i->object_index == object && !i->destroyed()) ++n;
        return n;
    }
};

// One placement from the room file, keyed by object index and its placed position, with the
// missions in which it must survive setup.
struct Placement {
    int object;
    double x, y;
    std::vector<int> missions;  // where it stays
};

// Each mission gets a fresh Level1, and each listed placement must exist exactly in the missions
// it names and be gone in the others.
TEST(Level1Setup, EachInstanceStaysInItsMissionsOnly) {
    const Placement cases[] = {
        {ids::obj_trudlet, 7016, 144, {0}},
        {ids::obj_gnashelplant, 7008, 176, {0}},
        {ids::obj_gnashelplant, 7360, 192, {0}},
        {ids::obj_trudlet_shell, 6984, 192, {0}},
        {ids::obj_lumenite, 8024, 96, {0}},
        {ids::obj_metal, 6992, 144, {0}},
        {ids::obj_platform_solidtop, 6704, 96, {0}},
        {ids::obj_platform_solidtop_fall, 6784, 48, {0}},
        {ids::obj_platform_solidtop_fall, 4512, 80, {0}},
        {ids::obj_talksign, 7768, 48, {0}},
        {ids::obj_talksign, 6640, 64, {0}},
        {ids::obj_talksign, 3216, 128, {0}},
        {ids::obj_talksign, 1632, 176, {0}},
        {ids::obj_greenstar, 1264, 176, {0}},
        {ids::obj_greenstar, 3288, 208, {0}},
        {ids::obj_greenstar, 6704, 112, {0}},
        {ids::obj_gnashelplant, 624, 176, {1}},
        {ids::obj_gnashelplant, 752, 160, {1}},
        {ids::obj_gnashelplant, 1024, 144, {1}},
        {ids::obj_gnashelplant, 2944, 160, {1}},
        {ids::obj_gnashelplant, 3760, 192, {1}},
        {ids::obj_talksign, 256, 176, {1}},
        {ids::obj_talksign, 1088, 176, {1}},
        {ids::obj_signkeshl1, 2672, 160, {1}},
        {ids::obj_signkeshl1, 3664, 160, {1}},
        {ids::obj_platform_solidtop_fall, 2288, 176, {2}},
        {ids::obj_platform_solidtop_fall, 2400, 176, {2}},
        {ids::obj_platform_solidtop_fall, 6736, 208, {2}},
        {ids::obj_platform_solidtop_fall, 6816, 144, {2}},
        {ids::obj_nimbrel, 560, 48, {2}},
        {ids::obj_gnashelplant, 464, 192, {1, 2}},
        {ids::obj_trudlet_shell, 2120, 160, {1, 2}},
        {ids::obj_platform_solidtop_fall, 1856, 176, {0, 2}},
        {ids::obj_trudlet, 2056, 160, {0, 2}},
        {ids::obj_trudlet, 2088, 160, {0, 2}},
        {ids::obj_trudlet, 584, 176, {0, 1}},
        {ids::obj_gnashelplant, 2160, 144, {0, 1}},
        {ids::obj_gnashelplant, 4256, 160, {0, 1}},
        {ids::obj_checkpoint, 4368, 160, {0, 1}},
        {ids::obj_pipe, 2160, 128, {0, 1}},
        {ids::obj_platform_solidtop, 2304, 176, {0, 1}},
        {ids::obj_evalator, 3808, 0, {0, 1, 2}},
    };
    for (int mission : {0, 1, 2}) {
        SCOPED_TRACE(mission);
        Level1 w(mission);
        w.g.steps(2);  // the walls test their mission in the first step's alarms
        for (const Placement& c : cases) {
            // A placement listed for {1, 2} gives stays = false in mission 0, so placed must then
            // return null.
            const bool stays =
                std::find(c.missions.begin(), c.missions.end(), mission) != c.missions.end();
            // Comparing the pointer with nullptr turns presence into a bool, so one expectation
            // covers both the kept and the removed case.
            EXPECT_EQ(w.placed(c.object, c.x, c.y) != nullptr, stays)
                << "object " << c.object << " at " << c.x << ", " << c.y;
        }
        // Five plants in the first mission, nine in the second, two in the race: one of them,
        // in every mission, is not in the tables above.
        EXPECT_EQ(w.count(ids::obj_gnashelplant), mission == 0 ? 5 : mission == 1 ? 9 : 2);
        // Walls: none in the first mission, 23 in the second and 27 in the race.
        EXPECT_EQ(w.count(ids::obj_wallkeshl1), mission == 0 ? 0 : mission == 1 ? 23 : 27);
        // Talk signs: the four listed first-mission signs, the two second-mission signs, and none
        // in the race.
        EXPECT_EQ(w.count(ids::obj_talksign), mission == 0 ? 4 : mission == 1 ? 2 : 0);
    }
}

// Checks values set per instance, as opposed to which instances stay, after a single step in each
// mission.
TEST(Level1Setup, SettingsOfTheConfiguredInstances) {
    for (int mission : {0, 1, 2}) {
        SCOPED_TRACE(mission);
        Level1 w(mission);
        w.g.steps(1);
        // The stone at the origin is stretched by 508 by 15 in every mission.
        const engine::Instance* stone = w.placed(ids::obj_stone, 0, 0);
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->image_xscale, 508);
        EXPECT_EQ(stone->image_yscale, 15);
        // The two blocks at y 144 are drawn as bricks, and image_speed 0 keeps them from
        // animating.
        for (double x : {2608.0, 4608.0}) {
            const engine::Instance* q = w.placed(ids::obj_qblock, x, 144);
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->sprite_index, spr_brickblock);
            EXPECT_EQ(q->image_speed, 0);
        }
        // This brick-looking item block at 4592 sprouts kind 2; the higher one at 6576 sprouts
        // kind 1.
        auto* star_block =
            dynamic_cast<obj_qblock_item*>(w.placed(ids::obj_qblock_item, 4592, 144));
        ASSERT_NE(star_block, nullptr);
        EXPECT_EQ(star_block->sprout, 2);
        EXPECT_EQ(star_block->sprite_index, spr_brickblock);
        auto* high = dynamic_cast<obj_qblock_item*>(w.placed(ids::obj_qblock_item, 6576, 32));
        ASSERT_NE(high, nullptr);
        EXPECT_EQ(high->sprout, 1);
        // A flower, except in mission 1, which keeps the mushroom.
        auto* bridge = dynamic_cast<obj_qblock_item*>(w.placed(ids::obj_qblock_item, 3392, 96));
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->sprout, mission == 1 ? 0 : 1);
        // The shell at 3272 is found by its placement, with no null check, so a missing shell ends
        // the test at this line.
        EXPECT_EQ(w.placed(ids::obj_trudlet_shell, 3272, 144)->depth, 1);
        // The swinging platform and its six coins ride 16 lower in mission 1, gone in the race.
        const engine::Instance* platform = w.placed(ids::obj_platform_solidtop, 2304, 176);
        int coins = 0;
        // x steps by 16 from 2320 to 2400, six places; each is looked up by its placed y of 160,
        // while c->y is its current y, 176 in mission 1.
        for (double x = 2320; x <= 2400; x += 16) {
            if (const engine::Instance* c = w.placed(ids::obj_coin, x, 160)) {
                ++coins;
                EXPECT_EQ(c->y, mission == 1 ? 176 : 160);
            }
        }
        // The race removes all six coins; the other missions keep them all.
        EXPECT_EQ(coins, mission == 2 ? 0 : 6);
        if (mission == 2) {
            EXPECT_EQ(platform, nullptr);
        } else {
            ASSERT_NE(platform, nullptr);
            // Found at its placed y of 176 but standing at 192 in mission 1, the same 16 pixels
            // lower as its coins.
            EXPECT_EQ(platform->y, mission == 1 ? 192 : 176);
            auto* pipe = dynamic_cast<obj_pipe*>(w.placed(ids::obj_pipe, 2160, 128));
            ASSERT_NE(pipe, nullptr);
            EXPECT_EQ(pipe->top, 1);
            // The pipe is checked only outside the race, where the placement test shows it exists;
            // it leads down into the cave room.
            EXPECT_EQ(pipe->myroom, rm_level1_c);
            EXPECT_EQ(pipe->mytext, (std::array<double, 3>{1, 0, 0}));
        }
        // The column walls of mission 1 carry type 1, the race's walls keep 0.
        for (const auto& i : w.g.r.instance_list()) {
            // dynamic_cast skips every instance that is not a wall, and destroyed walls are
            // skipped too, so only walls kept for the mission are checked.
            auto* wall = dynamic_cast<obj_wallkeshl1*>(i.get());
            if (wall == nullptr || wall->destroyed()) continue;
            // Only the walls at x 2360 and 3712 count as column walls.
            const bool column = wall->x == 2360 || wall->x == 3712;
            EXPECT_EQ(wall->type, column ? 1 : 0) << wall->x << ", " << wall->y;
        }
    }
}

// Only missions 0 and 1 are played here; the race has no talk signs, as the count test shows.
TEST(Level1Setup, SignTextsByPlaceAndMission) {
    struct Sign {
        double x, y;
        int mission;
        const char* text;
    };
    const Sign signs[] = {
        {256, 176, 1,
         "Selecting different Lumenites changes the level design slightly. That's because when "
         "you select a different Lumenite, you travel to a different time period."},
        {1088, 176, 1, "You can enter some pipes with pressing the DOWN key. Come on, try it."},
        {1632, 176, 0,
         "You can perform a wall jump by jumping to a wall then jumping again while sliding. If "
         "you don't jump off, you keep sliding on the wall slowly."},
        {3216, 128, 0,
         "If you press Shift while ducking on top a bridge, you will fall through it."},
        {6640, 64, 0,
         "If you collect three Green Stars in a level, you unlock music of the that level. To "
         "listen your music, go to Extras Portal at Professor Ulmar's Lab."},
        {7768, 48, 0,
         "When you climb to a pole; hold up and down keys to move, press left and right keys to "
         "turn and press jump button to jump. "},
    };
    for (int mission : {0, 1}) {
        Level1 w(mission);
        w.g.steps(1);
        for (const Sign& s : signs) {
            auto* sign = dynamic_cast<obj_talksign*>(w.placed(ids::obj_talksign, s.x, s.y));
            // ASSERT ends the mission's loop at the first wrong presence, before the text check
            // would read through a null sign.
            ASSERT_EQ(sign != nullptr, s.mission == mission) << s.x << " in " << mission;
            if (sign != nullptr) {
                // The text must match exactly, trailing space included.
                EXPECT_EQ(sign->varmsg, s.text);
            }
        }
    }
}

// Plays a committed key script in rm_level1 for at most `steps` steps.
struct ScriptRun {
    Level1 w;
    const char* file;
    long step = 0;  // where the run stopped (-1: it ran all its steps)
    // w is declared before file, so the level is entered in the constructor, before any script key
    // is played.
    ScriptRun(int mission, const char* script) : w(mission), file(script) {}
    template <class Until>
    void play(long steps, Until done) {
        // play_level_script's result is kept in step so a failed assertion can report where the
        // run stopped.
        step = play_level_script(w.g, file, steps, done);
    }
};

TEST(Level1Play, MissionZeroRunsToTheLumeniteAndItsResult) {
    ScriptRun run(0, "level1_mission0.keys");
    // The predicate reads the global lumenite flag after each step and ends the run as soon as the
    // first one is set.
    run.play(3600, [] { return engine::is_true(global().lumenite[0]); });
    ASSERT_TRUE(engine::is_true(global().lumenite[0])) << "stopped at step " << run.step;
    EXPECT_EQ(engine::room(), rm_level1);
    const auto* camera = engine::first<obj_camera>();
    ASSERT_NE(camera, nullptr);
    // A positive alarm 11 on the camera means the result sequence has started.
    EXPECT_GT(camera->alarm[11], 0) << "the result screen runs";
    // Two of them are earned coins whose collect animation appears out of view.
    EXPECT_EQ(global().coins, 66);
    EXPECT_EQ(engine::score(), 4660);
}

TEST(Level1Play, MissionOneGoesDownThePipeIntoTheCave) {
    ScriptRun run(1, "level1_mission1.keys");
    // Stops at the first step in the cave room, so the coin and score checks see the totals at
    // entry.
    run.play(1100, [] { return engine::room() == rm_level1_c; });
    EXPECT_EQ(engine::room(), rm_level1_c);
    EXPECT_EQ(global().coins, 17);
    EXPECT_EQ(engine::score(), 170);
    EXPECT_EQ(global().levelroom, rm_level1) << "a death in the cave leads back here";
}

// The player waits on the floor past the goal pole when the rival arrives: it gives the
// lumenite, which the player jumps for.
TEST(Level1Play, MissionTwoRaceWonAndTheLumeniteCollected) {
    ScriptRun run(2, "level1_mission2_won.keys");
    // Allows 4800 steps for the race and stops once the third lumenite flag is set.
    run.play(4800, [] { return engine::is_true(global().lumenite[2]); });
    ASSERT_TRUE(engine::is_true(global().lumenite[2])) << "stopped at step " << run.step;
    const auto* rival = engine::first<obj_nimbrel>();
    ASSERT_NE(rival, nullptr);
    // The rival ends at x 7856 both when it loses and when it wins.
    EXPECT_EQ(rival->x, 7856);
    EXPECT_EQ(rival->sprite_index, spr_nimbrel_angry);
    EXPECT_EQ(global().coins, 61);
    EXPECT_EQ(engine::score(), 1610);
}

// The rival arrives alone: it wins, no lumenite comes out, and the level music plays again.
TEST(Level1Play, MissionTwoRaceLostWhenThePlayerStaysBehind) {
    ScriptRun run(2, "level1_mission2_lost.keys");
    // The predicate is never true, so the script plays all 4600 steps and step ends at -1.
    run.play(4600, [] { return false; });
    const auto* rival = engine::first<obj_nimbrel>();
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(rival->x, 7856);
    EXPECT_EQ(rival->xspeed, 0);
    EXPECT_EQ(rival->ready, 0);
    EXPECT_EQ(rival->sprite_index, spr_nimbrel_happy);
    // Neither the jumping lumenite nor a placed one may exist after a lost race.
    EXPECT_EQ(engine::instance_number(ids::obj_jumplumenitecreated), 0);
    EXPECT_EQ(engine::instance_number(ids::obj_lumenite), 0);
    EXPECT_FALSE(engine::is_true(global().lumenite[2]));
    const auto* player = engine::first<obj_player>();
    ASSERT_NE(player, nullptr);
    EXPECT_LT(player->x, 560) << "held back at the start, then left standing";
}

}  // namespace
}  // namespace game::testing
