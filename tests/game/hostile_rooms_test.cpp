// Damaged room files: each is refused with a message naming the file and the problem, or
// loads and plays without fault (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/object_ids.h"
#include "engine/api/instances.h"
#include "engine/content/content_loader.h"
#include "tests/game/game_fixture.h"
#include "tests/game/terrain_room_json.h"
#include "tests/temp_dir.h"

namespace game {
namespace {

using nlohmann::json;
using testing::placed_kind;
using testing::terrain_room_json;

// Overwrites the value of the first property called `name`, else appends a new one tagged "int"
// whatever the value's kind. On an object with no "properties" yet, such as a fresh placed
// instance, operator[] makes a null that the loop skips and push_back turns into an array.
void set_property(json& owner, const char* name, json value) {
    for (json& p : owner["properties"]) {
        if (p["name"] == name) {
            p["value"] = std::move(value);
            return;
        }
    }
    owner["properties"].push_back({{"name", name}, {"type", "int"}, {"value", std::move(value)}});
}

// Changes one field of the first view (views are a JSON text in a string property).
std::function<void(json&)> view(const char* key, json value) {
    // `key` is captured as a pointer, so it must outlive the lambda; string literals do. Every
    // property named "views" is parsed from its text, has its first view's field set, and is
    // dumped back as text; a map without one is left unchanged.
    return [key, value](json& m) {
        for (json& p : m["properties"]) {
            if (p["name"] != "views") continue;
            json views = json::parse(p["value"].get<std::string>());
            views[0][key] = value;
            p["value"] = views.dump();
        }
    };
}

// The helpers take layer 0 as the tile layer and layer 1 as the object layer, as terrain_room_json
// lays them out.
json& tile_layer(json& m) { return m["layers"][0]; }
// Matches on the kind placed_kind reports for the object, not on its name. The throw ends the test
// with a failure, since gtest reports an uncaught exception in a test body.
json& first_object(json& m, const char* type) {
    for (json& o : m["layers"][1]["objects"]) {
        if (placed_kind(m, o) == type) return o;
    }
    throw std::runtime_error(std::string("no ") + type);
}

// A placed instance's property (the floor, a solid the player stands on).
std::function<void(json&)> floor_property(const char* name, json value) {
    return [name, value](json& m) {
        // The object at index 1 of the object layer is the one taken as the floor.
        json& floor = m["layers"][1]["objects"][1];
        set_property(floor, name, value);
    };
}

// Writes a map with a bare number in place of a string, as JSON text cannot hold 1e400.
std::function<void(json&)> raw_number(const char* key) {
    // The marker is a string here; load_error swaps the quoted marker for the bare text 1e400
    // after dumping, so the file holds a number no double can hold.
    return [key](json& m) { first_object(m, "obj_player")[key] = "@NUMBER@"; };
}

// The tile layer resized; its cells all tile 1 when `filled`, else as they were.
std::function<void(json&)> layer_of(long long w, long long h, bool filled) {
    // Unfilled layers keep their old data, so only the declared size changes; the 1e9 cases need
    // this, since w * h cells could not be allocated. Filled, 1024 x 1025 gives 1049600 cells,
    // 1024 past the 1048576 cap.
    return [w, h, filled](json& m) {
        json& layer = tile_layer(m);
        layer["width"] = w;
        layer["height"] = h;
        // w * h is computed in long long before the cast, so a large size does not wrap in int.
        if (filled) layer["data"] = std::vector<int>(static_cast<std::size_t>(w * h), 1);
    };
}

// `n` instances of `type` added in rows above the floor, each its own column.
void add_in_rows(json& objects, const char* type, int n) {
    // `k` continues from the current object count, so ids from repeated calls do not collide, and
    // both the top-level id and the "id" property take the same value.
    const int first = static_cast<int>(objects.size());
    for (int k = first; k < first + n; ++k) {
        json o = {
            {"id", 500000 + k}, {"type", type}, {"x", 16 + k % 1800}, {"y", 64 + k / 1800 * 16}};
        set_property(o, "id", 500000 + k);
        objects.push_back(std::move(o));
    }
}

// Coins added so that the room holds `total` placed instances.
std::function<void(json&)> coins(int total) {
    return [total](json& m) {
        json& objects = m["layers"][1]["objects"];
        // Only the difference is added, so `total` counts the room's own instances; a total below
        // the current count makes n zero or negative and nothing is added.
        add_in_rows(objects, "obj_coin", total - static_cast<int>(objects.size()));
    };
}

std::function<void(json&)> added(const char* type, int n) {
    return [type, n](json& m) { add_in_rows(m["layers"][1]["objects"], type, n); };
}

std::filesystem::path room_file() { return test_support::test_temp_path("hostile_room", ".tmj"); }

// Loads map `m` through `file` into the runner's rooms; the loader's refusal, or "".
std::string load_error(engine::Runner& r, const json& m, const std::filesystem::path& file) {
    // The dump happens before the swap so the marker is replaced in text; only its first
    // occurrence is, and the 10 characters are the marker with its quotes.
    std::string text = m.dump();
    if (auto at = text.find("\"@NUMBER@\""); at != std::string::npos) text.replace(at, 10, "1e400");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_room opens it.
    std::ofstream(file, std::ios::binary) << text;
    try {
        // A room that loads is appended, so it is always the last index in r.rooms; errors other
        // than ContentError are not caught and fail the test.
        r.rooms.push_back(
            engine::load_room(file, "rm_hostile", r.assets, engine::lookup_in(r.objects)));
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "";
}

struct Case {
    const char* what;
    std::function<void(json&)> damage;
    // A substring of the loader's message, not the whole message.
    const char* problem;  // nullptr: the room loads and plays
};

// Lets gtest print a failing parameter by its name rather than as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class HostileRoom : public ::testing::TestWithParam<Case> {};

TEST_P(HostileRoom, RefusedWithItsMessageOrPlaysCleanly) {
    const Case& c = GetParam();
    json m = terrain_room_json();
    // The damage runs on a fresh copy of the test room for each case, so cases do not affect each
    // other.
    c.damage(m);
    testing::GameRunner g;
    engine::Runner& r = g.r;
    const auto file = room_file();
    const std::string error = load_error(r, m, file);
    if (c.problem != nullptr) {
        // Every refusal must name the damaged file as well as carry the expected problem.
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        return;
    }
    ASSERT_EQ(error, "");
    // A loaded room must also survive play: it becomes the current room, the player walks right
    // for 40 steps, and the room and exactly one player must still be there.
    r.start(0);
    r.room_goto(static_cast<int>(r.rooms.size()) - 1);
    // Key 39 is the right arrow, the same code the frontend tests call kRight.
    r.input.post_key(39, true);
    g.steps(40);
    EXPECT_EQ(r.room.index, static_cast<int>(r.rooms.size()) - 1);
    EXPECT_EQ(engine::instance_number(ids::obj_player), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, HostileRoom,
    ::testing::Values(
        Case{"room_1e9_square",
             [](json& m) {
                 // 1e9 fails the per-side bound of 1000000 before any area check.
                 set_property(m, "width", 1000000000);
                 set_property(m, "height", 1000000000);
             },
             "room width 1000000000 must be from 1 to 1000000 pixels"},
        Case{"room_area",
             [](json& m) {
                 // Each side is within bounds, but 1e6 x 1e6 is 1e12 square pixels, a hundred
                 // times the 1e10 area limit.
                 set_property(m, "width", 1000000);
                 set_property(m, "height", 1000000);
             },
             "larger than 10000000000 square pixels"},
        Case{"map_tiles_times_tile_size",
             [](json& m) {
                 // Without the width property the width comes from the tile count; 2000000000
                 // tiles become the 32000000000 pixels the message names.
                 m["properties"].erase(0);  // no width property: tiles x tile width
                 m["width"] = 2000000000;
             },
             "room width 32000000000 must be"},
        Case{"no_view_and_wide",
             [](json& m) {
                 set_property(m, "views_enabled", false);
                 set_property(m, "width", 5000);
             },
             "a room without a visible view is drawn whole"},
        Case{"view_100000_square", view("wview", 100000), "'wview' must be from 1 to 4096"},
        Case{"view_zero_high", view("hview", 0), "'hview' must be from 1 to 4096"},
        Case{"port_1e9", view("wport", 1e9), "'wport' must be from 1 to 16384"},
        Case{"port_far_away", view("xport", -1e9), "'xport' must be from -16384 to 16384"},
        Case{"tile_layer_1e9_square", layer_of(1000000000, 1000000000, false),
             "'width' must be from 0 to 1048576"},
        Case{"tile_layer_product_over_cap", layer_of(60000, 60000, false),
             "60000 x 60000 cells; the tile layers of a room hold at most 1048576 cells"},
        Case{"tile_layer_8192_square", layer_of(8192, 8192, false),
             "8192 x 8192 cells; the tile layers of a room hold at most 1048576 cells"},
        Case{"tile_layer_one_row_over_cap", layer_of(1024, 1025, true),
             "tile data of more than 1048576 cells; the tile layers of a room hold at most"},
        Case{"placed_instances_over_cap", coins(5001),
             "5001 placed instances; a room holds at most 5000"},
        Case{"placed_instances_over_budget", coins(4997),
             "the placed instances fill 100.1% of the room's budget: 4957 obj_coin (99.1% of "
             "5000), 18 obj_solid (0.4% of 5000), 1 obj_player (0.1% of its 1000)"},
        Case{"screens_each_within_their_caps",
             [](json& m) {
                 // Each kind stays under its own cap, 13 of 24 and 46 of 100, yet their shares of
                 // the budget add up past the whole.
                 add_in_rows(m["layers"][1]["objects"], "obj_loading", 13);
                 add_in_rows(m["layers"][1]["objects"], "obj_rain", 46);
             },
             "the placed instances fill 101.1% of the room's budget: 13 obj_loading (54.2% of "
             "its 24), 46 obj_rain (46% of its 100), 18 obj_solid (0.4% of 5000)"},
        Case{"ice_blocks_over_their_cap", added("obj_iceblock", 401),
             "401 placed obj_iceblock; obj_iceblock has collision events with its own kind, so a "
             "room holds at most 400 of it"},
        Case{"loading_screens_over_their_cap", added("obj_loading", 25),
             "25 placed obj_loading; obj_loading draws a backdrop over the whole room and redraws "
             "every smoke puff, so a room holds at most 24 of it"},
        Case{"title_screens_over_their_cap", added("obj_title", 33),
             "33 placed obj_title; obj_title draws the title scene over the whole screen, so a "
             "room holds at most 32 of it"},
        Case{"options_menus_over_their_cap", added("obj_options", 9),
             "9 placed obj_options; obj_options draws a menu over the whole screen, so a room "
             "holds at most 8 of it"},
        Case{"sound_tests_over_their_cap", added("obj_soundtest", 13),
             "13 placed obj_soundtest; obj_soundtest draws a menu over the whole screen, so a "
             "room holds at most 12 of it"},
        Case{"pause_menus_over_their_cap", added("obj_pause", 17),
             "17 placed obj_pause; obj_pause takes a picture of the whole level as it opens, so "
             "a room holds at most 16 of it"},
        Case{"cactorns_over_their_cap", added("obj_cactorn", 1501),
             "1501 placed obj_cactorn; obj_cactorn looks for its own kind above and below it, so a "
             "room holds at most 1500 of it"},
        Case{"trudlet_towers_over_their_cap", added("obj_trudlet_tower", 1501),
             "1501 placed obj_trudlet_tower; obj_trudlet_tower looks for a trudlet to stand on, so "
             "a room holds at most 1500 of it"},
        Case{"cameras_over_their_cap", added("obj_camera", 1001),
             "1001 placed obj_camera; obj_camera draws the whole heads-up display, so a room holds "
             "at most 1000 of it"},
        Case{"water_surfaces_over_their_cap", added("obj_waterticker", 17),
             "17 placed obj_waterticker; obj_waterticker is a water surface across the whole room, "
             "so a room holds at most 16 of it"},
        Case{"rain_over_their_cap", added("obj_rain", 101),
             "101 placed obj_rain; obj_rain fills the whole view with rain, so a room holds at "
             "most 100 of it"},
        Case{"thunder_over_their_cap", added("obj_thunder", 101),
             "101 placed obj_thunder; obj_thunder draws a whole lightning bolt, so a room holds at "
             "most 100 of it"},
        // The room has a player of its own already.
        Case{"players_over_their_cap", added("obj_player", 1000),
             "1001 placed obj_player; obj_player brings its own camera and heads-up display, so "
             "a room holds at most 1000 of it"},
        Case{"portal_lights_over_their_cap", added("obj_portallight", 26),
             "26 placed obj_portallight; obj_portallight draws a large turning portal and makes "
             "a player of its own, so a room holds at most 25 of it"},
        Case{"held_ice_blocks_over_their_cap", added("obj_iceblockhold", 401),
             "401 placed obj_iceblockhold; obj_iceblockhold turns into a free ice block, which "
             "has collision events with its own kind, so a room holds at most 400 of it"},
        Case{"held_shells_over_their_cap", added("obj_shellhold", 401),
             "401 placed obj_shellhold; obj_shellhold turns into a shell, which has collision "
             "events with its own kind, so a room holds at most 400 of it"},
        // Written as Tiled writes them, 100,000 coins are a file past the size limit already.
        Case{"placed_instances_100000", coins(100000), "larger than 8388608 bytes"},
        Case{"file_over_8_mib",
             [](json& m) { set_property(m, "note", std::string(8u << 20, 'x')); },
             "larger than 8388608 bytes"},
        Case{"tile_number_negative", [](json& m) { tile_layer(m)["data"][0] = -1; },
             "tile data must be numbers from 0 to 4294967295"},
        Case{"tile_width_zero", [](json& m) { m["tilewidth"] = 0; },
             "'tilewidth' must be from 1 to 4096"},
        Case{"instance_scale_1e9", floor_property("xscale", 1e9),
             "'xscale' must be from -100000 to 100000"},
        Case{"instance_scale_minus_1e9", floor_property("yscale", -1e9),
             "'yscale' must be from -100000 to 100000"},
        Case{"instance_far_away", [](json& m) { first_object(m, "obj_player")["x"] = 1e12; },
             "'x' must be from -10000000 to 10000000"},
        Case{"instance_id_past_int", floor_property("id", 10000000000LL), "'id' is out of range"},
        Case{"number_1e400", raw_number("x"), "number overflow"},
        // At the limits: loads and plays.
        Case{"instance_scale_at_limit", floor_property("xscale", 100000), nullptr},
        Case{"instance_scale_negative_limit", floor_property("yscale", -100000), nullptr},
        Case{"room_at_area_limit",
             [](json& m) {
                 // 1000000 x 10000 is exactly 1e10, the area limit itself, so the bound is
                 // inclusive.
                 set_property(m, "width", 1000000);
                 set_property(m, "height", 10000);
             },
             nullptr},
        // The room's own player takes 1/1000 of its budget, as much as five coins.
        Case{"placed_instances_at_budget", coins(4996), nullptr},
        // The room's own 40 instances leave room for 396 of the 400 ice blocks.
        Case{"ice_blocks_at_the_budget", added("obj_iceblock", 396), nullptr},
        Case{"tile_layer_at_cap", layer_of(1024, 1024, true), nullptr},
        Case{"tile_layer_1000_by_200", layer_of(1000, 200, true), nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Every kind with a limit of its own: a room holding that many and nothing else loads, one more
// is refused with the limit and its reason.
TEST(HostileRoom, EveryKindsOwnLimitTakesItsNumberAndRefusesOneMore) {
    // Walks every existing object kind the lookup gives a limit of its own, and tests the limit
    // and one past it for each.
    testing::GameRunner g;
    engine::Runner& r = g.r;
    const engine::ObjectLookup lookup = engine::lookup_in(r.objects);
    int limited = 0;
    for (int k = 0; k < r.objects.count(); ++k) {
        if (!r.objects.exists(k)) continue;
        const engine::ObjectLookup::Limit lim = lookup.limit_of(k);
        if (lim.most <= 0) continue;
        ++limited;
        const std::string& name = r.objects.get(k).name;
        for (const int over : {0, 1}) {
            json m = terrain_room_json();
            json& objects = m["layers"][1]["objects"];
            // Emptying the layer removes the room's own player and solids, so the limited kind is
            // the only thing placed and alone decides the outcome.
            objects = json::array();  // the kind alone takes the whole budget at its limit
            add_in_rows(objects, name.c_str(), lim.most + over);
            const std::string error = load_error(r, m, room_file());
            if (over == 0) {
                EXPECT_EQ(error, "") << name;
            } else {
                // The expected message is built from the lookup's own number and reason, so it
                // stays right if a limit or its reason changes.
                EXPECT_NE(error.find(std::to_string(lim.most + 1) + " placed " + name + "; " +
                                     name + " " + lim.why + ", so a room holds at most " +
                                     std::to_string(lim.most) + " of it"),
                          std::string::npos)
                    << error;
            }
        }
    }
    // Guards against the loop passing vacuously because limit_of stopped reporting limits.
    EXPECT_GE(limited, 30);
}

// The budget bounds rooms made to hurt: the game's own rooms stay far below it.
TEST(HostileRoom, EveryRealRoomStaysFarBelowTheBudget) {
    testing::GameRunner g;
    const engine::ObjectLookup lookup = engine::lookup_in(g.r.objects);
    // At least 18 rooms must load, so the loop below checks the game's real content.
    ASSERT_GE(g.r.rooms.size(), 18u);
    for (const engine::RoomDef& room : g.r.rooms) {
        // `used` is a fraction of the budget, 1.0 being full, as the 100.1% refusal above
        // suggests; each real room must use under a quarter.
        EXPECT_LT(engine::room_budget(room.instances, lookup).used, 0.25) << room.name;
    }
}

// The runner's box computation takes any scale game code sets, on the player too.
TEST(HostileRoom, HugeScaleSetByCodePlaysCleanly) {
    testing::GameRunner g;
    engine::Runner& r = g.r;
    // This room comes from the source tree through TARNWICK_SOURCE_DIR rather than through
    // load_error, so it is the checked-in file, unchanged.
    r.rooms.push_back(
        engine::load_room(std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_terrain.tmj",
                          "rm_test_terrain", r.assets, engine::lookup_in(r.objects)));
    r.start(0);
    r.room_goto(static_cast<int>(r.rooms.size()) - 1);
    g.steps(1);
    // The key is posted once and stays held, so the player keeps moving right through every scale
    // below.
    r.input.post_key(39, true);
    for (double scale : {1e9, -1e9, 1e300, -1e300}) {
        for (int i = 0; i < 5; ++i) {
            // The scale is set again before each of the five steps, since the player's own code
            // may change it in between; y takes the opposite sign so both flips are covered
            // together.
            engine::with(ids::obj_player, [scale](engine::Instance& p) {
                p.image_xscale = scale;
                p.image_yscale = -scale;
            });
            g.steps(1);
        }
    }
    // Passing means still being in the same room after 20 steps at scales up to 1e300, with no
    // abort.
    EXPECT_EQ(r.room.index, static_cast<int>(r.rooms.size()) - 1);
}

}  // namespace
}  // namespace game
