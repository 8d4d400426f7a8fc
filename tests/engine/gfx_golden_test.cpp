// Golden-image tests: exact pixels of the main drawing paths. Inspect a changed picture
// before re-writing the goldens with TARNWICK_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include "engine/gfx/renderer.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

using gfx_test::expect_golden;
using gfx_test::rgba;

// Each test gets a fresh renderer fed from these lists. The indices the tests pass (sprite 0, font
// sprite 1, background 0) are positions in the lists, so inserting an asset ahead of them would
// move every golden.
class Golden : public testing::Test {
protected:
    void SetUp() override {
        assets.sprites.push_back(gfx_test::sprite(8, 6, 2, 2, 3));  // 0: origin (2, 3)
        assets.sprites.push_back(gfx_test::font_sprite());          // 1
        BackgroundAsset bg;
        bg.image = gfx_test::pattern(7, 5);
        assets.backgrounds.push_back(bg);  // 0
        r.use_assets(&assets);
    }
    // Every test starts here. begin_frame sets the picture's size, and the clear fills it so that
    // untouched pixels in a golden are a known colour (by default 40, 40, 60), not whatever the
    // surface held.
    void canvas(int w, int h, int colour = make_colour_rgb(40, 40, 60)) {
        r.begin_frame(w, h);
        r.draw_clear(colour);
    }
    const Image& picture() { return *r.surface(kApplicationSurface); }

    // Members are destroyed in reverse order, so r goes before assets and the pointer handed to
    // use_assets never outlives the lists it points to.
    Assets assets;
    Renderer r;
};

TEST_F(Golden, SpriteOriginScaleRotationBlendAlpha) {
    canvas(64, 48);
    r.draw_sprite(0, 0, 6, 6);
    r.draw_sprite(0, 1, 6, 20);  // frame 1
    r.draw_sprite_ext(0, 0, 30, 12, 2, 1.5, 0, c_white, 1);
    r.draw_sprite_ext(0, 0, 20, 36, -1.5, 1, 30, c_yellow, 0.75);
    r.draw_sprite_ext(0, 1, 48, 34, 1, 2, -90, make_colour_rgb(255, 128, 128), 0.5);
    r.draw_sprite_part_ext(0, 0, 1.5, 0.3333, 4, 3.75, 44, 4, 2, 2, c_white, 1);
    expect_golden(picture(), "sprite_transform");
}

TEST_F(Golden, AdditiveAndSubtractiveBlending) {
    canvas(48, 32, make_colour_rgb(128, 128, 128));
    r.set_blend_mode(bm_add);
    r.set_colour(make_colour_rgb(200, 40, 0));
    r.draw_rectangle(2, 2, 20, 20, false);
    // Half alpha on an additive draw: the overlap is added again at half strength on top of the
    // first rectangle.
    r.set_alpha(0.5);
    r.draw_rectangle(10, 10, 30, 28, false);  // add on add clamps at white
    r.set_alpha(1);
    r.set_blend_mode(bm_subtract);
    r.set_colour(make_colour_rgb(100, 100, 100));
    r.draw_circle(34, 12, 9, false);
    r.draw_circle(40, 18, 9, false);  // overlaps subtract twice and clamp at black
    r.set_blend_mode(bm_normal);
    expect_golden(picture(), "blend_add_subtract");
}

TEST_F(Golden, FogSilhouettes) {
    canvas(40, 20);
    // With fog on, the sprite and rectangle keep only their shapes and take the fog colour,
    // whatever their tint.
    r.set_fog(true, c_black);
    r.draw_sprite_ext(0, 0, 6, 6, 2, 2, 0, c_yellow, 1);
    r.set_colour(c_white);
    r.draw_rectangle(22, 2, 26, 8, false);
    r.set_fog(true, c_red);
    r.draw_sprite_ext(0, 1, 30, 12, 1, 1, 45, c_white, 0.5);
    // Fog is switched off before the last sprite, so the golden also shows the setting ends and
    // the sprite draws in its own colours.
    r.set_fog(false, 0);
    r.draw_sprite(0, 0, 34, 4);
    expect_golden(picture(), "fog");
}

TEST_F(Golden, TiledBackgroundWithOffset) {
    canvas(40, 30);
    r.draw_background_tiled(0, 5, -3);
    r.draw_background_tiled_ext(0, 1, 2, 2, 1, c_aqua, 0.5);
    expect_golden(picture(), "background_tiled");
}

TEST_F(Golden, SpriteFontAlignmentBreaksAndWrapping) {
    canvas(96, 64);
    r.set_font(r.font_add_sprite(1, 33, true, 1));
    // The string holds both a # and an escaped \#, so the golden fixes how each one is drawn.
    r.draw_text(2, 2, "ABC#DEFG\\#H");
    r.set_halign(fa_center);
    r.set_valign(fa_middle);
    r.draw_text_colour(48, 30, "center#me", c_red, c_yellow, c_lime, c_aqua, 1);
    r.set_halign(fa_right);
    r.set_valign(fa_bottom);
    r.set_font(r.font_add_sprite(1, 33, false, -2));
    // The trailing space stays in the string, so how the wrap treats it is part of the golden.
    r.draw_text_ext(94, 62, "wrap these words ", -1, 40);
    // Alignment is a setting that persists, so it goes back to left and top here; otherwise the XY
    // below would be placed right- and bottom-aligned.
    r.set_halign(fa_left);
    r.set_valign(fa_top);
    r.draw_text_transformed(4, 40, "XY", 2, 1, 0);
    expect_golden(picture(), "text");
}

TEST_F(Golden, CircleGradientPrecision32) {
    canvas(40, 40, c_black);
    r.set_circle_precision(32);
    r.draw_circle_colour(20, 20, 16, make_colour_rgb(223, 223, 223), c_black, false);
    r.set_colour(c_red);
    r.draw_circle(20, 20, 18, true);
    expect_golden(picture(), "circle_gradient");
}

TEST_F(Golden, TexturedTriangleStripWithRepeat) {
    canvas(48, 24);
    int tex = r.background_get_texture(0);
    // Repeat lets the u values outside 0..1 wrap. It is turned off after the strip because the
    // setting would otherwise carry into later draws.
    r.set_repeat(true);
    r.draw_primitive_begin_texture(pr_trianglestrip, tex);
    for (int i = 0; i <= 4; ++i) {
        // u runs from -0.5 at i = 0 to 1.5 at i = 4, so the strip wraps past both edges of the
        // texture.
        double x = 4 + i * 10, u = -0.5 + i * 0.5;
        // Alpha runs from -0.25 at i = 0 to 1.15 at i = 4 (-0.25 + 4 × 0.35).
        double a = -0.25 + i * 0.35;  // outside 0..1 at both ends
        r.draw_vertex_texture_colour(x, 4 + (i % 2) * 3, u, 0, c_white, a);
        r.draw_vertex_texture_colour(x, 20 - (i % 2) * 3, u, 1, make_colour_rgb(255, 200, 120), a);
    }
    r.draw_primitive_end();
    r.set_repeat(false);
    expect_golden(picture(), "triangle_strip");
}

TEST_F(Golden, DrawIntoSurfaceAndBack) {
    canvas(48, 32);
    int s = r.surface_create(16, 12);
    ASSERT_TRUE(r.surface_set_target(s));
    // The clear uses alpha 0, so the surface starts fully clear rather than black.
    r.draw_clear_alpha(c_black, 0);
    r.set_colour(c_lime);
    r.draw_rectangle(0, 0, 15, 11, true);
    r.draw_sprite(0, 0, 6, 5);
    // After the reset, drawing goes back to the application surface that picture() reads.
    r.surface_reset_target();
    r.draw_surface(s, 2, 2);
    r.draw_surface_ext(s, 24, 4, 1.5, 2, 0, c_white, 0.5);
    r.draw_surface_stretched(s, 2, 18, 8, 12);
    expect_golden(picture(), "surface_roundtrip");
}

TEST_F(Golden, ViewTransformAndGuiCoordinates) {
    // A view at (100, 50) drawn at half its port size; later drawing with no view.
    canvas(32, 24, c_black);
    // The translation maps room point (100, 50) to picture pixel (0, 0). The clip covers the whole
    // 32 x 24 picture.
    r.begin_view(kApplicationSurface, Affine::translate(-100, -50), ClipRect{0, 0, 32, 24});
    r.set_colour(c_red);
    r.draw_rectangle(100, 50, 103, 53, false);  // room coordinates: top-left of the picture
    r.end_view();
    r.set_colour(c_blue);
    r.draw_rectangle(28, 20, 31, 23, false);  // picture coordinates
    // These corner checks pin the view mapping apart from the golden file. Rewriting the goldens
    // cannot hide a shifted view.
    EXPECT_EQ(picture().at(0, 0), rgba(255, 0, 0));
    EXPECT_EQ(picture().at(31, 23), rgba(0, 0, 255));
    expect_golden(picture(), "view_gui");
}

}  // namespace
}  // namespace engine
