// Draw state on the way a player goes: what one screen's objects set for their own drawing
// does not reach the next screen's.
#include <gtest/gtest.h>

#include "common/asset_ids.h"
#include "engine/api/rooms.h"
#include "engine/gfx/renderer.h"
#include "tests/game/game_fixture.h"
#include "tests/game/real_path.h"
#include "tests/temp_dir.h"

namespace game::testing {
namespace {

// The front-end replay reaches the star select at step 1865, through the file select where
// the player is drawn through its palette swap (which smooths the palette's texture stage).
constexpr long kStarSelect = 1880;

struct StarSelect {
    engine::Image frame;
    engine::Renderer::Sampler stage1;
    int room = -1;
};

// The star select's frame drawn at kStarSelect + 1; `clean` first puts the shader stages
// back as a renderer that drew nothing has them.
StarSelect star_select(bool clean) {
    RealPath p("front_to_level1.keys", test_support::fresh_test_dir(clean ? "clean" : "played"),
               content_dir(), shared_assets());
    EXPECT_TRUE(p.ok()) << p.error();
    p.play_to(kStarSelect);
    if (clean) p.r.gfx.sampler(1) = {};
    p.draw_frames();
    p.play_to(kStarSelect + 1);
    return {p.r.gfx.frame(), p.r.gfx.sampler(1), engine::room()};
}

TEST(RealPathDrawState, StarSelectBackdropDrawsAsOnAFreshRenderer) {
    const StarSelect played = star_select(false), clean = star_select(true);
    ASSERT_EQ(played.room, rm_starscreen);
    ASSERT_EQ(played.frame.width, clean.frame.width);
    EXPECT_EQ(played.frame.pixels, clean.frame.pixels);
    // Nothing is left on the stage the backdrop binds its map to: the next frame's backdrop
    // reads it unsmoothed and clamped again.
    EXPECT_EQ(played.stage1.texture, -1);
    EXPECT_FALSE(played.stage1.linear);
    EXPECT_FALSE(played.stage1.repeat);
}

}  // namespace
}  // namespace game::testing
