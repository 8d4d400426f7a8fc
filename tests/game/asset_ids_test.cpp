// The generated asset constants name the same assets the loader loads.
#include "common/asset_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Each row pairs a header constant with what a lookup by the same name returns; a lookup that
// finds nothing gives -1 and cannot match a valid index.
TEST(AssetIds, ConstantsMatchLoadedContent) {
    game::testing::GameRunner g;
    const auto& a = g.r.assets;
    struct Row {
        const char* name;
        int id;
        int found;
    };
    const Row rows[] = {
        {"spr_coin", game::spr_coin, a.find_sprite("spr_coin")},
        {"spr_player_walk", game::spr_player_walk, a.find_sprite("spr_player_walk")},
        {"snd_music_land", game::snd_music_land, a.find_sound("snd_music_land")},
        {"snd_music_cave", game::snd_music_cave, a.find_sound("snd_music_cave")},
        {"fnt_debug", game::fnt_debug, a.find_font("fnt_debug")},
        {"rm_logo", game::rm_logo, g.r.find_room("rm_logo")},
        {"rm_level1", game::rm_level1, g.r.find_room("rm_level1")},
        {"rm_level2_e", game::rm_level2_e, g.r.find_room("rm_level2_e")},
    };
    // The streamed name shows which row failed.
    for (const Row& row : rows) EXPECT_EQ(row.id, row.found) << row.name;
    // The indices the game's data relies on.
    EXPECT_EQ(game::snd_music_land, 1);
    EXPECT_EQ(game::snd_music_landvornel, 2);
    EXPECT_EQ(game::snd_music_cave, 4);
    EXPECT_EQ(game::snd_music_cavevornel, 5);
    EXPECT_EQ(game::rm_logo, 0);
    EXPECT_EQ(game::rm_level1, 5);
    EXPECT_EQ(game::rm_level2_e, 9);
}

// Every constant of the generated header names the asset the loader put at that index, so
// every asset the code names exists and no manifest changed without the header.
TEST(AssetIds, EveryGeneratedConstantNamesTheLoadedAsset) {
    game::testing::GameRunner g;
    const auto& a = g.r.assets;
    // Reads the header's source text at run time, so the test checks the header actually in the
    // tree against the loaded content.
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/common/asset_ids.h");
    ASSERT_TRUE(in);
    int checked = 0;
    for (std::string text; std::getline(in, text);) {
        char name_buf[128];
        int index = -1;
        // Only lines fitting the pattern count. %127s stops at whitespace, so "inline constexpr
        // int spr_coin = 3;" gives spr_coin and 3, while "spr_coin=3;" puts "=3;" into the name
        // and fails to fill the index.
        if (std::sscanf(text.c_str(), "inline constexpr int %127s = %d;", name_buf, &index) != 2) {
            continue;
        }
        const std::string name = name_buf;
        int found = -1;
        // rfind(prefix, 0) == 0 is a prefix test; a name with none of these prefixes keeps -1 and
        // fails unless its index is -1.
        if (name.rfind("spr_", 0) == 0) found = a.find_sprite(name);
        if (name.rfind("bgr_", 0) == 0) found = a.find_background(name);
        if (name.rfind("fnt_", 0) == 0) found = a.find_font(name);
        if (name.rfind("snd_", 0) == 0) found = a.find_sound(name);
        if (name.rfind("rm_", 0) == 0) found = g.r.find_room(name);
        EXPECT_EQ(found, index) << name;
        ++checked;
    }
    // Comparing the count of checked lines with the number of loaded assets catches an asset the
    // header leaves out.
    const std::size_t total = a.sprites.size() + a.backgrounds.size() + a.fonts.size() +
                              a.sounds.size() + g.r.rooms.size();
    EXPECT_EQ(static_cast<std::size_t>(checked), total) << "the header lists every asset";
}

}  // namespace
