// The level rooms as the game loads them: instance ids, green-star slots, what stands inside a
// solid, pipes, player starts and the death below the room, over every content room; each
// check also meets a small room built here that holds its fault. Then the rooms' creation
// code: what each writes and keeps, and when the rest of the room sees it.
#include "rooms/level_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/collision/collision.h"
#include "engine/core/strings.h"
#include "levelobj/obj_pipe.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

using Faults = std::vector<std::string>;

const std::vector<std::string> kLevelRooms = {
    "rm_level1",   "rm_level1_c", "rm_level2", "rm_level2_c",  "rm_level2_e", "rm_level_pudding",
    "rm_tblevel1", "rm_level3",   "rm_slider", "rm_level2old", "rm_tblevel2"};

bool is_level_room(const engine::Runner& r, double index) {
    if (index < 0 || index >= static_cast<double>(r.rooms.size()) || index != std::floor(index)) {
        return false;
    }
    const std::string& name = r.rooms[static_cast<std::size_t>(index)].name;
    return std::find(kLevelRooms.begin(), kLevelRooms.end(), name) != kLevelRooms.end();
}

std::string at(const engine::PlacedInstance& p) {
    return std::to_string(p.id) + " at " + engine::string(p.x) + "," + engine::string(p.y);
}

// ---- checks over room data -------------------------------------------------------------------

Faults duplicate_ids(const std::vector<engine::RoomDef>& rooms) {
    Faults faults;
    std::map<int, std::string> seen;
    for (const engine::RoomDef& room : rooms) {
        for (const engine::PlacedInstance& p : room.instances) {
            auto [it, fresh] = seen.emplace(p.id, room.name);
            if (!fresh) {
                faults.push_back("id " + std::to_string(p.id) + " in " + it->second + " and " +
                                 room.name);
            }
        }
    }
    return faults;
}

// Instances outside the room's width are never met by the player.
constexpr double kEdgeWall = 32;

Faults outside_the_room(const engine::RoomDef& room) {
    Faults faults;
    for (const engine::PlacedInstance& p : room.instances) {
        // Walls that close the room's sides may stand just past its edges.
        if (p.x < -kEdgeWall || p.x >= room.width + kEdgeWall)
            faults.push_back(room.name + ": " + at(p));
    }
    return faults;
}

// Solids a star slot names on purpose: the slot stays empty while in that room.
const std::map<std::string, int, std::less<>> kSolidSlots = {
    {"rm_level2", 100819}, {"rm_level2_c", 101038}, {"rm_level3", 101400}};

const engine::PlacedInstance* placed(const engine::RoomDef& room, double id) {
    for (const engine::PlacedInstance& p : room.instances) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Runs the room's creation code and reads the three slots it leaves. Every green star of
// the room fills a slot; a slot names a green star of this room or one of its solids that
// stands for an empty slot. A room without green stars may write another room's ids: no
// star reads them there.
Faults star_slot_faults(engine::Runner& r, const engine::RoomDef& room) {
    const auto code = r.room_code.find(room.creation_code);
    if (code == r.room_code.end()) return {room.name + ": no creation code"};
    Globals& g = global();
    g.star1 = g.star2 = g.star3 = -1;  // what a room that keeps them leaves
    code->second();
    const double slots[] = {g.star1, g.star2, g.star3};
    Faults faults;
    bool has_stars = false;
    for (const engine::PlacedInstance& p : room.instances) {
        if (p.object != ids::obj_greenstar) continue;
        has_stars = true;
        if (std::find(std::begin(slots), std::end(slots), p.id) == std::end(slots)) {
            faults.push_back(room.name + ": green star " + at(p) + " fills no slot");
        }
    }
    for (int k = 0; k < 3; ++k) {
        const double id = slots[k];
        if (id == -1) continue;
        const std::string slot = room.name + ": star" + std::to_string(k + 1) + " ";
        if (const engine::PlacedInstance* p = placed(room, id)) {
            const auto solid = kSolidSlots.find(room.name);
            const bool empty_slot = r.objects.is_a(p->object, ids::obj_solid) &&
                                    solid != kSolidSlots.end() && solid->second == id;
            if (p->object != ids::obj_greenstar && !empty_slot) {
                faults.push_back(slot + "names " + at(*p) + ", no green star");
            }
        } else if (has_stars) {
            faults.push_back(slot + engine::string(id) + " names no instance of the room");
        }
    }
    return faults;
}

// ---- checks of a room built in a mission -------------------------------------------------------

// The plants hide in their pipes by design. No enemy or item makes a solid of its own (the
// blocks do, and a coin or enemy inside a block is a fault like any other).
bool kept_out_of_solids(const engine::ObjectTable& t, int obj) {
    if (obj == ids::obj_gnashelplant || obj == ids::obj_gnashelplant_reversed) return false;
    return t.is_a(obj, ids::par_enemy) || t.is_a(obj, ids::par_item) ||
           (obj >= ids::obj_trudlet && obj <= ids::obj_nimbrel) || obj == ids::obj_coin ||
           obj == ids::obj_coin_stack || obj == ids::obj_diamond || obj == ids::obj_greenstar ||
           obj == ids::obj_lumenite || obj == ids::obj_silverstar;
}

// Placed enemies and items whose mask meets a solid at their placed position.
Faults inside_solids(engine::Runner& r) {
    const engine::RoomDef& room = r.rooms[static_cast<std::size_t>(r.room.index)];
    Faults faults;
    for (const engine::PlacedInstance& p : room.instances) {
        if (!kept_out_of_solids(r.objects, p.object)) continue;
        engine::Instance* inst = r.find_id(p.id);
        if (inst == nullptr) continue;  // not in this mission
        for (engine::Instance* solid : r.resolve(ids::obj_solid)) {
            bool meets = false;
            r.with_instance(*inst, [&](engine::Instance& i) {
                meets = engine::place_meeting(i.xstart, i.ystart, solid->id);
            });
            if (meets) {
                faults.push_back(room.name + ": object " + std::to_string(p.object) + " " + at(p) +
                                 " inside solid " + std::to_string(solid->id));
            }
        }
    }
    return faults;
}

// Every pipe leads to a level room, and its exit record lies inside that room.
Faults pipe_faults(engine::Runner& r) {
    Faults faults;
    const std::string& name = r.rooms[static_cast<std::size_t>(r.room.index)].name;
    for (engine::Instance* i : r.resolve(ids::obj_pipe)) {
        const auto& pipe = static_cast<const obj_pipe&>(*i);
        const std::string what = name + ": pipe " + std::to_string(pipe.id) + " ";
        if (!is_level_room(r, pipe.myroom)) {
            faults.push_back(what + "leads to room " + engine::string(pipe.myroom));
            continue;
        }
        const engine::RoomDef& to = r.rooms[static_cast<std::size_t>(pipe.myroom)];
        const double x = pipe.mytext[1], y = pipe.mytext[2];
        // 0 keeps the position at which the destination room puts the player.
        if ((x != 0 && (x < 0 || x >= to.width)) || (y != 0 && (y < 0 || y >= to.height))) {
            faults.push_back(what + "exits at " + engine::string(x) + "," + engine::string(y) +
                             " outside " + to.name);
        }
    }
    return faults;
}

Faults start_faults(engine::Runner& r) {
    if (r.count(ids::obj_player) + r.count(ids::obj_portallight) > 0) return {};
    return {r.rooms[static_cast<std::size_t>(r.room.index)].name + ": no player start"};
}

// The game with its content; a fixture room is added before the first build, which starts
// the game (run-time ids go above the ids of the rooms known then).
struct Game : testing::GameRunner {
    int index(const std::string& name) const { return r.find_room(name); }
    void ensure_started() {
        if (!r.running()) r.start(0);
    }
    // Enters the room in a mission: the change takes effect at the start of a step, so the
    // room has run its first step (the mission walls are gone); the controller's culling
    // is undone so that every instance is seen.
    void build(int room, int mission) {
        ensure_started();
        global().selection = mission;
        r.room_goto(room);
        r.step();
        engine::instance_activate_all();
    }
    Faults built_room_faults(int room, int mission) {
        build(room, mission);
        Faults f = inside_solids(r);
        for (Faults more : {pipe_faults(r), start_faults(r)})
            f.insert(f.end(), more.begin(), more.end());
        return f;
    }
    int add(engine::RoomDef room) {
        r.rooms.push_back(std::move(room));
        return static_cast<int>(r.rooms.size()) - 1;
    }
};

// A level-sized fixture room: view on, a floor whose top is at y 208.
struct RoomBuilder {
    engine::RoomDef room;
    int next_id;
    explicit RoomBuilder(const std::string& name, int width = 1200, int height = 240,
                         int first_id = 500000)
        : next_id(first_id) {
        room.name = name;
        room.width = width;
        room.height = height;
        room.views_enabled = true;
        room.views[0].visible = true;
        put(ids::obj_solid, 0, 208, "", width / 16.0, 2);
    }
    RoomBuilder& put(int obj, double x, double y, std::string code = "", double w = 1, double h = 1,
                     int id = 0) {
        engine::PlacedInstance p;
        p.object = obj, p.id = id != 0 ? id : next_id++, p.x = x, p.y = y, p.xscale = w,
        p.yscale = h, p.creation_code = std::move(code);
        room.instances.push_back(p);
        return *this;
    }
};

// The content's level rooms that hold instances; the others wait for their design.
std::vector<std::string> designed_rooms(const engine::Runner& r) {
    std::vector<std::string> out;
    for (const std::string& name : kLevelRooms) {
        const int i = r.find_room(name);
        if (i >= 0 && !r.rooms[static_cast<std::size_t>(i)].instances.empty()) out.push_back(name);
    }
    return out;
}

std::string joined(const Faults& f) {
    std::string s;
    for (const std::string& line : f) s += line + "\n";
    return s;
}

// ---- the content
// ---------------------------------------------------------------------------------

TEST(LevelRoomData, EveryLevelRoomIsLoadedWithItsCreationCode) {
    Game g;
    for (const std::string& name : kLevelRooms) {
        const int i = g.index(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(g.r.rooms[static_cast<std::size_t>(i)].creation_code, name);
        EXPECT_TRUE(g.r.room_code.count(name)) << name;
    }
}

TEST(LevelRoomData, IdsAreUniqueAcrossTheGameAndInstancesLieInTheirRoom) {
    Game g;
    EXPECT_EQ(joined(duplicate_ids(g.r.rooms)), "");
    for (const std::string& name : kLevelRooms) {
        EXPECT_EQ(joined(outside_the_room(g.r.rooms[static_cast<std::size_t>(g.index(name))])), "");
    }
}

TEST(LevelRoomData, StarSlotsNameTheRoomsOwnGreenStars) {
    Game g;
    g.ensure_started();
    for (const std::string& name : designed_rooms(g.r)) {
        EXPECT_EQ(joined(star_slot_faults(g.r, g.r.rooms[static_cast<std::size_t>(g.index(name))])),
                  "");
    }
}

// The instances the star slots name keep their ids, objects, places and sizes.
TEST(LevelRoomData, TheNamedInstancesStandWhereTheSlotsExpectThem) {
    struct Named {
        const char* room;
        int id, object;
        double x, y, xscale, yscale;
    };
    const Named named[] = {
        {"rm_level1", 100237, ids::obj_greenstar, 1264, 176, 1, 1},
        {"rm_level1", 100312, ids::obj_greenstar, 3288, 208, 1, 1},
        {"rm_level1", 100252, ids::obj_greenstar, 6704, 112, 1, 1},
        {"rm_level2", 100845, ids::obj_greenstar, 3888, 16, 1, 1},
        {"rm_level2", 100819, ids::obj_solid, 3936, 32, 1, 9},
        {"rm_level2_c", 101038, ids::obj_solid, 3968, 64, 1, 7},
        {"rm_level2_c", 100959, ids::obj_greenstar, 1248, 16, 1, 1},
        {"rm_level2_c", 101016, ids::obj_greenstar, 3344, 272, 1, 1},
        {"rm_tblevel1", 101368, ids::obj_greenstar, 736, 224, 1, 1},
        {"rm_tblevel1", 101367, ids::obj_greenstar, 1216, 32, 1, 1},
        {"rm_tblevel1", 101347, ids::obj_greenstar, 2688, 224, 1, 1},
        {"rm_level3", 101495, ids::obj_greenstar, 6288, 352, 1, 1},
        {"rm_level3", 101538, ids::obj_greenstar, 3288, 448, 1, 1},
    };
    Game g;
    const std::vector<std::string> rooms = designed_rooms(g.r);
    for (const Named& n : named) {
        if (std::find(rooms.begin(), rooms.end(), n.room) == rooms.end()) continue;
        const engine::PlacedInstance* p =
            placed(g.r.rooms[static_cast<std::size_t>(g.index(n.room))], n.id);
        ASSERT_NE(p, nullptr) << n.room << " " << n.id;
        EXPECT_EQ(p->object, n.object) << n.id;
        EXPECT_EQ(p->x, n.x) << n.id;
        EXPECT_EQ(p->y, n.y) << n.id;
        EXPECT_EQ(p->xscale, n.xscale) << n.id;
        EXPECT_EQ(p->yscale, n.yscale) << n.id;
    }
}

TEST(LevelRoomData, EveryMissionHasAStartNothingInsideSolidsAndPipesThatLeadSomewhere) {
    Game g;
    const std::vector<std::string> rooms = designed_rooms(g.r);
    if (rooms.empty()) GTEST_SKIP() << "no level room holds instances yet";
    for (const std::string& name : rooms) {
        for (int mission = 0; mission < 3; ++mission) {
            EXPECT_EQ(joined(g.built_room_faults(g.index(name), mission)), "")
                << name << " in mission " << mission;
        }
    }
}

// ---- each check meets its fault
// ---------------------------------------------------------------------

TEST(LevelRoomChecks, DuplicateIdsAndInstancesOutsideTheRoomAreFound) {
    RoomBuilder a("rm_a", 400), b("rm_b", 400, 240, 510000);
    a.put(ids::obj_coin, 100, 100, "", 1, 1, 700000);
    b.put(ids::obj_coin, 100, 100, "", 1, 1, 700000).put(ids::obj_coin, 440, 100);
    EXPECT_EQ(duplicate_ids({a.room}), Faults{});
    EXPECT_EQ(duplicate_ids({a.room, b.room}), Faults{"id 700000 in rm_a and rm_b"});
    EXPECT_EQ(outside_the_room(a.room), Faults{});
    EXPECT_EQ(outside_the_room(b.room).size(), 1u) << "x 440 lies past a 400-pixel room";
}

TEST(LevelRoomChecks, StarSlotsThatMissTheirStarsAreFound) {
    struct Case {
        const char* room;  // the name the fixture takes (it picks the allowed solid)
        double s1, s2, s3;
        std::size_t faults;
    };
    // The fixture holds green stars 600001 and 600002, and solids 600003 and 600819.
    const Case cases[] = {
        {"rm_fix", 600001, 600002, 600002, 0},
        {"rm_fix", 600001, -1, -1, 1},             // the second star fills no slot
        {"rm_fix", 600001, 600002, 100237, 1},     // another room's star
        {"rm_fix", 600001, 600002, 600003, 1},     // a solid no table allows
        {"rm_level2", 600001, 600002, 100819, 0},  // rm_level2's empty slot
        {"rm_level2", 600001, 600002, 600003, 1},
    };
    for (const Case& c : cases) {
        Game g;
        g.ensure_started();
        RoomBuilder b(c.room);
        b.put(ids::obj_greenstar, 100, 100, "", 1, 1, 600001)
            .put(ids::obj_greenstar, 200, 100, "", 1, 1, 600002)
            .put(ids::obj_solid, 300, 100, "", 1, 1, 600003)
            .put(ids::obj_solid, 400, 100, "", 1, 1, 100819);
        b.room.creation_code = "fixture_stars";
        g.r.room_code["fixture_stars"] = [c] {
            global().star1 = c.s1, global().star2 = c.s2, global().star3 = c.s3;
        };
        EXPECT_EQ(star_slot_faults(g.r, b.room).size(), c.faults)
            << c.room << " " << c.s1 << " " << c.s2 << " " << c.s3 << "\n"
            << joined(star_slot_faults(g.r, b.room));
    }
    // A room without green stars may write the ids of its level's stars.
    Game g;
    g.ensure_started();
    RoomBuilder plain("rm_plain");
    plain.room.creation_code = "rm_level1_c";
    EXPECT_EQ(star_slot_faults(g.r, plain.room), Faults{});
}

TEST(LevelRoomChecks, EnemiesAndItemsInsideSolidsAreFound) {
    struct Case {
        const char* what;
        int obj;
        double x, y;
        bool inside;
    };
    // The floor's top is at y 208; a question block stands at 320, 128.
    const Case cases[] = {
        {"walker on the floor", ids::obj_trudlet, 100, 192, false},
        {"walker sunk into the floor", ids::obj_trudlet, 100, 200, true},
        {"coin above the floor", ids::obj_coin, 100, 192, false},
        {"coin in the floor", ids::obj_coin, 100, 200, true},
        {"coin in a block", ids::obj_coin, 320, 128, true},
        {"coin on a block", ids::obj_coin, 320, 112, false},
        {"green star in a wall", ids::obj_greenstar, 520, 150, true},
        {"mine in a wall", ids::obj_mine, 520, 150, true},
        {"plant in its pipe", ids::obj_gnashelplant, 100, 200, false},
    };
    for (const Case& c : cases) {
        Game g;
        RoomBuilder b("rm_fix");
        b.put(ids::obj_player, 40, 176)
            .put(ids::obj_qblock, 320, 128)
            .put(ids::obj_solid, 512, 96, "", 2, 7)
            .put(c.obj, c.x, c.y);
        g.build(g.add(b.room), 0);
        EXPECT_EQ(inside_solids(g.r).size(), c.inside ? 1u : 0u) << c.what << "\n"
                                                                 << joined(inside_solids(g.r));
    }
}

TEST(LevelRoomChecks, PipesLeadingNowhereOrExitingOutsideTheirRoomAreFound) {
    struct Case {
        const char* what;
        double room;  // -1: rm_level1_c
        double exit_x, exit_y;
        bool fault;
    };
    const Case cases[] = {
        {"to the cave, staying where the cave puts the player", -1, 0, 0, false},
        {"to the cave, at a point inside it", -1, 800, 100, false},
        {"default room 0 (the logo)", 0, 0, 0, true},
        {"to a room that is no level", 3, 0, 0, true},
        {"past the last room", 99, 0, 0, true},
        {"between rooms", 6.5, 0, 0, true},
        {"exit past the cave's right edge", -1, 852, 100, true},
        {"exit below the cave", -1, 100, 240, true},
        {"exit left of the cave", -1, -16, 100, true},
    };
    for (const Case& c : cases) {
        Game g;
        const double to = c.room < 0 ? g.index("rm_level1_c") : c.room;
        g.r.instance_code["fixture_pipe"] = on<obj_pipe>([&](obj_pipe& p) {
            p.myroom = to;
            p.mytext = {1, c.exit_x, c.exit_y};
        });
        RoomBuilder b("rm_fix");
        b.put(ids::obj_player, 40, 176).put(ids::obj_pipe, 400, 190, "fixture_pipe");
        g.build(g.add(b.room), 0);
        EXPECT_EQ(pipe_faults(g.r).size(), c.fault ? 1u : 0u) << c.what;
    }
}

TEST(LevelRoomChecks, ARoomWithoutPlayerOrSpawnPointHasNoStart) {
    struct Case {
        int obj;
        const char* code;
        bool start;
    };
    const Case cases[] = {{ids::obj_player, "", true},
                          {ids::obj_portallight, "", true},
                          {ids::obj_player, "missions_1", false},  // gone in mission 0
                          {ids::obj_coin, "", false}};
    for (const Case& c : cases) {
        Game g;
        RoomBuilder b("rm_fix");
        b.put(c.obj, 40, 176, c.code);
        g.build(g.add(b.room), 0);
        EXPECT_EQ(start_faults(g.r).empty(), c.start) << c.obj << " " << c.code;
    }
}

// ---- falling out of a room
// -----------------------------------------------------------------------

// A column without a floor must end in death below the room, never in a fall for ever. The
// content room is replaced by an empty one of its size and rules (they go by room index).
TEST(LevelRoomFall, APlayerFallingOutOfTheBottomDies) {
    struct Case {
        const char* room;
        double x;
    };
    const Case cases[] = {{"rm_level1", 200},    {"rm_level2", 3000},   {"rm_level2_c", 1000},
                          {"rm_level2_c", 2912}, {"rm_level2_c", 3000}, {"rm_level2_c", 3600},
                          {"rm_level2_e", 800},  {"rm_level2old", 300}};
    for (const Case& c : cases) {
        Game g;
        const int i = g.index(c.room);
        engine::RoomDef& room = g.r.rooms[static_cast<std::size_t>(i)];
        RoomBuilder b(c.room, room.width, room.height);
        b.room.instances.clear();  // no floor at all
        b.room.creation_code = room.creation_code;
        b.put(ids::obj_player, c.x, 100);
        room = b.room;
        g.build(i, 0);
        int steps = 1;
        while (g.r.count(ids::obj_player) > 0 && steps < 600) {
            g.r.step();
            ++steps;
        }
        EXPECT_EQ(g.r.count(ids::obj_player), 0) << c.room << " x " << c.x;
        EXPECT_TRUE(engine::instance_exists(ids::obj_playerdead)) << c.room << " x " << c.x;
    }
}

// ---- the rooms' creation code
// ---------------------------------------------------------------------

constexpr double kKeeps = -7;  // a value no room writes

struct Written {
    const char* room;
    int width, height;  // 0: sized by its design
    double music, start, check, star1, star2, star3;
};

const Written kWritten[] = {
    {"rm_level1", 8128, 240, snd_music_land, rm_level1, rm_level1, 100237, 100312, 100252},
    {"rm_level1_c", 852, 240, snd_music_cave, kKeeps, kKeeps, 100237, 100312, 100252},
    {"rm_level2", 4000, 240, snd_music_landvornel, rm_level2, rm_level2_c, 100845, 100819, 100819},
    {"rm_level2_c", 4000, 320, snd_music_cavevornel, kKeeps, kKeeps, 101038, 100959, 101016},
    {"rm_level2_e", 1600, 480, snd_music_landvornel, kKeeps, kKeeps, 100237, 100312, 100252},
    {"rm_level_pudding", 4000, 240, snd_music_cave, kKeeps, kKeeps, 100237, 100312, 100252},
    {"rm_tblevel1", 3792, 240, snd_music_land, kKeeps, kKeeps, 101368, 101367, 101347},
    // Its two green stars count, after a solid of its own in the first slot.
    {"rm_level3", 0, 480, snd_music_land, kKeeps, kKeeps, 101400, 101538, 101495},
    {"rm_slider", 2560, 480, kKeeps, kKeeps, kKeeps, kKeeps, kKeeps, kKeeps},
    {"rm_level2old", 2400, 672, kKeeps, kKeeps, kKeeps, kKeeps, kKeeps, kKeeps},
    {"rm_tblevel2", 10000, 240, snd_music_land, kKeeps, kKeeps, 101368, 101367, 101347},
};

TEST(LevelRoomCode, EachRoomWritesItsGlobalsAndKeepsTheRest) {
    Game g;
    g.ensure_started();
    for (const Written& w : kWritten) {
        Globals& gl = global();
        gl.levelmusic = gl.levelroom = gl.checkroom = kKeeps;
        gl.star1 = gl.star2 = gl.star3 = kKeeps;
        g.r.room_code.at(w.room)();
        EXPECT_EQ(gl.levelmusic, w.music) << w.room;
        EXPECT_EQ(gl.levelroom, w.start) << w.room;
        EXPECT_EQ(gl.checkroom, w.check) << w.room;
        EXPECT_EQ(gl.star1, w.star1) << w.room;
        EXPECT_EQ(gl.star2, w.star2) << w.room;
        EXPECT_EQ(gl.star3, w.star3) << w.room;
        const engine::RoomDef& room = g.r.rooms[static_cast<std::size_t>(g.index(w.room))];
        if (w.width != 0) {
            EXPECT_EQ(room.width, w.width) << w.room;
        }
        EXPECT_EQ(room.height, w.height) << w.room;
    }
}

// Entered in play: the cave after level 1 and the two unreached rooms after level 2 keep
// the start and checkpoint rooms the level's first room wrote.
TEST(LevelRoomCode, RoomsEnteredAfterALevelKeepWhatItWrote) {
    struct Case {
        const char* first;
        const char* then;
        double music, start, check;
    };
    const Case cases[] = {
        {"rm_level1", "rm_level1_c", snd_music_cave, rm_level1, rm_level1},
        {"rm_level2", "rm_level2_c", snd_music_cavevornel, rm_level2, rm_level2_c},
        {"rm_level2", "rm_level2_e", snd_music_landvornel, rm_level2, rm_level2_c},
        {"rm_level2", "rm_slider", snd_music_landvornel, rm_level2, rm_level2_c},
        {"rm_level1", "rm_level2old", snd_music_land, rm_level1, rm_level1},
    };
    for (const Case& c : cases) {
        Game g;
        g.build(g.index(c.first), 0);
        const Globals before = global();
        g.build(g.index(c.then), 0);
        const Globals& now = global();
        EXPECT_EQ(now.levelmusic, c.music) << c.then;
        EXPECT_EQ(now.levelroom, c.start) << c.then;
        EXPECT_EQ(now.checkroom, c.check) << c.then;
        const std::string then = c.then;
        if (then == "rm_slider" || then == "rm_level2old") {
            EXPECT_EQ(now.star1, before.star1) << c.then;
            EXPECT_EQ(now.star2, before.star2) << c.then;
            EXPECT_EQ(now.star3, before.star3) << c.then;
        }
    }
}

// Create events and instance code run before the room's code; Room Start and what it
// creates (the level controller, which plays the music) come after it.
TEST(LevelRoomCode, InstancesSeeThePreviousMusicAndTheControllerTheNewOne) {
    Game g;
    double seen_by_instance = -1;
    g.r.instance_code["fixture_probe"] = [&](engine::Instance&) {
        seen_by_instance = global().levelmusic;
    };
    const int i = g.index("rm_level2");
    RoomBuilder b("rm_level2", 4000, 240);
    b.room.creation_code = "rm_level2";
    b.put(ids::obj_player, 100, 176).put(ids::obj_coin, 200, 100, "fixture_probe");
    g.r.rooms[static_cast<std::size_t>(i)] = b.room;
    g.ensure_started();
    global().levelmusic = snd_music_cave;
    g.build(i, 0);
    g.steps(2);
    EXPECT_EQ(seen_by_instance, snd_music_cave);
    EXPECT_EQ(global().levelmusic, snd_music_landvornel);
    int land = 0, cave = 0;
    for (const auto& call : g.r.audio.recorded()) {
        if (call.name != "play") continue;
        land += call.sound == snd_music_landvornel;
        cave += call.sound == snd_music_cave;
    }
    EXPECT_GE(land, 1);
    EXPECT_EQ(cave, 0);
}

// ---- what each room is said to hold ----------------------------------------------------------

// How many instances of one object each level room places (the room data, before any mission
// removes some); a room not named places none.
constexpr int kSome = -1;  // at least one

struct Holds {
    int object;
    std::map<std::string, int> rooms;
};

const Holds kHolds[] = {
    {ids::obj_pockrel, {{"rm_level2", 6}, {"rm_level2_c", 2}, {"rm_level2_e", 2}}},
    {ids::obj_dravon, {{"rm_level2", 9}, {"rm_level2_c", 6}, {"rm_level2_e", 3}}},
    {ids::obj_cactorn, {{"rm_level2_c", 9}, {"rm_level2_e", 13}}},
    {ids::obj_mine,
     {{"rm_level2_e", 8}, {"rm_level_pudding", 31}, {"rm_tblevel1", 36}, {"rm_level2old", 5}}},
    {ids::obj_voltrin, {{"rm_tblevel1", 4}}},
    {ids::obj_voltrinpliv, {{"rm_tblevel1", 30}}},
    {ids::obj_kravshot, {{"rm_level2", 1}}},
    {ids::obj_gnashelplant,
     {{"rm_level1", kSome},
      {"rm_level1_c", kSome},
      {"rm_level2", kSome},
      {"rm_level2_c", kSome},
      {"rm_level2_e", kSome},
      {"rm_level3", kSome}}},
    {ids::obj_gnashelplant_reversed, {{"rm_level2_c", kSome}}},
    {ids::obj_pipe,
     {{"rm_level1", 1},
      {"rm_level1_c", 1},
      {"rm_level2", 1},
      {"rm_level2_c", 1},
      {"rm_level3", 1}}},
    {ids::obj_platform_solidtop,
     {{"rm_level1", 3}, {"rm_level2_e", 2}, {"rm_level2old", 4}, {"rm_level3", 3}}},
    {ids::obj_platform_solidtop_fall,
     {{"rm_level1", 7}, {"rm_level2_e", 1}, {"rm_level3", 1}, {"rm_tblevel1", 24}}},
    {ids::obj_portallight,
     {{"rm_level1", 1},
      {"rm_level2", 1},
      {"rm_level3", 1},
      {"rm_tblevel1", 1},
      {"rm_tblevel2", 1}}},
    {ids::obj_checkpoint,
     {{"rm_level1", 1}, {"rm_level2_c", 1}, {"rm_level3", 1}, {"rm_tblevel1", 1}}},
    {ids::obj_evalator, {{"rm_level1", 1}, {"rm_level3", 1}}},
    {ids::obj_poleflag, {{"rm_level1", 1}, {"rm_level3", 1}}},
    {ids::obj_climb2, {{"rm_level1", 1}, {"rm_level3", 1}}},
    {ids::obj_climb, {{"rm_level2old", kSome}}},
    {ids::obj_nimbrel, {{"rm_level1", 1}}},
    {ids::obj_diamond, {{"rm_level2old", kSome}}},
    {ids::obj_twinplum, {{"rm_tblevel2", kSome}}},
    {ids::obj_bird,
     {{"rm_level1", 13},
      {"rm_level2", 4},
      {"rm_level2_e", 3},
      {"rm_level3", 12},
      {"rm_tblevel1", 1}}},
    {ids::obj_flowerdecor,
     {{"rm_level1", 12},
      {"rm_level2", 4},
      {"rm_level2_e", 3},
      {"rm_level3", 6},
      {"rm_tblevel1", 2}}},
    {ids::obj_godray, {{"rm_level1_c", 7}, {"rm_level2_c", 11}}},
    {ids::obj_waterticker, {{"rm_level1_c", 1}, {"rm_level2_c", 1}}},
    {ids::obj_brickblock,
     {{"rm_level1", 36},
      {"rm_level1_c", 68},
      {"rm_level_pudding", 39},
      {"rm_tblevel1", 16},
      {"rm_level3", 15},
      {"rm_tblevel2", 4},
      {"rm_level2old", 1}}},
    {ids::obj_flipblock, {{"rm_level2", 18}, {"rm_level2_c", 22}}},
    {ids::obj_spike, {{"rm_level2old", 9}}},
    {ids::obj_spike_hidden, {{"rm_level2old", 7}}},
    {ids::obj_speedpad, {{"rm_tblevel1", 7}}},
    {ids::obj_pudding, {{"rm_level_pudding", 20}}},
    {ids::obj_switch, {{"rm_level2old", 1}}},
    {ids::obj_switchblock, {{"rm_level2old", 3}}},
    // Complete objects that no room places.
    {ids::obj_mitterling, {}},
    {ids::obj_trudlet_spike, {}},
    {ids::obj_landgnashel, {}},
    {ids::obj_wispen, {}},
    {ids::obj_holdable, {}},
    {ids::obj_key, {}},
    {ids::obj_silverstar, {}},
    {ids::obj_platform_solid, {}},
    {ids::obj_platform_solid_fall, {}},
    {ids::obj_platform_fs, {}},
    {ids::obj_movingpipe, {}},
    {ids::obj_platformblock, {}},
    {ids::obj_waterbg, {}},
    {ids::obj_waterfall, {}},
    {ids::obj_murbo, {}},
    {ids::obj_introbrolt, {}},
};

int placed_count(const engine::RoomDef& room, int object) {
    return static_cast<int>(
        std::count_if(room.instances.begin(), room.instances.end(),
                      [&](const engine::PlacedInstance& p) { return p.object == object; }));
}

TEST(LevelRoomFacts, EachRoomPlacesAsManyOfEachObjectAsItIsSaidToHold) {
    Game g;
    Faults faults;
    for (const Holds& h : kHolds) {
        for (const std::string& name : kLevelRooms) {
            const auto it = h.rooms.find(name);
            const int want = it == h.rooms.end() ? 0 : it->second;
            const int have =
                placed_count(g.r.rooms[static_cast<std::size_t>(g.index(name))], h.object);
            const bool off = want == kSome ? have == 0 : have != want;
            const std::string what = name + ": object " + std::to_string(h.object) + " placed " +
                                     std::to_string(have) + " times, wants " +
                                     (want == kSome ? std::string("some") : std::to_string(want));
            if (off) faults.push_back(what);
        }
    }
    EXPECT_EQ(joined(faults), "");
}

// The signs are counted over all level rooms together.
TEST(LevelRoomFacts, FourteenSignsStandInTheLevelRooms) {
    Game g;
    int signs = 0;
    for (const std::string& name : kLevelRooms)
        signs +=
            placed_count(g.r.rooms[static_cast<std::size_t>(g.index(name))], ids::obj_talksign);
    EXPECT_EQ(signs, 14);
}

// Cactorns stand in columns, one segment 16 pixels above the next; each room's columns, left
// to right, have the heights it is said to have.
TEST(LevelRoomFacts, CactornColumnsHaveTheirHeights) {
    const std::map<std::string, std::vector<int>> stacks = {{"rm_level2_c", {4, 5}},
                                                            {"rm_level2_e", {4, 5, 4}}};
    Game g;
    for (const auto& [name, heights] : stacks) {
        std::map<double, std::vector<double>> columns;  // x -> the segments' y
        for (const engine::PlacedInstance& p :
             g.r.rooms[static_cast<std::size_t>(g.index(name))].instances)
            if (p.object == ids::obj_cactorn) columns[p.x].push_back(p.y);
        std::vector<int> have;
        for (auto& [x, ys] : columns) {
            std::sort(ys.begin(), ys.end());
            for (std::size_t k = 1; k < ys.size(); ++k)
                EXPECT_EQ(ys[k] - ys[k - 1], 16) << name << " column at " << x;
            have.push_back(static_cast<int>(ys.size()));
        }
        EXPECT_EQ(have, heights) << name;
    }
}

// How many instances the reachable rooms place and how many of them carry creation code: the
// ones whose set-up the rooms name (the first level's 71, the cave's stone, rock, sign, pipe
// and rays, ...), and none in the end room of the second level.
TEST(LevelRoomFacts, OnlyTheNamedInstancesCarryCreationCode) {
    constexpr int kAny = -1;
    const struct {
        const char* room;
        int placed, with_code;
    } rooms[] = {{"rm_level1", 401, 71},
                 {"rm_level1_c", kAny, 11},
                 {"rm_level2", kAny, 3},
                 {"rm_level2_c", kAny, 14},
                 {"rm_level2_e", kAny, 0}};
    Game g;
    for (const auto& c : rooms) {
        const engine::RoomDef& room = g.r.rooms[static_cast<std::size_t>(g.index(c.room))];
        const auto with_code =
            std::count_if(room.instances.begin(), room.instances.end(),
                          [](const engine::PlacedInstance& p) { return !p.creation_code.empty(); });
        EXPECT_EQ(with_code, c.with_code) << c.room;
        if (c.placed != kAny) {
            EXPECT_EQ(static_cast<int>(room.instances.size()), c.placed) << c.room;
        }
    }
}

// A tower trudlet stands 16 pixels above another one, down to a plain or shelled trudlet at
// the foot: one to three tower trudlets on each base.
TEST(LevelRoomFacts, TowerTrudletsStandOnAPlainOrShelledTrudlet) {
    Game g;
    int towers = 0;
    for (const std::string& name : kLevelRooms) {
        const engine::RoomDef& room = g.r.rooms[static_cast<std::size_t>(g.index(name))];
        auto below = [&](const engine::PlacedInstance& p) -> const engine::PlacedInstance* {
            for (const engine::PlacedInstance& q : room.instances)
                if (q.x == p.x && q.y == p.y + 16 &&
                    (q.object == ids::obj_trudlet || q.object == ids::obj_trudlet_shell ||
                     q.object == ids::obj_trudlet_tower))
                    return &q;
            return nullptr;
        };
        for (const engine::PlacedInstance& p : room.instances) {
            if (p.object != ids::obj_trudlet_tower) continue;
            ++towers;
            int height = 1;
            const engine::PlacedInstance* q = below(p);
            while (q != nullptr && q->object == ids::obj_trudlet_tower && height <= 3) {
                ++height;
                q = below(*q);
            }
            EXPECT_TRUE(q != nullptr && height <= 3) << name << ": tower trudlet " << at(p);
        }
    }
    EXPECT_GT(towers, 0);
}

// Instances whose place is given: the spawn point near each start room's left edge, the water
// surfaces, the goal poles, the elevator shafts and the rival.
TEST(LevelRoomFacts, PlacedWhereTheyAreSaidToStand) {
    struct At {
        const char* room;
        int object;
        double x, y;  // y < -1000: any
    };
    constexpr double kAnyY = -1e9;
    const At at_list[] = {
        {"rm_level1", ids::obj_portallight, 24, kAnyY},
        {"rm_level2", ids::obj_portallight, 24, kAnyY},
        {"rm_level3", ids::obj_portallight, 24, kAnyY},
        {"rm_tblevel1", ids::obj_portallight, 24, kAnyY},
        {"rm_tblevel2", ids::obj_portallight, 24, kAnyY},
        {"rm_level1_c", ids::obj_waterticker, 0, 224},
        {"rm_level2_c", ids::obj_waterticker, 0, 252},
        {"rm_level1", ids::obj_climb2, 7920, 64},
        {"rm_level3", ids::obj_climb2, 7456, 304},
        {"rm_level1", ids::obj_poleflag, 7896, 64},
        {"rm_level3", ids::obj_poleflag, 7432, 304},
        {"rm_level1", ids::obj_evalator, 3808, 0},
        {"rm_level3", ids::obj_evalator, 3808, 240},
        {"rm_level1", ids::obj_nimbrel, 560, 48},
        // The swinging platform on its marker, and the opposite marker where it turns.
        {"rm_level1", ids::obj_platform_solidtop, 2304, 176},
        {"rm_level1", ids::obj_right, 2304, 184},
        {"rm_level1", ids::obj_left, 2416, 184},
    };
    Game g;
    for (const At& a : at_list) {
        const engine::RoomDef& room = g.r.rooms[static_cast<std::size_t>(g.index(a.room))];
        const bool found = std::any_of(
            room.instances.begin(), room.instances.end(), [&](const engine::PlacedInstance& p) {
                return p.object == a.object && p.x == a.x && (a.y == kAnyY || p.y == a.y);
            });
        EXPECT_TRUE(found) << a.room << " object " << a.object << " at " << a.x << "," << a.y;
    }
    // Light rays hang from the top edge.
    for (const char* name : {"rm_level1_c", "rm_level2_c"}) {
        for (const engine::PlacedInstance& p :
             g.r.rooms[static_cast<std::size_t>(g.index(name))].instances) {
            if (p.object == ids::obj_godray) {
                EXPECT_EQ(p.y, 0) << name << " " << at(p);
            }
        }
    }
}

}  // namespace
}  // namespace game
