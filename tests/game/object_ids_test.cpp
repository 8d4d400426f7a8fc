// Checks the object table the game installs: every object's index and name against
// common/object_ids.h (the one list of indices), the fixed indices and the event-order rules
// they carry, and the parent hierarchy that code tests objects through.
#include "common/object_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

using namespace game::ids;

// The table of the installed game, built once.
const engine::ObjectTable& installed() {
    static const engine::ObjectTable table = [] {
        game::testing::GameRunner g;
        return g.r.objects;
    }();
    return table;
}

// The index constants of common/object_ids.h by name (object_count left out).
const std::map<std::string, int>& header_ids() {
    static const std::map<std::string, int> ids = [] {
        std::map<std::string, int> out;
        std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/common/object_ids.h");
        for (std::string text; std::getline(in, text);) {
            char name[128];
            int index = -1;
            if (std::sscanf(text.c_str(), "inline constexpr int %127s = %d;", name, &index) == 2 &&
                std::string(name) != "object_count") {
                out[name] = index;
            }
        }
        return out;
    }();
    return ids;
}

// Ancestors of an installed object, nearest first.
std::vector<std::string> ancestors(const std::string& name) {
    const engine::ObjectTable& t = installed();
    std::vector<std::string> out;
    for (int p = t.get(t.find(name)).parent; p >= 0 && out.size() <= 1000; p = t.get(p).parent) {
        out.push_back(t.get(p).name);
    }
    return out;
}

TEST(ObjectIds, HeaderIndicesAreUniqueAndInRange) {
    std::set<int> indices;
    for (const auto& [name, index] : header_ids()) {
        EXPECT_TRUE(indices.insert(index).second) << name << " shares index " << index;
        EXPECT_GE(index, 0) << name;
        EXPECT_LT(index, object_count) << name;
    }
    EXPECT_EQ(header_ids().size(), 153u);
}

TEST(ObjectIds, EveryInstalledObjectSitsAtItsHeaderIndex) {
    const engine::ObjectTable& t = installed();
    int objects = 0;
    for (int o = 0; o < t.count(); ++o) {
        if (!t.exists(o)) continue;
        ++objects;
        const std::string& name = t.get(o).name;
        auto it = header_ids().find(name);
        ASSERT_NE(it, header_ids().end()) << name << " has no index in common/object_ids.h";
        EXPECT_EQ(it->second, o) << name;
    }
    EXPECT_GT(objects, 40);
    for (const char* name : {"obj_player", "obj_solid", "obj_slope_l", "obj_right", "par_slope"}) {
        EXPECT_GE(t.find(name), 0) << name;
    }
}

// Each object's dump names every variable once (a child never lists a parent's again).
TEST(ObjectIds, EveryObjectListsEachVariableOnce) {
    struct Names : engine::VarSink {
        std::vector<std::string> all;
        void number(std::string_view n, double) override { all.emplace_back(n); }
        void text(std::string_view n, std::string_view) override { all.emplace_back(n); }
    };
    const engine::ObjectTable& t = installed();
    for (int o = 0; o < t.count(); ++o) {
        if (!t.exists(o)) continue;
        Names names;
        t.get(o).make()->describe(names);
        const std::set<std::string> unique(names.all.begin(), names.all.end());
        EXPECT_EQ(unique.size(), names.all.size()) << t.get(o).name;
    }
}

TEST(ObjectIds, FixedIndices) {
    const std::map<int, int> fixed = {
        {obj_options, 13},        {obj_persistent, 20},
        {obj_pause, 21},          {obj_parallax, 23},
        {obj_gnashelplant, 37},   {obj_gnashelplant_reversed, 38},
        {obj_camera, 47},         {obj_coin, 52},
        {obj_coin_stack, 53},     {obj_diamond, 55},
        {obj_dropcoin, 57},       {obj_fireball, 60},
        {obj_greenstar, 68},      {obj_holdable, 69},
        {obj_jumpcoin, 75},       {obj_jumpgreenstar, 76},
        {obj_jumplumenite, 77},   {obj_jumplumenitecreated, 78},
        {obj_jumpsilverstar, 79}, {obj_player, 97},
        {obj_lumenite, 100},      {obj_dravon_squished, 107},
        {obj_shell, 110},         {obj_iceblock, 111},
        {obj_silverstar, 116},    {obj_smoke, 119},
        {obj_tuskbuckintro, 138}, {obj_tuskbuckintro_bigbuck, 139},
        {par_item, 148},          {obj_SharedTweener, 160},
    };
    for (const auto& [actual, expected] : fixed) EXPECT_EQ(actual, expected);

    // The question blocks, the item block and the switch hold 101-105 and 130.
    std::set<int> blocks = {obj_qblock,        obj_qblock_multicoin, obj_qblock_long,
                            obj_qblock_hidden, obj_qblock_item,      obj_switch};
    EXPECT_EQ(blocks, (std::set<int>{101, 102, 103, 104, 105, 130}));
}

TEST(ObjectIds, WalkingEnemiesStepBeforeThePlayer) {
    const int walkers[] = {obj_trudlet,       obj_mitterling,    obj_trudlet_shell,
                           obj_trudlet_spike, obj_trudlet_tower, obj_pockrel,
                           obj_carapod,       obj_cactorn,       obj_dravon};
    for (int w : walkers) {
        EXPECT_GE(w, 24);
        EXPECT_LE(w, 40);
        EXPECT_LT(w, obj_player);
    }
    // A tower trudlet snaps onto bases that have already moved this step.
    for (int base : {obj_trudlet, obj_trudlet_shell, obj_trudlet_spike, obj_mitterling}) {
        EXPECT_LT(base, obj_trudlet_tower);
    }
}

TEST(ObjectIds, BlocksShellsAndCarriedObjectsFollowThePlayer) {
    const int after_player[] = {
        obj_qblock, obj_qblock_multicoin, obj_qblock_long, obj_qblock_hidden, obj_qblock_item,
        obj_switch, obj_brickblock,       obj_flipblock,   obj_platformblock, obj_dravon_squished,
        obj_shell,  obj_iceblock,         obj_shellhold,   obj_iceblockhold,  obj_speedpad};
    for (int o : after_player) EXPECT_GT(o, obj_player) << o;

    // Shells and ice blocks move after the question and item blocks.
    for (int b :
         {obj_qblock, obj_qblock_multicoin, obj_qblock_long, obj_qblock_hidden, obj_qblock_item}) {
        EXPECT_LT(b, obj_shell);
        EXPECT_LT(b, obj_iceblock);
    }
    // A hidden block that turns into a question block in its Step must not run the
    // question block's Step again in the same step.
    EXPECT_LT(obj_qblock, obj_qblock_hidden);
}

TEST(ObjectIds, EndStepOrderOfCarriedObjects) {
    EXPECT_LT(obj_pockrel_reversed, obj_holdable);
    EXPECT_LT(obj_holdable, obj_key);
    EXPECT_LT(obj_key, obj_player);
    EXPECT_GT(obj_shellhold, obj_player);
    EXPECT_GT(obj_iceblockhold, obj_player);
}

TEST(ObjectIds, ControllerOrder) {
    EXPECT_LT(obj_options, obj_persistent);
    EXPECT_LT(obj_persistent, obj_pause);
    // The water surface may be (de)activated by the level controller's Step.
    EXPECT_GT(obj_waterticker, obj_camera);
}

TEST(ObjectIds, FamiliesThatCodeTestsThroughTheirParent) {
    struct Case {
        const char* object;
        std::vector<std::string> chain;  // nearest ancestor first
    };
    const Case cases[] = {
        {"obj_player", {"par_player", "par_physics"}},
        {"obj_playerdead", {"par_player", "par_physics"}},
        {"obj_iceblock", {"obj_shell", "par_enemy", "par_physics"}},
        {"obj_trudlet_tower", {"obj_trudlet", "par_enemy", "par_physics"}},
        {"obj_key", {"obj_holdable", "par_physics"}},
        {"obj_pockrel_reversed", {"obj_holdable", "par_physics"}},
        {"obj_shard", {"par_physics"}},
        {"obj_platform_fs", {"obj_platform_solidtop_fall", "obj_solidtop"}},
        {"obj_platform_solid_fall", {"obj_solid", "obj_solidtop"}},
        {"obj_wallkeshl1", {"obj_solid", "obj_solidtop"}},
        {"obj_voltrinpliv", {"obj_voltrin", "obj_wispen", "obj_mine"}},
        {"obj_gnashelplant_reversed", {"obj_gnashelplant"}},
        {"obj_dropcoin", {"obj_coin"}},
        {"obj_fervik", {"par_item"}},
        {"obj_slope_ll", {"par_slope"}},
        {"obj_switch", {"par_block"}},
        {"obj_qblock_hidden", {}},
        {"obj_kravshot", {}},
        {"obj_landgnashel", {}},
    };
    // An object is checked once it is installed.
    const engine::ObjectTable& t = installed();
    int checked = 0;
    for (const Case& c : cases) {
        if (t.find(c.object) < 0) continue;
        EXPECT_EQ(ancestors(c.object), c.chain) << c.object;
        ++checked;
    }
    EXPECT_GE(checked, 5);

    // Only these objects are children of par_enemy (directly or not).
    const std::set<std::string> enemies = {
        "obj_trudlet",       "obj_mitterling",      "obj_trudlet_shell", "obj_trudlet_spike",
        "obj_trudlet_tower", "obj_pockrel",         "obj_carapod",       "obj_cactorn",
        "obj_dravon",        "obj_dravon_squished", "obj_shell",         "obj_iceblock"};
    for (int o = 0; o < t.count(); ++o) {
        if (!t.exists(o)) continue;
        EXPECT_EQ(o != par_enemy && t.is_a(o, par_enemy), enemies.count(t.get(o).name) == 1)
            << t.get(o).name;
    }
}

}  // namespace
