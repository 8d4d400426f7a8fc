// Draw state on the way a player goes: what one screen's objects set for their own drawing
// does not reach the next screen's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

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

using FontKey = std::tuple<int, int, bool, int>;  // sprite, first character, proportional, gap

// The font as the arguments that made it: ids of added fonts follow the order in which fonts
// were first used, which differs between ways. Asking for a font the game never made only
// makes a new one, of a new id.
FontKey font_key(engine::Renderer& g, int font) {
    static const FontKey game_fonts[] = {
        {spr_numbers, '0', false, -2},  {spr_font_outline, 33, false, -4},
        {spr_font, 33, false, -2},      {spr_font_fileselect, 33, false, -1},
        {spr_font, 33, true, 0},        {spr_fontoptions, 33, true, 0},
        {spr_fontmessage, 33, true, 0}, {spr_fontbig, 45, true, -1},
        {spr_fontblack, 33, true, 1},
    };
    for (const auto& [spr, first, proportional, gap] : game_fonts)
        if (g.font_add_sprite(spr, first, proportional, gap) == font)
            return {spr, first, proportional, gap};
    return {font, 0, false, 0};
}

// The draw state a frame is drawn with, as far as drawing leaves it for the next one.
struct DrawState {
    int colour, blend;
    FontKey font;
    int halign, valign, precision;
    double alpha;
    bool fog, interpolation, repeat, draw_events;
    engine::Affine world;
    std::map<int, std::tuple<int, bool, bool>> samplers;

    explicit DrawState(engine::Renderer& g)
        : colour(g.colour()),
          blend(g.blend_mode()),
          font(font_key(g, g.font())),
          halign(g.halign()),
          valign(g.valign()),
          precision(g.circle_precision()),
          alpha(g.alpha()),
          fog(g.fog()),
          interpolation(g.interpolation()),
          repeat(g.repeat()),
          draw_events(g.draw_events()),
          world(g.world()) {
        for (int i = 0; i < 8; ++i) {
            const engine::Renderer::Sampler& s = g.sampler(i);
            samplers[i] = {s.texture, s.linear, s.repeat};
        }
    }
    friend std::ostream& operator<<(std::ostream& os, const DrawState& d) {
        os << "colour " << d.colour << " blend " << d.blend << " font " << std::get<0>(d.font)
           << "," << std::get<1>(d.font) << "," << std::get<2>(d.font) << "," << std::get<3>(d.font)
           << " align " << d.halign << "," << d.valign << " precision " << d.precision << " alpha "
           << d.alpha << " fog " << d.fog << " interpolation " << d.interpolation << " repeat "
           << d.repeat << " draw events " << d.draw_events << " world " << d.world.a << ","
           << d.world.b << "," << d.world.c << "," << d.world.d << "," << d.world.tx << ","
           << d.world.ty;
        for (const auto& [i, s] : d.samplers)
            os << " stage " << i << ": " << std::get<0>(s) << std::get<1>(s) << std::get<2>(s);
        return os;
    }
    bool operator==(const DrawState& o) const {
        const auto w = [](const engine::Affine& a) {
            return std::tuple{a.a, a.b, a.c, a.d, a.tx, a.ty};
        };
        return std::tie(colour, blend, font, halign, valign, precision, alpha, fog, interpolation,
                        repeat, draw_events, samplers) ==
                   std::tie(o.colour, o.blend, o.font, o.halign, o.valign, o.precision, o.alpha,
                            o.fog, o.interpolation, o.repeat, o.draw_events, o.samplers) &&
               w(world) == w(o.world);
    }
};

// Plays until `room` is entered; the draw state then, as the rooms before it left it.
std::optional<DrawState> entering(RealPath& p, int room, long last) {
    std::optional<DrawState> seen;
    p.play_to(last, [&](engine::Runner& r, double us) {
        r.step_logic(us);
        if (!seen && engine::room() == room) seen.emplace(r.gfx);
        r.step_frame();
    });
    return seen;
}

// A level started directly (--room) begins with the draw state the player's way there leaves:
// the title turns off the smoothing the notice turns on, the star select leaves its text's.
TEST(RealPathDrawState, ALevelStartedDirectlyDrawsAsThePlayersWayLeavesIt) {
    const auto dir = test_support::fresh_test_dir("room_start");
    std::optional<DrawState> played, direct;
    {
        RealPath p("front_to_level1.keys", dir / "played", content_dir(), shared_assets());
        ASSERT_TRUE(p.ok()) << p.error();
        played = entering(p, rm_level1, 2100);
    }
    {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "direct.keys") << "# args: --room rm_level1 --seed 1 --steps 10\n";
        RealPath p((dir / "direct.keys").string(), dir / "direct", content_dir(), shared_assets());
        ASSERT_TRUE(p.ok()) << p.error();
        direct = entering(p, rm_level1, 10);
    }
    ASSERT_TRUE(played && direct) << "both reach rm_level1";
    EXPECT_FALSE(direct->interpolation);
    EXPECT_EQ(*direct, *played);
}

}  // namespace
}  // namespace game::testing
