// The game's sprites have the size, frame count, origin and collision box play and drawing
// rely on: the loaded content must hold every one of them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Marks a row's metric as unchecked: expect_metric skips any expected value equal to this
// sentinel, so a row can pin only the metrics that play or drawing depend on.
constexpr int kOpen = -9999;  // a metric left to the art
// The default box for rows that don't pin a collision box; the loop skips the box only when all
// four entries equal kOpen, so a box with just some entries open would be compared value for
// value.
constexpr std::array<int, 4> kAnyBox{kOpen, kOpen, kOpen, kOpen};

// One row of the table: a sprite name and what the content must hold for it. Rows that give only
// name and five numbers take the default box through aggregate initialisation.
struct Metrics {
    const char* name;
    // Image size in pixels and the number of animation frames; frames is compared with the size of
    // the loaded sprite's frame list.
    int w, h, frames;
    // Origin offsets, compared directly with the loaded xorigin and yorigin, so negative values
    // are legal.
    int xo, yo;
    // Inclusive box in the sprite's own pixels: left, top, right, bottom.
    std::array<int, 4> box = kAnyBox;
};

// Box covering the whole image; the box is inclusive, so the right and bottom edges are one less
// than the size, e.g. whole(16, 16) gives {0, 0, 15, 15}.
constexpr std::array<int, 4> whole(int w, int h) { return {0, 0, w - 1, h - 1}; }

// clang-format off
const Metrics kSprites[] = {
    // Terrain, markers and blocks.
    {"spr_square_a", 16, 16, kOpen, 0, 0},
    {"spr_square_b", 16, 16, 1, 0, 0, whole(16, 16)},
    {"spr_square_c", 16, 16, kOpen, kOpen, kOpen},
    {"spr_square_d", 16, 16, kOpen, 0, 0},
    {"spr_slope_sl", 16, 16, kOpen, 0, 0},
    {"spr_slope_l", 32, 16, kOpen, 0, 0},
    {"spr_slope_ll", 64, 16, kOpen, 0, 0},
    {"spr_stone", 16, 16, kOpen, kOpen, kOpen},
    {"spr_metal", 16, 16, kOpen, kOpen, kOpen},
    // An unscaled pole covers columns x + 5 to x + 10 and rows y to y + 15.
    {"spr_pole", 6, 16, kOpen, -5, 0, whole(6, 16)},
    {"spr_brickblock", 16, 16, 2, 0, 0, whole(16, 16)},
    {"spr_qblock", 16, 16, 7, 0, 0, whole(16, 16)},
    {"spr_qblock_empty", kOpen, kOpen, 1, kOpen, kOpen},
    {"spr_qblock_long", 48, 16, 4, 0, 0, whole(48, 16)},
    {"spr_bumpblock", kOpen, kOpen, 2, kOpen, kOpen},
    {"spr_flipblock", 16, 16, 1, 0, 0, whole(16, 16)},
    {"spr_flipblock_animated", 16, 16, 12, kOpen, kOpen},
    {"spr_platformblock", 16, 16, 4, 0, 0, whole(16, 16)},
    {"spr_pudding", 16, 16, 2, 0, 0},
    {"spr_switch", 16, 16, 4, kOpen, kOpen},
    {"spr_switchblock", 16, 16, 2, kOpen, kOpen},
    {"spr_outline", 16, 16, 4, kOpen, kOpen},
    {"spr_wallkeshl1", 16, 16, kOpen, kOpen, kOpen},
    {"spr_movingpipe", 32, 16, 2, 0, 0, whole(32, 16)},
    {"spr_platform_solidtop", 48, 16, kOpen, kOpen, kOpen, {0, 0, 47, 4}},
    {"spr_platform_pelkor", 48, 16, kOpen, kOpen, kOpen, {0, 0, 47, 4}},
    {"spr_platform_solid", 48, 16, kOpen, kOpen, kOpen, whole(48, 16)},
    {"spr_speedpad", 32, 16, 10, 0, 0, whole(32, 16)},
    // The box spans x to x + 15: one column right of the image's left edge.
    {"spr_spike", 18, 16, 5, 1, 0, {1, 0, 16, 15}},
    {"spr_spike2", 16, 16, 1, 0, 0, whole(16, 16)},
    {"spr_spike3", 16, 16, 1, 0, 0},
    {"spr_waterfall", 32, 16, kOpen, kOpen, kOpen},
    {"spr_oceantop", 1, 48, kOpen, kOpen, kOpen},
    {"spr_waterbg", 496, 240, kOpen, kOpen, kOpen},
    {"spr_signkeshl1", 48, 48, kOpen, kOpen, kOpen},
    {"spr_talksign", 22, 24, 1, 3, -8},
    {"spr_murbo", 16, 22, 2, 8, -10},
    {"spr_checkpoint", 16, 48, kOpen, 8, 0},
    // The box runs from x + 1, y + 8 to x + 27, y + 25: the whole image.
    {"spr_checkpoint_flag", 27, 18, 2, -1, -8, whole(27, 18)},
    {"spr_poleflag", 32, 24, 1, 0, 0},
    {"spr_up", 16, 16, kOpen, 0, 0},
    {"spr_key", 16, 16, 1, 8, 0},
    {"spr_portal", 192, 192, 2, 96, 96},
    {"spr_godray", 91, 152, 2, 45, 0},
    {"spr_trail", 64, 64, 1, kOpen, kOpen},
    {"spr_trail2", 64, 64, 1, kOpen, kOpen},
    {"spr_tdstatue", 100, 67, kOpen, 50, 3},
    {"spr_fileselect_blocks", 16, 16, 4, kOpen, kOpen},
    {"spr_pipemask", 4, 4, kOpen, 2, 2, whole(4, 4)},
    {"spr_npcmask", 10, 16, kOpen, 5, 0, whole(10, 16)},
    // The player's characters and masks.
    {"spr_player_stand", 32, 32, 37, 16, 0},
    {"spr_player_walk", 19, 32, 6, 9, 0},
    {"spr_player_run", 32, 32, 6, 16, 0},
    {"spr_player_duck", 32, 32, 3, 16, 0},
    {"spr_player_starget", 32, 32, 17, 16, 0},
    {"spr_player_poundspin", 32, 32, 9, 16, 0},
    {"spr_player_spinjump", 32, 32, 8, 16, 0},
    {"spr_player_starspin", 32, 32, 8, 16, 0},
    {"spr_player_swim", 32, 32, 4, 16, 0},
    {"spr_player_roll", 32, 32, 8, 16, 0},
    {"spr_player_standhold", 32, 32, 29, 16, 0},
    {"spr_player_hold", 32, 32, 6, 16, 0},
    {"spr_player_duckhold", 32, 32, 3, 16, 0},
    {"spr_player_swimhold", 32, 32, 4, 16, 0},
    {"spr_player_misc", 32, 32, 27, 16, 0},
    {"spr_player_dead", 32, 32, 4, 16, 0},
    {"spr_walrus", 32, 33, 5, 16, 0},
    {"spr_walrus_dead", 32, 32, 1, 16, 0},
    {"spr_trilbo_stand", 32, 32, 34, 16, 0},
    {"spr_trilbo_walk", 32, 32, 6, 16, 0},
    {"spr_trilbo_starspin", 32, 32, 8, 16, 0},
    {"spr_trilbo_misc", 32, 32, 15, 16, 0},
    {"spr_playermask_big", 10, 26, kOpen, 5, -6, whole(10, 26)},
    {"spr_playermask_small", 10, 16, kOpen, 5, -16, whole(10, 16)},
    {"spr_playermask_starspin", 10, 18, kOpen, 5, -7, whole(10, 18)},
    {"spr_player_palette", 15, 15, 3, kOpen, kOpen},
    // Enemies.
    {"spr_trudlet", 24, 24, 8, 12, 8},
    {"spr_trudlet_stomped", kOpen, kOpen, 4, kOpen, kOpen},
    {"spr_trudlet_spike_g", 24, 29, kOpen, kOpen, kOpen},
    {"spr_carapod_g", 24, 24, 6, 12, 8},
    {"spr_pockrel", 24, 24, 8, 12, 8},
    {"spr_pockrel_reversed", 24, 24, 2, 12, 8, whole(24, 24)},
    {"spr_shell_green", 24, 24, 4, 12, 8, whole(24, 24)},
    {"spr_iceblock", 16, 16, 2, 8, 0, whole(16, 16)},
    {"spr_dravon", 32, 32, 6, 16, 16},
    {"spr_dravon_squished", 24, 16, 3, 12, 0},
    {"spr_dravon_stomped", kOpen, kOpen, 4, kOpen, kOpen},
    {"spr_gnashelplant", 24, 24, 4, 12, 8},
    {"spr_landgnashel_stem", 22, 16, 1, 11, 0},
    {"spr_landgnashel_head", 32, 32, 3, 6, 16},
    {"spr_cactorn_head", 24, 24, 4, 12, 8},
    {"spr_cactorn_body", 24, 24, 4, 12, 8},
    {"spr_wispen", 24, 24, 4, 12, 8},
    {"spr_voltrin", 19, 19, 9, 9, 3},
    {"spr_voltrin_pliv", 19, 19, 9, 9, 3},
    {"spr_nimbrel", 29, 46, 10, 16, 23},
    {"spr_nimbrel_angry", 29, 46, 10, 16, 23},
    {"spr_nimbrel_happy", 29, 46, 10, 16, 23},
    {"spr_kravshot", 58, 48, 1, 29, 24},
    {"spr_enemydead", 32, 32, kOpen, kOpen, kOpen},
    {"spr_enemydead2", 32, 32, kOpen, kOpen, kOpen},
    {"spr_enemydead3", 32, 32, kOpen, kOpen, kOpen},
    // Ambient animals: birds (frames 0-1 on the ground, 2-3 in flight), distant birds,
    // butterflies.
    {"spr_bird_b", 16, 16, 4, 8, 0},
    {"spr_bird_g", 16, 16, 4, 8, 0},
    {"spr_bird_p", 16, 16, 4, 8, 0},
    {"spr_bird_r", 16, 16, 4, 8, 0},
    {"spr_bird_y", 16, 16, 4, 8, 0},
    {"spr_marti", 6, 5, 10, 3, 2},
    {"spr_butterfly_b", 8, 8, 2, 4, 4},
    {"spr_butterfly_g", 8, 8, 2, 4, 4},
    {"spr_butterfly_p", 8, 8, 2, 4, 4},
    {"spr_butterfly_r", 8, 8, 2, 4, 4},
    {"spr_butterfly_y", 8, 8, 2, 4, 4},
    {"spr_flowerdecor", 16, 16, 10, 0, 0},
    // Items: the full image is the box, except the fireball's.
    {"spr_coin", 16, 16, 4, 0, 0, whole(16, 16)},
    {"spr_coin_stack", 16, 32, 2, 0, 16, whole(16, 32)},
    {"spr_purplecoin", 24, 24, 2, 0, 0, whole(24, 24)},
    {"spr_greenstar", 16, 16, 8, 0, 0, whole(16, 16)},
    {"spr_silverstar", 16, 16, 8, 0, 0, whole(16, 16)},
    {"spr_lumenite", 24, 24, 8, 4, 4, whole(24, 24)},
    {"spr_lumenite_unfinished", 24, 24, 8, 4, 4, whole(24, 24)},
    {"spr_mushroom", 16, 16, 4, 0, 0, whole(16, 16)},
    {"spr_flower", 16, 16, 1, 0, 0, whole(16, 16)},
    {"spr_fervik", 16, 16, 1, 0, 0, whole(16, 16)},
    {"spr_fireball", 16, 16, 4, 8, 8, {1, 1, 14, 14}},
    {"spr_greenstarspark", 16, 16, 3, 8, 8},
    {"spr_silverspark", 16, 16, 3, 8, 8},
    {"spr_coinspark", 16, 16, 3, 8, 8},
    // Effects.
    {"spr_smoke", 16, 16, 5, 0, 0},
    {"spr_shard", 10, 10, 2, 4, 4},
    {"spr_bubble", 8, 8, kOpen, kOpen, kOpen},
    {"spr_curtain", 24, 48, 1, 0, 0},
    // Heads-up display, result screen and the menus.
    {"spr_healthhud", 38, 48, 5, 19, 29},
    {"spr_coinhud", 17, 17, 4, 0, 0},
    {"spr_greenstarhud", 17, 17, 8, 0, 0},
    {"spr_numbers", 10, 10, 10, 0, 0},
    {"spr_font", 9, 9, 94, 0, 0},
    {"spr_font_outline", 11, 11, 94, 1, 1},
    {"spr_fontmessage", 9, 11, 94, kOpen, kOpen},
    {"spr_fontoptions", 9, 14, kOpen, kOpen, kOpen},
    {"spr_lumenitehud", 24, 24, 8, 12, 12},
    {"spr_lumenitehud_unfinished", 24, 24, 8, 12, 12},
    {"spr_rank", 35, 38, 3, 17, 19},
    {"spr_starget", 335, 57, 3, 167, 28},
    {"spr_messagebox", 256, 96, 2, 128, 48},
    {"spr_messagebox_static", 256, 96, kOpen, 128, 48},
    {"spr_buttons", 17, 17, 2, 0, 8},
    {"spr_options", 162, 162, 6, kOpen, kOpen},
    {"spr_gear", 64, 64, 3, kOpen, kOpen},
    {"spr_anykey", 482, 66, 1, 241, 33},
    {"spr_title", 736, 456, 9, 368, 228},
    {"spr_title_dark", 720, 437, 1, 360, 218},
    {"spr_logo", 809, 195, 2, 404, 97},
    {"spr_intro_buck", 38, 38, 2, kOpen, kOpen},
    {"spr_intro_text", 254, 34, 2, kOpen, kOpen},
    {"spr_loading", 23, 29, 6, -3, -3},
    {"spr_effectstar", 96, 96, 16, 48, 48},
};
// clang-format on

void expect_metric(const char* sprite, const char* what, int want, int have) {
    // Only metrics the row pins are checked, and EXPECT_EQ records a failure and keeps going, so
    // one run reports every mismatch with the sprite and metric named.
    if (want != kOpen) {
        EXPECT_EQ(have, want) << sprite << " " << what;
    }
}

// Walks every row of kSprites against the content the game fixture's runner has loaded.
TEST(SpriteMetrics, LoadedContentHoldsEverySpriteAsTheGameUsesIt) {
    game::testing::GameRunner g;
    const auto& assets = g.r.assets;
    int boxes = 0;
    for (const Metrics& m : kSprites) {
        // A negative index is taken as the name being absent; ASSERT stops the whole test at the
        // first missing sprite, since the following lines dereference it.
        const int index = assets.find_sprite(m.name);
        ASSERT_GE(index, 0) << m.name << " is not in the content";
        // Safe to dereference only because the assertion above has rejected a negative index.
        const engine::SpriteAsset& s = *assets.sprite(index);
        expect_metric(m.name, "width", m.w, s.width);
        expect_metric(m.name, "height", m.h, s.height);
        // The cast turns the frame list's unsigned size into an int so it compares with the row's
        // int and with kOpen.
        expect_metric(m.name, "frames", m.frames, static_cast<int>(s.frames.size()));
        expect_metric(m.name, "x origin", m.xo, s.xorigin);
        expect_metric(m.name, "y origin", m.yo, s.yorigin);
        // Rows without a pinned box stop here, before the box counter, so boxes counts only rows
        // whose box is compared.
        if (m.box == kAnyBox) continue;
        ++boxes;
        // Built in the same left, top, right, bottom order as Metrics::box, so a whole-array
        // comparison checks all four edges at once.
        const std::array<int, 4> have{s.bbox_left, s.bbox_top, s.bbox_right, s.bbox_bottom};
        EXPECT_EQ(have, m.box) << m.name << " collision box (left, top, right, bottom)";
    }
    // The table holds 34 rows with a box, so a count of 20 or less means the box comparison
    // silently stopped running.
    EXPECT_GT(boxes, 20);  // the box rows ran
}

// The display draws the coin icon at (L, T + 24) and the two-character coin count under it
// at (L, T + 32) in the digit font (monospaced, 10 wide, separation -2): the count covers the
// icon's lower rows, so the icon's picture keeps out of every digit's pixels.
TEST(SpriteMetrics, CoinCountLeavesTheCoinIconVisible) {
    // A fresh runner per test, so loaded content is read as the game sees it.
    game::testing::GameRunner g;
    const auto& assets = g.r.assets;
    const engine::SpriteAsset* icon = assets.sprite(assets.find_sprite("spr_coinhud"));
    const engine::SpriteAsset* digits = assets.sprite(assets.find_sprite("spr_numbers"));
    // Guards the dereferences below; a missing sprite fails here rather than crashing.
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(digits, nullptr);
    // Both work out to 8: the count sits 32 - 24 rows below the icon's top, and each 10-wide glyph
    // drawn with separation -2 starts 8 columns after the one before it.
    constexpr int kTextBelow = 32 - 24, kAdvance = 10 - 2;
    int icon_pixels = 0, overlaps = 0;
    std::string first;
    // Checks every animation frame of the icon, since the count is drawn over whichever frame is
    // showing.
    for (std::size_t f = 0; f < icon->frames.size(); ++f) {
        const engine::Image& img = icon->frames[f];
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // The top byte of the pixel value is treated as its opacity; fully transparent
                // icon pixels can be covered without harm and are skipped.
                if ((img.at(x, y) >> 24) == 0) continue;
                ++icon_pixels;
                // Every digit frame at both places, because either character of the count can be
                // any digit.
                for (std::size_t d = 0; d < digits->frames.size(); ++d)
                    for (int place = 0; place < 2; ++place) {
                        // Maps the icon pixel into the glyph's own pixels; e.g. icon pixel (10,
                        // 12) lands at glyph (10, 4) for the first character, outside a 10-wide
                        // glyph, and at (2, 4) for the second.
                        const int gx = x - place * kAdvance, gy = y - kTextBelow;
                        const engine::Image& glyph = digits->frames[d];
                        // Out-of-range coordinates mean the glyph doesn't reach this icon pixel;
                        // inside the range, only an opaque glyph pixel counts as covering it.
                        const bool covered = gx >= 0 && gy >= 0 && gx < glyph.width &&
                                             gy < glyph.height && (glyph.at(gx, gy) >> 24) != 0;
                        // overlaps counts every pixel, digit and place combination that collides,
                        // but only the first one is described, to keep the failure message short.
                        if (covered && overlaps++ == 0)
                            first = "frame " + std::to_string(f) + " pixel (" + std::to_string(x) +
                                    ", " + std::to_string(y) + ") under digit " + std::to_string(d);
                    }
            }
    }
    // Any overlap at all fails, with the first collision named to locate it in the art.
    EXPECT_EQ(overlaps, 0) << "the count covers the icon, first at " << first;
    // The total is over all frames, so with the 4 frames the table gives the icon this means more
    // than 20 opaque pixels per frame on average; it stops an empty or transparent icon from
    // passing the overlap check trivially.
    EXPECT_GT(icon_pixels, 4 * 20);  // the icon shows a coin in every frame
}

}  // namespace
