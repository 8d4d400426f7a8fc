// The level rooms no room change reaches, built from the real content in each mission: which
// placed instances stay, what their creation code sets, which slot their green stars fill, and
// that each room plays without a runner error.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "blocks/obj_qblock_item.h"
#include "blocks/obj_switchblock.h"
#include "common/asset_ids.h"
#include "enemies/obj_voltrinpliv.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "frontend/signs.h"
#include "levelobj/obj_pipe.h"
#include "player/obj_player.h"
#include "tests/game/level_play.h"

namespace game::testing {
namespace {

// One of the rooms, entered in a mission: built, and its first step run (the mission walls
// decide in it).
struct LevelRoom : GameRunner {
    int room;
    LevelRoom(const char* name, int mission) : room(r.find_room(name)) {
        enter_level(*this, room, mission);
        r.step();
    }
    // The id the room's data gives the instance of `object` placed at (x, y); 0 for none.
    int placed_id(int object, double x, double y) const {
        for (const engine::PlacedInstance& p : r.rooms[room].instances) {
            if (p.object == object && p.x == x && p.y == y) return p.id;
        }
        return 0;
    }
    // That placed instance while it is still in the room.
    engine::Instance* placed(int object, double x, double y) const {
        const int id = placed_id(object, x, y);
        return id ? r.find_id(id) : nullptr;
    }
    template <class T>
    T* placed_as(double x, double y) const {
        return dynamic_cast<T*>(placed(T::index, x, y));
    }
};

struct Kept {
    const char* room;
    int object;
    double x, y;
    std::set<int> missions;
};

void PrintTo(const Kept& k, std::ostream* os) { *os << k.room << " " << k.x << "," << k.y; }

class MissionVariant : public ::testing::TestWithParam<Kept> {};

TEST_P(MissionVariant, InstanceStaysInItsMissionsOnly) {
    const Kept& k = GetParam();
    for (int mission = 0; mission < 3; ++mission) {
        LevelRoom w(k.room, mission);
        ASSERT_NE(w.placed_id(k.object, k.x, k.y), 0) << "not placed";
        EXPECT_EQ(w.placed(k.object, k.x, k.y) != nullptr, k.missions.count(mission) == 1)
            << "mission " << mission;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OtherLevels, MissionVariant,
    ::testing::Values(Kept{"rm_level3", ids::obj_lumenite, 7560, 336, {0}},
                      Kept{"rm_level3", ids::obj_checkpoint, 4368, 400, {0, 1}},
                      Kept{"rm_level3", ids::obj_pipe, 2160, 368, {0, 1}},
                      Kept{"rm_level3", ids::obj_gnashelplant, 2944, 400, {1, 2}},
                      Kept{"rm_level3", ids::obj_gnashelplant, 3760, 432, {1, 2}},
                      Kept{"rm_level3", ids::obj_talksign, 7304, 288, {0}},
                      Kept{"rm_level3", ids::obj_talksign, 6224, 304, {0}},
                      Kept{"rm_level3", ids::obj_talksign, 3216, 368, {0}},
                      // The wall column of the third mission, top and bottom, and the second
                      // mission's signs.
                      Kept{"rm_level3", ids::obj_wallkeshl1, 3712, 240, {2}},
                      Kept{"rm_level3", ids::obj_wallkeshl1, 3712, 432, {2}},
                      Kept{"rm_level3", ids::obj_signkeshl1, 2672, 400, {1}},
                      Kept{"rm_level3", ids::obj_signkeshl1, 3664, 400, {1}},
                      // Green stars remove themselves outside the first mission.
                      Kept{"rm_level3", ids::obj_greenstar, 6288, 352, {0}},
                      Kept{"rm_level3", ids::obj_greenstar, 3288, 448, {0}},
                      Kept{"rm_level3", ids::obj_qblock_item, 3392, 336, {0, 1, 2}},
                      Kept{"rm_tblevel1", ids::obj_greenstar, 1216, 32, {0}},
                      Kept{"rm_level2old", ids::obj_switch, 1152, 256, {0, 1, 2}},
                      Kept{"rm_level2old", ids::obj_talksign, 640, 544, {0, 1, 2}}));

// Only the instances whose set-up the rooms name carry instance code.
TEST(OtherLevels, OnlyTheNamedInstancesCarryCode) {
    const struct {
        const char* room;
        int with_code;
    } rooms[] = {{"rm_level_pudding", 0}, {"rm_tblevel1", 9},  {"rm_level3", 14},
                 {"rm_slider", 1},        {"rm_level2old", 7}, {"rm_tblevel2", 1}};
    GameRunner g;
    for (const auto& c : rooms) {
        int n = 0;
        for (const engine::PlacedInstance& p : g.r.rooms[g.r.find_room(c.room)].instances) {
            n += !p.creation_code.empty();
        }
        EXPECT_EQ(n, c.with_code) << c.room;
    }
}

// The pudding cave carries no instance code: the same instances stand in every mission.
TEST(OtherLevels, PuddingCaveIsTheSameInEveryMission) {
    std::size_t count[3] = {};
    for (int mission = 0; mission < 3; ++mission) {
        LevelRoom w("rm_level_pudding", mission);
        for (const engine::PlacedInstance& p : w.r.rooms[w.room].instances) {
            EXPECT_EQ(p.creation_code, "") << p.id;
            count[mission] += w.r.find_id(p.id) != nullptr;
        }
    }
    EXPECT_EQ(count[0], count[1]);
    EXPECT_EQ(count[0], count[2]);
    EXPECT_GT(count[0], 100u);
}

TEST(OtherLevels, Level3WallsStandThroughTheThirdMissionOnly) {
    for (int mission = 0; mission < 3; ++mission) {
        LevelRoom w("rm_level3", mission);
        EXPECT_EQ(engine::instance_number(ids::obj_wallkeshl1), mission == 2 ? 13 : 0);
        EXPECT_EQ(engine::instance_number(ids::obj_signkeshl1), mission == 1 ? 2 : 0);
    }
}

TEST(OtherLevels, Level3BlocksPipeAndShell) {
    for (int mission = 0; mission < 3; ++mission) {
        SCOPED_TRACE(mission);
        LevelRoom w("rm_level3", mission);
        for (double x : {2608.0, 4592.0}) {
            engine::Instance* b = w.placed(ids::obj_qblock, x, 384);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->sprite_index, spr_brickblock);
            EXPECT_EQ(b->image_speed, 0);
        }
        auto* fervik = w.placed_as<obj_qblock_item>(4608, 384);
        ASSERT_NE(fervik, nullptr);
        EXPECT_EQ(fervik->sprout, 2);
        EXPECT_EQ(fervik->sprite_index, spr_brickblock);
        EXPECT_EQ(fervik->image_speed, 0);
        auto* flower = w.placed_as<obj_qblock_item>(6160, 272);
        ASSERT_NE(flower, nullptr);
        EXPECT_EQ(flower->sprout, 1);
        // The bridge block holds the second mission's mushroom.
        auto* bridge = w.placed_as<obj_qblock_item>(3392, 336);
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->sprout, mission == 1 ? 0 : 1);
        engine::Instance* shell = w.placed(ids::obj_trudlet_shell, 3272, 384);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->depth, 1);
        if (mission == 2) continue;
        auto* pipe = w.placed_as<obj_pipe>(2160, 368);
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->top, 1);
        EXPECT_EQ(pipe->myroom, rm_level1_c);
        EXPECT_EQ(pipe->mytext, (std::array<double, 3>{1, 0, 0}));
    }
}

// Runs right (holding the run key) from (x, y) for `steps` steps; returns where the player got to.
double run_from(LevelRoom& w, double x, double y, int steps) {
    obj_player* p = engine::first<obj_player>();
    if (p == nullptr) return -1;
    p->x = x, p->y = y;
    w.r.input.post_key(39, true);
    w.r.input.post_key(17, true);
    w.steps(steps);
    p = engine::first<obj_player>();
    return p ? p->x : -1;
}

// The third mission's wall closes the floor under the stairs; the stairs lead over it.
TEST(OtherLevels, Level3StairsLeadOverTheWall) {
    for (int mission : {0, 2}) {
        SCOPED_TRACE(mission);
        LevelRoom floor("rm_level3", mission);
        const double under = run_from(floor, 3520, 416, 100);
        if (mission == 2) {
            EXPECT_LT(under, 3712);
        } else {
            EXPECT_GT(under, 3728);
        }
        LevelRoom stairs("rm_level3", mission);
        EXPECT_GT(run_from(stairs, 3680, 192, 40), 3728);
    }
}

struct SignText {
    const char* room;
    double x, y;
    int mission;
    std::string text;
};

TEST(OtherLevels, SignsSayTheirTexts) {
    const SignText signs[] = {
        {"rm_level3", 7304, 288, 0,
         "When you climb to a pole; press up and down keys to move, press levt and right keys "
         "to turn and press jump button to jump. "},
        {"rm_level3", 6224, 304, 0,
         "If you collect three Green Stars in a level, you unlock music of the that level. To "
         "listen your music, go to Extras Portal at Professor Ulmar's Lab."},
        {"rm_level3", 3216, 368, 0,
         "If you press Shift while ducking on top a bridge, you will fall through it."},
        {"rm_level2old", 1632, 192, 1,
         "Do you hear a sound? That sound means you're close to a hidden spike."},
        {"rm_level2old", 640, 544, 2, "Press up to climb."},
        {"rm_level2old", 80, 64, 0, "Be careful. These spikes are not good."},
    };
    for (const SignText& s : signs) {
        LevelRoom w(s.room, s.mission);
        auto* sign = w.placed_as<obj_talksign>(s.x, s.y);
        ASSERT_NE(sign, nullptr) << s.x << "," << s.y;
        EXPECT_EQ(sign->varmsg, s.text);
    }
}

TEST(OtherLevels, StoneMarkerCoversTheRoom) {
    const struct {
        const char* room;
        double xscale, yscale;
    } rooms[] = {{"rm_tblevel1", 237, 15}, {"rm_slider", 160, 30}, {"rm_tblevel2", 625, 15}};
    for (const auto& c : rooms) {
        LevelRoom w(c.room, 0);
        engine::Instance* stone = w.placed(ids::obj_stone, 0, 0);
        ASSERT_NE(stone, nullptr) << c.room;
        EXPECT_EQ(stone->image_xscale, c.xscale) << c.room;
        EXPECT_EQ(stone->image_yscale, c.yscale) << c.room;
    }
}

// Eight sweep half a swing from the rest: after the same first step they lie 48 nearer or
// farther than one left as its Create made it.
TEST(OtherLevels, Tblevel1SweepersStartAtTheirDepths) {
    LevelRoom w("rm_tblevel1", 0);
    EXPECT_EQ(engine::instance_number(ids::obj_voltrinpliv), 30);
    auto z = [&](double x, double y) {
        auto* v = w.placed_as<obj_voltrinpliv>(x, y);
        EXPECT_NE(v, nullptr) << x << "," << y;
        return v ? v->z : 0;
    };
    const double plain = z(3560, 176);
    for (double x : {3560.0, 3576.0, 3592.0, 3608.0}) {
        EXPECT_EQ(z(x, 128) - plain, 48) << x;
        EXPECT_EQ(z(x, 96) - plain, -48) << x;
    }
    EXPECT_EQ(z(3104, 144), plain);
}

// A voltrin rests until a marker steers it: each starts on one and swings to the opposite one
// and back, never drifting off. The controller's culling is undone so that all four move.
TEST(OtherLevels, Tblevel1VoltrinsSwingBetweenTheirMarkers) {
    LevelRoom w("rm_tblevel1", 0);
    struct Span {
        double x0, x1, y0, y1;
    };
    std::map<engine::Instance*, Span> spans;
    for (engine::Instance* v : w.r.resolve(ids::obj_voltrin))
        if (v->object_index == ids::obj_voltrin) spans[v] = {v->x, v->x, v->y, v->y};
    ASSERT_EQ(spans.size(), 4u);
    for (int s = 0; s < 1200; ++s) {
        engine::instance_activate_all();
        w.steps(1);
        for (auto& [v, span] : spans) {
            span.x0 = std::min(span.x0, v->x), span.x1 = std::max(span.x1, v->x);
            span.y0 = std::min(span.y0, v->y), span.y1 = std::max(span.y1, v->y);
        }
    }
    for (const auto& [v, span] : spans) {
        const double across = span.x1 - span.x0, updown = span.y1 - span.y0;
        SCOPED_TRACE("voltrin from " + std::to_string(v->xstart) + "," + std::to_string(v->ystart));
        EXPECT_GE(std::max(across, updown), 96) << "swings as far as its far marker";
        EXPECT_LT(std::max(across, updown), 200) << "turns there";
        EXPECT_EQ(std::min(across, updown), 0) << "along one axis";
    }
}

TEST(OtherLevels, Level2oldRedBlocksStartSolid) {
    LevelRoom w("rm_level2old", 1);
    for (double x : {912.0, 928.0, 944.0}) {
        auto* b = w.placed_as<obj_switchblock>(x, 224);
        ASSERT_NE(b, nullptr) << x;
        EXPECT_EQ(b->image_blend, 255);
        EXPECT_EQ(b->mode, 1);
        // Solid from the first step: something stands on the lid.
        EXPECT_TRUE(engine::position_meeting(x + 8, 223 + 2, ids::obj_solid)) << x;
    }
    engine::Instance* sw = w.placed(ids::obj_switch, 1152, 256);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->image_blend, 255);
}

// The room creation code names the green stars by the ids the rooms give them: touching each
// fills its slot.
TEST(OtherLevels, GreenStarsFillTheirSlots) {
    const struct {
        const char* room;
        double x, y;
        int slot;
    } stars[] = {
        {"rm_tblevel1", 736, 224, 0}, {"rm_tblevel1", 1216, 32, 1}, {"rm_tblevel1", 2688, 224, 2},
        {"rm_level3", 3288, 448, 1},  {"rm_level3", 6288, 352, 2},
    };
    for (const auto& s : stars) {
        SCOPED_TRACE(std::string(s.room) + " " + std::to_string(s.x));
        LevelRoom w(s.room, 0);
        obj_player* p = engine::first<obj_player>();
        ASSERT_NE(p, nullptr);
        p->x = s.x + 8, p->y = s.y - 8;
        w.steps(3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(global().grstar[i] != 0, i == s.slot) << i;
    }
}

// Runs right for 200 steps, jumping every 90.
void run_right(LevelRoom& w) {
    constexpr int kRight = 39, kRun = 17, kJump = 16;
    w.r.input.post_key(kRight, true);
    w.r.input.post_key(kRun, true);
    for (int i = 0; i < 200; ++i) {
        w.r.input.post_key(kJump, i % 90 < 30);
        w.steps(1);
    }
}

class RoomPlay : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(RoomPlay, RunsWithoutErrors) {
    const auto [room, mission] = GetParam();
    LevelRoom w(room, mission);
    EXPECT_EQ(engine::room(), w.room);
    EXPECT_NE(engine::first<obj_player>(), nullptr);
    run_right(w);
    EXPECT_TRUE(w.r.errors.messages().empty()) << w.r.errors.messages().front();
}

INSTANTIATE_TEST_SUITE_P(OtherLevels, RoomPlay,
                         ::testing::Combine(::testing::Values("rm_level_pudding", "rm_tblevel1",
                                                              "rm_level3", "rm_slider",
                                                              "rm_level2old", "rm_tblevel2"),
                                            ::testing::Values(0, 1, 2)));

}  // namespace
}  // namespace game::testing
