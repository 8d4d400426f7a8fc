// Rasterizing off: the same drawing gives the same draw state and the same pixels in every
// surface the game reads back, while the picture stays undrawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/draw.h"
#include "engine/api/shader.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/runner/runner.h"
#include "error_capture.h"
#include "gfx_test_util.h"
#include "tests/temp_dir.h"

namespace engine {
namespace {

// Two renderers over the same assets, one rasterizing and one not, that get the same calls.
class Twins : public testing::Test {
protected:
    // Both twins get the same sprites (0 is a 4 x 4 sprite of three frames with its origin at (1,
    // 1), 1 is the test font) and a 16 x 16 frame, so the rasterize switch is the only difference
    // between them.
    void SetUp() override {
        assets.sprites.push_back(gfx_test::sprite(4, 4, 3, 1, 1));  // 0
        assets.sprites.push_back(gfx_test::font_sprite());          // 1
        off.set_rasterize(false);
        for (Renderer* r : {&on, &off}) {
            r->use_assets(&assets);
            r->begin_frame(16, 16);
        }
    }
    // Runs the calls on the rasterizing twin first, then on the other. Anything the lambda
    // captures must not change between the two runs, or the twins are no longer given the same
    // calls.
    void both(const std::function<void(Renderer&)>& calls) {
        calls(on);
        calls(off);
    }

    // Declared before the renderers, so the assets are destroyed after the renderers that point at
    // them.
    Assets assets;
    Renderer on, off;
};

// A drawing script into game surfaces; what it reads back goes into `seen`.
struct Script {
    const char* what;
    std::function<void(Renderer&, std::vector<int>& seen)> run;
};

// Every pixel of a surface, read the way game code reads it.
void read_all(Renderer& r, int s, std::vector<int>& seen) {
    for (int y = 0; y < r.surface_get_height(s); ++y) {
        for (int x = 0; x < r.surface_get_width(s); ++x)
            seen.push_back(r.surface_getpixel(s, x, y));
    }
}

// Both twins run each script, and the off twin's reads must equal what the rasterizing twin
// actually drew. Surface ids and error counts build up across scripts, because the twins are never
// reset and make the same calls in the same order.
TEST_F(Twins, GameSurfacesReadBackAsIfDrawnAtOnce) {
    const Script scripts[] = {
        {"a light map: clear, fill, subtracted circles",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(12, 10);
             r.surface_set_target(s);
             r.draw_rectangle(0, 0, 11, 9, false);  // under the clear: gone
             r.draw_clear_alpha(c_black, 1);
             r.set_colour(0x808080);
             r.draw_rectangle(1, 1, 10, 8, false);
             r.set_blend_mode(bm_subtract);
             r.draw_circle_colour(5, 5, 4, 0x505050, c_black, false);
             r.set_blend_mode(bm_normal);
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
        {"outlines, lines, points, a wide line, fog",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(12, 12);
             r.surface_set_target(s);
             r.set_alpha(0.5);
             r.draw_rectangle_colour(1, 1, 10, 10, c_red, c_blue, c_lime, c_white, true);
             r.draw_line_colour(0, 11, 11, 0, c_yellow, c_aqua);
             r.draw_point(6, 2);
             r.draw_triangle(2, 2, 9, 3, 4, 9, true);
             r.set_fog(true, c_fuchsia);
             r.draw_line_width(0, 6, 11, 7, 2);
             r.set_fog(false, 0);
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
        {"a read between fills, then more fills",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(8, 8);
             r.surface_set_target(s);
             r.draw_clear(c_navy);
             r.draw_circle(4, 4, 3, false);
             // A read in the middle of drawing must already show the clear and the circle. The
             // add-blended rectangle that follows must then land on those same values.
             seen.push_back(r.surface_getpixel(s, 4, 4));
             r.set_blend_mode(bm_add);
             r.draw_rectangle(0, 0, 5, 5, false);
             r.set_blend_mode(bm_normal);
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
        {"fills, then a sprite, text and a textured strip over them",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(16, 12);
             r.surface_set_target(s);
             r.draw_clear_alpha(c_gray, 0.5);
             r.draw_rectangle(2, 2, 13, 9, false);
             // Uses subimage 1, scale 2 × 1.5, a 30-degree turn, an orange tint and alpha 0.75.
             // The textured calls that follow draw over the fills still waiting beneath them.
             r.draw_sprite_ext(0, 1, 6, 6, 2, 1.5, 30, c_orange, 0.75);
             r.set_font(r.font_add_sprite(1, 33, true, 1));
             r.draw_text(1, 1, "#$%");
             // Uses frame 2 of sprite 0. The four vertices form two triangles covering x 0..6 and
             // y 8..12.
             r.draw_primitive_begin_texture(pr_trianglestrip, r.sprite_get_texture(0, 2));
             r.draw_vertex_texture(0, 8, 0, 0);
             r.draw_vertex_texture(6, 8, 1, 0);
             r.draw_vertex_texture(0, 12, 0, 1);
             r.draw_vertex_texture(6, 12, 1, 1);
             r.draw_primitive_end();
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
        {"a surface with waiting fills drawn into another, and onto itself",
         [](Renderer& r, std::vector<int>& seen) {
             // Surface a is first filled and read by b while its fills may still be waiting. It is
             // then drawn onto itself at an offset of (2, 0).
             int a = r.surface_create(8, 8), b = r.surface_create(8, 8);
             r.surface_set_target(a);
             r.draw_clear(c_maroon);
             r.draw_circle(3, 3, 3, false);
             r.surface_reset_target();
             r.surface_set_target(b);
             r.draw_rectangle(0, 0, 7, 3, false);
             r.draw_surface_ext(a, 1, 1, 1, 1, 0, c_white, 0.5);
             r.surface_reset_target();
             r.surface_set_target(a);
             r.draw_rectangle(4, 4, 7, 7, false);
             r.draw_surface(a, 2, 0);
             r.surface_reset_target();
             read_all(r, a, seen);
             read_all(r, b, seen);
         }},
        {"a plain fill through a shader",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(8, 8);
             r.surface_set_target(s);
             r.draw_clear(c_teal);
             // Only the first rectangle is drawn through the blur shader. The reset means the
             // second rectangle is a plain fill again.
             r.shaders().set(kernel_blur);
             r.draw_rectangle(1, 1, 6, 6, false);
             r.shaders().reset();
             r.draw_rectangle(3, 3, 4, 4, false);
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
        {"more fills than wait at once, never cleared",
         [](Renderer& r, std::vector<int>& seen) {
             int s = r.surface_create(4, 4);
             r.surface_set_target(s);
             r.set_blend_mode(bm_add);
             r.set_alpha(1.0 / 255);
             // The index cycles through all 16 pixels, so each pixel takes 20000 / 16 = 1250 added
             // points at alpha 1/255.
             for (int i = 0; i < 20000; ++i) r.draw_point(i % 4, i / 4 % 4);
             r.surface_reset_target();
             read_all(r, s, seen);
         }},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        std::vector<int> drawn, kept;
        // The twins are separate renderers, so the order of these two runs cannot change either
        // result.
        script.run(on, drawn);
        script.run(off, kept);
        EXPECT_EQ(kept, drawn);
        // A script that reports an error on only one twin shows up here, even when the pixels
        // agree.
        EXPECT_EQ(off.error_count(), on.error_count());
    }
}

TEST_F(Twins, ThePictureStaysUndrawnAndTheDrawStateAsDrawing) {
    // Captures reports from both twins. The missing background is reported once by each, which
    // accounts for the 2 expected below.
    ErrorCapture errors;
    both([](Renderer& r) {
        r.draw_clear(c_red);
        r.set_colour(c_lime);
        r.set_alpha(0.25);
        r.set_blend_mode(bm_add);
        r.set_font(r.font_add_sprite(1, 33, true, 0));
        r.set_halign(fa_center);
        r.draw_rectangle(0, 0, 15, 15, false);
        r.draw_sprite(0, 0, 8, 8);
        r.draw_text(8, 2, "!!");
        r.draw_background_tiled(7, 0, 0);  // no such background: reported either way
        r.draw_primitive_begin(pr_trianglelist);
        r.draw_vertex(0, 0);
        // The view's own surface gets no pixels either.
        int view = r.surface_create(16, 16);
        // The view surface is the first surface either twin creates, which is why it is checked
        // below as id 1.
        r.begin_view(view, Affine{}, ClipRect{0, 0, 16, 16});
        r.draw_rectangle(0, 0, 15, 15, false);
        r.end_view();
        r.finish_frame();
    });
    EXPECT_EQ(off.colour(), on.colour());
    EXPECT_EQ(off.alpha(), on.alpha());
    EXPECT_EQ(off.blend_mode(), on.blend_mode());
    EXPECT_EQ(off.font(), on.font());
    // This string has a '#' in it, so its height covers more than one line of the font chosen
    // above.
    EXPECT_EQ(off.string_width("!!#!"), on.string_width("!!#!"));
    EXPECT_EQ(off.string_height("!!#!"), on.string_height("!!#!"));
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(off.error_count(), on.error_count());
    EXPECT_EQ(off.target_depth(), on.target_depth());
    // The view surface still exists at its created size; only its pixels are missing.
    EXPECT_EQ(off.surface_get_width(1), 16);

    const Image& picture = *off.surface(kApplicationSurface);
    EXPECT_EQ(picture.width, 16);
    // ASSERT stops at the first pixel that is not zero, even though the calls began with a red
    // clear.
    for (std::uint32_t p : picture.pixels) ASSERT_EQ(p, 0u);
    for (std::uint32_t p : off.surface(1)->pixels) ASSERT_EQ(p, 0u);
    // The same calls do paint when rasterizing is on, so the zeros above come from the switch and
    // not from the drawing.
    EXPECT_NE(on.surface(kApplicationSurface)->at(0, 0), 0u);
    // No picture is finished, so none can be saved or shown as if it were this frame's.
    EXPECT_EQ(off.frame().width, 0);
    EXPECT_EQ(on.frame().width, 16);
    // Saving the empty frame must fail. The file name is never written.
    EXPECT_FALSE(save_png(off.frame(), "unused.png"));
}

TEST_F(Twins, RasterizingAgainDrawsWhatWaitsAndTheNextFrames) {
    both([](Renderer& r) {
        int s = r.surface_create(6, 6);
        r.surface_set_target(s);
        r.draw_clear(c_olive);
        r.draw_circle(3, 3, 2, false);
        r.surface_reset_target();
    });
    // Turning rasterizing back on must draw the olive clear and circle still waiting on surface 1.
    // The pixels then match the other twin before either twin draws again.
    off.set_rasterize(true);
    // The const view of the pixels draws nothing itself: the switch did.
    const Renderer& kept = off;
    EXPECT_EQ(kept.surface(1)->pixels, on.surface(1)->pixels);
    // After the switch, a new frame that draws surface 1 must come out the same in both twins.
    both([](Renderer& r) {
        r.begin_frame(16, 16);
        r.draw_clear(c_blue);
        r.draw_surface(1, 2, 2);
        r.finish_frame();
    });
    EXPECT_EQ(off.frame().pixels, on.frame().pixels);
}

// Surface 1 is freed and surface 2 is lost while each still has a fill waiting.
TEST_F(Twins, FreedAndLostSurfacesForgetWhatWaits) {
    both([](Renderer& r) {
        int s = r.surface_create(6, 6);
        r.surface_set_target(s);
        r.draw_rectangle(0, 0, 5, 5, false);
        r.surface_reset_target();
        r.surface_free(s);
        int t = r.surface_create(6, 6);
        r.surface_set_target(t);
        r.draw_rectangle(1, 1, 2, 2, false);
        r.surface_reset_target();
        r.lose_surfaces();
    });
    // When rasterizing resumes, the waiting fills must be dropped with their surfaces. The check
    // is that no error is reported and neither surface comes back.
    off.set_rasterize(true);
    EXPECT_FALSE(off.surface_exists(1));
    EXPECT_FALSE(off.surface_exists(2));
    EXPECT_EQ(off.error_count(), 0);
}

// With no finished picture the game's screenshot saves nothing and says why, rather than
// writing a blank file as if it had worked.
TEST(ScreenSave, NoPictureNoFile) {
    Runner r;
    // Binds r to the scope, so the free functions screen_save and screen_save_part act on it.
    RunnerScope scope{r};
    r.errors.quiet = true;
    const std::string file = test_support::test_temp_path("no_picture", ".png").string();
    struct Case {
        const char* what;
        std::function<bool()> save;
    } cases[] = {
        {"whole", [&] { return screen_save(file); }},
        {"part", [&] { return screen_save_part(file, 0, 0, 4, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the file first keeps a file from an earlier case from passing or failing the
        // check for this one.
        std::remove(file.c_str());
        r.errors.clear();
        // Rasterizing is turned off and no frame is ever finished, so there is no picture to save.
        r.gfx.set_rasterize(false);
        EXPECT_FALSE(c.save());
        EXPECT_FALSE(std::ifstream(file).good());
        // Expects exactly one message per case, and that message must name the missing picture.
        ASSERT_EQ(r.errors.messages().size(), 1u);
        EXPECT_NE(r.errors.messages()[0].find("no picture"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
