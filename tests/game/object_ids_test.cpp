// Checks the object index table: unique indices, the fixed indices, the event-order rules
// that depend on them, and the parent hierarchy. The parent column here is the reference
// for the object definitions: each definition must name the same parent.
#include "common/object_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace game::ids;

struct Entry {
    std::string name;
    int index;
    std::string parent;  // "" when the object has none
};

#define OBJ(n, parent) \
    Entry { #n, n, parent }

const std::vector<Entry>& table() {
    static const std::vector<Entry> t = {
        OBJ(obj_disclaimer, ""),
        OBJ(obj_logo, ""),
        OBJ(obj_title, ""),
        OBJ(obj_effectstar, ""),
        OBJ(obj_menu, ""),
        OBJ(obj_loading, ""),
        OBJ(obj_savepipe, ""),
        OBJ(obj_fileselect_blocks, ""),
        OBJ(obj_tdstatue, ""),
        OBJ(obj_starscreen, ""),
        OBJ(obj_introbrolt, ""),
        OBJ(obj_curtain, ""),
        OBJ(obj_messagebox, ""),
        OBJ(obj_options, ""),
        OBJ(obj_controls, ""),
        OBJ(obj_soundtest, ""),
        OBJ(obj_credits, ""),
        OBJ(obj_text, ""),
        OBJ(obj_ostrel, ""),
        OBJ(par_physics, ""),
        OBJ(obj_persistent, ""),
        OBJ(obj_pause, ""),
        OBJ(par_enemy, "par_physics"),
        OBJ(obj_parallax, ""),
        OBJ(obj_trudlet, "par_enemy"),
        OBJ(obj_mitterling, "obj_trudlet"),
        OBJ(obj_trudlet_shell, "obj_trudlet"),
        OBJ(obj_trudlet_spike, "obj_trudlet"),
        OBJ(obj_trudlet_tower, "obj_trudlet"),
        OBJ(obj_pockrel, "par_enemy"),
        OBJ(obj_carapod, "par_enemy"),
        OBJ(obj_cactorn, "par_enemy"),
        OBJ(obj_dravon, "par_enemy"),
        OBJ(obj_landgnashel, ""),
        OBJ(obj_mine, ""),
        OBJ(obj_wispen, "obj_mine"),
        OBJ(obj_voltrin, "obj_wispen"),
        OBJ(obj_gnashelplant, ""),
        OBJ(obj_gnashelplant_reversed, "obj_gnashelplant"),
        OBJ(obj_voltrinpliv, "obj_voltrin"),
        OBJ(obj_kravshot, ""),
        OBJ(obj_pockrel_reversed, "obj_holdable"),
        OBJ(obj_enemydead, ""),
        OBJ(obj_nimbrel, ""),
        OBJ(obj_spike, ""),
        OBJ(obj_spike_hidden, ""),
        OBJ(obj_pudding, ""),
        OBJ(obj_camera, ""),
        OBJ(obj_waterticker, ""),
        OBJ(obj_waterbg, ""),
        OBJ(obj_waterfall, ""),
        OBJ(obj_bubble, ""),
        OBJ(obj_coin, ""),
        OBJ(obj_coin_stack, ""),
        OBJ(obj_diamond, ""),
        OBJ(obj_dropcoin, "obj_coin"),
        OBJ(obj_fireball, ""),
        OBJ(obj_rain, ""),
        OBJ(obj_snow, ""),
        OBJ(obj_thunder, ""),
        OBJ(obj_thunder_sheet, ""),
        OBJ(obj_godray, ""),
        OBJ(obj_bird, ""),
        OBJ(obj_butterfly, ""),
        OBJ(obj_greenstar, ""),
        OBJ(obj_holdable, "par_physics"),
        OBJ(obj_key, "obj_holdable"),
        OBJ(obj_marti, ""),
        OBJ(obj_flowerdecor, ""),
        OBJ(obj_talksign, ""),
        OBJ(obj_murbo, ""),
        OBJ(obj_jumpcoin, ""),
        OBJ(obj_jumpgreenstar, ""),
        OBJ(obj_jumplumenite, ""),
        OBJ(obj_jumplumenitecreated, ""),
        OBJ(obj_jumpsilverstar, ""),
        OBJ(obj_solidtop, ""),
        OBJ(obj_solid, "obj_solidtop"),
        OBJ(par_slope, ""),
        OBJ(obj_slope_sl, "par_slope"),
        OBJ(obj_slope_l, "par_slope"),
        OBJ(obj_slope_ll, "par_slope"),
        OBJ(obj_slope_sr, "par_slope"),
        OBJ(obj_slope_r, "par_slope"),
        OBJ(obj_slope_lr, "par_slope"),
        OBJ(obj_islope_l, "obj_solid"),
        OBJ(obj_islope_r, "obj_solid"),
        OBJ(obj_islope_sl, "obj_solid"),
        OBJ(obj_islope_sr, "obj_solid"),
        OBJ(obj_swim, ""),
        OBJ(obj_climb, ""),
        OBJ(obj_climb2, ""),
        OBJ(par_player, "par_physics"),
        OBJ(obj_player, "par_player"),
        OBJ(obj_playerdead, "par_player"),
        OBJ(obj_portallight, ""),
        OBJ(obj_lumenite, ""),
        OBJ(obj_qblock, "par_block"),
        OBJ(obj_qblock_multicoin, "par_block"),
        OBJ(obj_qblock_long, "par_block"),
        OBJ(obj_qblock_hidden, ""),
        OBJ(obj_qblock_item, "par_block"),
        OBJ(par_block, ""),
        OBJ(obj_dravon_squished, "par_enemy"),
        OBJ(obj_brickblock, "par_block"),
        OBJ(obj_flipblock, "par_block"),
        OBJ(obj_shell, "par_enemy"),
        OBJ(obj_iceblock, "obj_shell"),
        OBJ(obj_shellhold, "obj_holdable"),
        OBJ(obj_iceblockhold, "obj_holdable"),
        OBJ(obj_platformblock, "par_block"),
        OBJ(obj_sprouter, ""),
        OBJ(obj_silverstar, ""),
        OBJ(obj_speedpad, ""),
        OBJ(obj_switchblock, ""),
        OBJ(obj_smoke, ""),
        OBJ(obj_spinsmoke, ""),
        OBJ(obj_shard, "par_physics"),
        OBJ(obj_shelltrail, ""),
        OBJ(obj_startrail, ""),
        OBJ(obj_chargeeff, ""),
        OBJ(obj_platform_solidtop, "obj_solidtop"),
        OBJ(obj_platform_solid, "obj_solid"),
        OBJ(obj_platform_solidtop_fall, "obj_solidtop"),
        OBJ(obj_platform_solid_fall, "obj_solid"),
        OBJ(obj_platform_fs, "obj_platform_solidtop_fall"),
        OBJ(obj_switch, "par_block"),
        OBJ(obj_evalator, ""),
        OBJ(obj_movingpipe, "obj_solid"),
        OBJ(obj_pipe, ""),
        OBJ(obj_checkpoint, ""),
        OBJ(obj_poleflag, ""),
        OBJ(obj_wallkeshl1, "obj_solid"),
        OBJ(obj_signkeshl1, ""),
        OBJ(obj_tuskbuckintro, ""),
        OBJ(obj_tuskbuckintro_bigbuck, ""),
        OBJ(obj_bridge, ""),
        OBJ(obj_slippery, ""),
        OBJ(obj_slider, ""),
        OBJ(obj_glass, ""),
        OBJ(obj_block, ""),
        OBJ(obj_stone, ""),
        OBJ(obj_metal, ""),
        OBJ(par_item, ""),
        OBJ(obj_mushroom, "par_item"),
        OBJ(obj_flower, "par_item"),
        OBJ(obj_twinplum, "par_item"),
        OBJ(obj_fervik, "par_item"),
        OBJ(obj_up, ""),
        OBJ(obj_down, ""),
        OBJ(obj_left, ""),
        OBJ(obj_right, ""),
        OBJ(obj_SharedTweener, ""),
    };
    return t;
}

#undef OBJ

const Entry* find(const std::string& name) {
    for (const Entry& e : table()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Ancestors of an object, nearest first.
std::vector<std::string> ancestors(const std::string& name) {
    std::vector<std::string> out;
    const Entry* e = find(name);
    while (e != nullptr && !e->parent.empty() && out.size() <= table().size()) {
        out.push_back(e->parent);
        e = find(e->parent);
    }
    return out;
}

TEST(ObjectIds, IndicesAndNamesAreUniqueAndInRange) {
    std::set<int> indices;
    std::set<std::string> names;
    for (const Entry& e : table()) {
        EXPECT_TRUE(indices.insert(e.index).second) << e.name << " shares index " << e.index;
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " listed twice";
        EXPECT_GE(e.index, 0) << e.name;
        EXPECT_LT(e.index, object_count) << e.name;
    }
    EXPECT_EQ(table().size(), 153u);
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

TEST(ObjectIds, EveryParentIsListedAndTheHierarchyHasNoCycle) {
    for (const Entry& e : table()) {
        if (e.parent.empty()) continue;
        EXPECT_NE(find(e.parent), nullptr) << e.name << " has unknown parent " << e.parent;
        std::vector<std::string> chain = ancestors(e.name);
        EXPECT_LT(chain.size(), table().size()) << e.name << " has a cyclic parent chain";
        for (const std::string& a : chain) EXPECT_NE(a, e.name) << e.name;
    }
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
    for (const Case& c : cases) EXPECT_EQ(ancestors(c.object), c.chain) << c.object;

    // Exactly these objects are children of par_enemy (directly or not).
    std::set<std::string> enemies;
    for (const Entry& e : table()) {
        for (const std::string& a : ancestors(e.name)) {
            if (a == "par_enemy") enemies.insert(e.name);
        }
    }
    EXPECT_EQ(enemies,
              (std::set<std::string>{"obj_trudlet", "obj_mitterling", "obj_trudlet_shell",
                                     "obj_trudlet_spike", "obj_trudlet_tower", "obj_pockrel",
                                     "obj_carapod", "obj_cactorn", "obj_dravon",
                                     "obj_dravon_squished", "obj_shell", "obj_iceblock"}));
}

}  // namespace
