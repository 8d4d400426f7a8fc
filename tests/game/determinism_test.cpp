// The same seed and keys give the same run: the game seeds its generator at Game Start, so
// a fixed seed must survive that.
#include <gtest/gtest.h>

#include "engine/api/random.h"
#include "engine/content/content_loader.h"
#include "engine/core/random.h"
#include "engine/runner/headless.h"
#include "tests/game/game_fixture.h"

namespace {

// Runs the test terrain room for 120 steps with a fixed seed and a key script, and returns the
// runner's state dump. first_draw receives the first random(1000) after start, which shows whether
// Game Start kept the seed.
std::string run_test_room(std::uint64_t seed, double& first_draw) {
    game::testing::GameRunner g;
    g.r.rng.set_fixed_seed(seed);
    g.r.start(0);
    first_draw = engine::random(1000);
    std::filesystem::path file =
        std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj";
    g.r.rooms.push_back(
        engine::load_room(file, "rm_test", g.r.assets, engine::lookup_in(g.r.objects)));
    g.r.room_goto(static_cast<int>(g.r.rooms.size()) - 1);
    // Each entry is step, key code and pressed: vk_right and key 17 go down at step 5, and key 16
    // is held from 40 to 52. apply runs before step s, so that step sees the keys set for it.
    engine::InputScript keys(
        {{5, engine::vk_right, true}, {5, 17, true}, {40, 16, true}, {52, 16, false}});
    for (long s = 1; s <= 120; ++s) {
        keys.apply(g.r, s);
        g.r.step();
    }
    return engine::state_dump(g.r);
}

// Seed 7 runs twice and seed 8 once. The two seed-7 runs must match in both dump and first draw,
// and seed 8 must draw differently. The dump must also contain the player, so an empty dump cannot
// pass.
TEST(Determinism, SameSeedAndKeysGiveTheSameRun) {
    double a_draw = 0, b_draw = 0, c_draw = 0;
    const std::string a = run_test_room(7, a_draw);
    const std::string b = run_test_room(7, b_draw);
    run_test_room(8, c_draw);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a_draw, b_draw) << "Game Start must not reseed from the clock";
    EXPECT_NE(a_draw, c_draw);
    EXPECT_NE(a.find("\"object\":\"obj_player\""), std::string::npos);
}

}  // namespace
