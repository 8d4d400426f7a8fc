/*
 * Implements the runner's drawing functions as thin calls on the renderer, plus tile reads on the
 * current room and PNG saving of the finished frame. Every renderer call goes through gfx(), which
 * hands the renderer the loaded assets first, and sprite calls turn subimage -1 into the running
 * instance's image_index. Tile reads report a missing tile as a runner error and give a fixed
 * fallback value. The screen saves copy from the last finished frame and report each failure
 * through runner_error.
 */
#include "engine/api/draw.h"

#include "engine/core/errors.h"
#include "engine/gfx/screen_save.h"
#include "engine/gfx/tiles.h"
#include "engine/platform/save_area.h"
#include "engine/runner/runner.h"

namespace engine {

// The public constant and the renderer's own must stay equal, since the surface calls here pass
// ids through untranslated; the build fails if they drift apart.
static_assert(application_surface == kApplicationSurface);

Renderer& gfx() {
    Runner& r = runner();
    // Handed over on every call, so the renderer always draws from the runner's current asset
    // tables.
    r.gfx.use_assets(&r.assets);
    return r.gfx;
}

namespace {
// Subimage -1 is the calling instance's image_index.
double subimage(double sub) {
    // Only exactly -1 is replaced; other values, negative or fractional, go to the renderer as
    // they are, e.g. 2.7 stays 2.7.
    if (sub != -1) return sub;
    Instance* self = runner().self();
    // Outside any instance's event there is no self, and frame 0 is used.
    return self ? self->image_index : 0;
}

std::optional<Tile> tile_or_report(int id, const char* fn) {
    std::optional<Tile> t = tile_find(runner().room, id);
    // The message names the calling function and the id, e.g. "tile_get_x: tile 7 does not exist".
    if (!t) runner_error(std::string(fn) + ": tile " + std::to_string(id) + " does not exist");
    return t;
}

// One field of a tile; `missing` (after the error) when the tile does not exist.
template <class T>
T tile_field(int id, const char* fn, T Tile::*field, T missing) {
    const std::optional<Tile> t = tile_or_report(id, fn);
    // A pointer to member picks the field, so the tile readers below share one lookup and one
    // error path.
    return t ? (*t).*field : missing;
}
}  // namespace

void draw_set_colour(long long c) { gfx().set_colour(c); }
// The color spellings call the same renderer setters as the colour ones, so both share one drawing
// state.
void draw_set_color(long long c) { gfx().set_colour(c); }
// The colour is set as long long but read back narrowed to int.
int draw_get_colour() { return gfx().colour(); }
int draw_get_color() { return gfx().colour(); }
void draw_set_alpha(double a) { gfx().set_alpha(a); }
double draw_get_alpha() { return gfx().alpha(); }
void draw_set_blend_mode(int mode) { gfx().set_blend_mode(mode); }
void draw_set_circle_precision(int n) { gfx().set_circle_precision(n); }
void draw_set_font(int font) { gfx().set_font(font); }
void draw_set_halign(int a) { gfx().set_halign(a); }
void draw_set_valign(int a) { gfx().set_valign(a); }
void draw_enable_drawevent(bool on) { gfx().set_draw_events(on); }
// Only the on flag and the colour reach the renderer; the fog's start and end distances are
// dropped.
void d3d_set_fog(bool on, long long colour, double, double) { gfx().set_fog(on, colour); }
void d3d_transform_set_identity() { gfx().transform_set_identity(); }
// The z argument is dropped, as the renderer's transform takes x and y only; the same holds for
// the translations below.
void d3d_transform_set_scaling(double sx, double sy, double) {
    gfx().transform_set_scaling(sx, sy);
}
void d3d_transform_set_translation(double x, double y, double) {
    gfx().transform_set_translation(x, y);
}
void d3d_transform_add_translation(double x, double y, double) {
    gfx().transform_add_translation(x, y);
}
void texture_set_interpolation(bool on) { gfx().set_interpolation(on); }
// The _ext forms write one sampler's state directly, where the plain forms go through the
// renderer's setters.
void texture_set_interpolation_ext(int sampler, bool on) { gfx().sampler(sampler).linear = on; }
void texture_set_repeat(bool on) { gfx().set_repeat(on); }
void texture_set_repeat_ext(int sampler, bool on) { gfx().sampler(sampler).repeat = on; }
void texture_set_stage(int sampler, int tex) { gfx().sampler(sampler).texture = tex; }
double texture_get_texel_width(int tex) { return gfx().texture_get_texel_width(tex); }
double texture_get_texel_height(int tex) { return gfx().texture_get_texel_height(tex); }

void draw_sprite(int spr, double sub, double x, double y) {
    gfx().draw_sprite(spr, subimage(sub), x, y);
}
void draw_sprite_ext(int spr, double sub, double x, double y, double xscale, double yscale,
                     double angle, long long colour, double alpha) {
    gfx().draw_sprite_ext(spr, subimage(sub), x, y, xscale, yscale, angle, colour, alpha);
}
void draw_sprite_part(int spr, double sub, double left, double top, double w, double h, double x,
                      double y) {
    gfx().draw_sprite_part(spr, subimage(sub), left, top, w, h, x, y);
}
void draw_sprite_part_ext(int spr, double sub, double left, double top, double w, double h,
                          double x, double y, double xscale, double yscale, long long colour,
                          double alpha) {
    gfx().draw_sprite_part_ext(spr, subimage(sub), left, top, w, h, x, y, xscale, yscale, colour,
                               alpha);
}
// Draws several parts of one frame in one call, with the subimage resolved once for all of them.
void draw_sprite_parts(int spr, double sub, std::span<const SpritePart> parts) {
    gfx().draw_sprite_parts(spr, subimage(sub), parts);
}
bool draw_get_visible_area(DrawArea& out) { return gfx().visible_area(out); }
void draw_sprite_stretched(int spr, double sub, double x, double y, double w, double h) {
    gfx().draw_sprite_stretched(spr, subimage(sub), x, y, w, h);
}
void draw_sprite_stretched_ext(int spr, double sub, double x, double y, double w, double h,
                               long long colour, double alpha) {
    gfx().draw_sprite_stretched_ext(spr, subimage(sub), x, y, w, h, colour, alpha);
}
void draw_self() {
    Instance* self = runner().self();
    // Does nothing outside an instance's event; draw_instance gets the whole instance, so its own
    // sprite and frame are drawn, not arguments.
    if (self != nullptr) gfx().draw_instance(*self);
}
int sprite_get_width(int spr) { return gfx().sprite_get_width(spr); }
int sprite_get_height(int spr) { return gfx().sprite_get_height(spr); }
int sprite_get_xoffset(int spr) { return gfx().sprite_get_xoffset(spr); }
int sprite_get_yoffset(int spr) { return gfx().sprite_get_yoffset(spr); }
// Resolves subimage -1 the way the sprite draws do.
int sprite_get_texture(int spr, double sub) { return gfx().sprite_get_texture(spr, subimage(sub)); }
std::array<double, 8> sprite_get_uvs(int spr, double sub) { return gfx().sprite_get_uvs(spr, sub); }
// Backgrounds have a single image, so these calls take no subimage.
void draw_background(int bg, double x, double y) { gfx().draw_background(bg, x, y); }
void draw_background_ext(int bg, double x, double y, double xscale, double yscale, double angle,
                         long long colour, double alpha) {
    gfx().draw_background_ext(bg, x, y, xscale, yscale, angle, colour, alpha);
}
void draw_background_part(int bg, double left, double top, double w, double h, double x, double y) {
    gfx().draw_background_part(bg, left, top, w, h, x, y);
}
void draw_background_part_ext(int bg, double left, double top, double w, double h, double x,
                              double y, double xscale, double yscale, long long colour,
                              double alpha) {
    gfx().draw_background_part_ext(bg, left, top, w, h, x, y, xscale, yscale, colour, alpha);
}
void draw_background_stretched(int bg, double x, double y, double w, double h) {
    gfx().draw_background_stretched(bg, x, y, w, h);
}
void draw_background_stretched_ext(int bg, double x, double y, double w, double h, long long colour,
                                   double alpha) {
    gfx().draw_background_stretched_ext(bg, x, y, w, h, colour, alpha);
}
void draw_background_tiled(int bg, double x, double y) { gfx().draw_background_tiled(bg, x, y); }
void draw_background_tiled_ext(int bg, double x, double y, double xscale, double yscale,
                               long long colour, double alpha) {
    gfx().draw_background_tiled_ext(bg, x, y, xscale, yscale, colour, alpha);
}
int background_get_width(int bg) { return gfx().background_get_width(bg); }
int background_get_height(int bg) { return gfx().background_get_height(bg); }
int background_get_texture(int bg) { return gfx().background_get_texture(bg); }

// Tile layers and tiles are read from the runner's current room, not from the renderer.
int tile_layer_find(double depth, double x, double y) {
    return tile_layer_find(runner().room, depth, x, y);
}
bool tile_exists(int id) { return tile_exists(runner().room, id); }
int tile_get_background(int id) {
    // -1 is the value a missing tile gives, after the reported error.
    return tile_field(id, "tile_get_background", &Tile::background, -1);
}
// A missing tile reads as 0.0 for every position and size field.
double tile_get_left(int id) { return tile_field(id, "tile_get_left", &Tile::left, 0.0); }
double tile_get_top(int id) { return tile_field(id, "tile_get_top", &Tile::top, 0.0); }
double tile_get_width(int id) { return tile_field(id, "tile_get_width", &Tile::width, 0.0); }
double tile_get_height(int id) { return tile_field(id, "tile_get_height", &Tile::height, 0.0); }
double tile_get_x(int id) { return tile_field(id, "tile_get_x", &Tile::x, 0.0); }
double tile_get_y(int id) { return tile_field(id, "tile_get_y", &Tile::y, 0.0); }
// Hiding and showing change the room's tile layer at that depth; nothing goes through the
// renderer.
void tile_layer_hide(double depth) { tile_layer_set_visible(runner().room, depth, false); }
void tile_layer_show(double depth) { tile_layer_set_visible(runner().room, depth, true); }

// first is the character that the sprite's frame 0 stands for, and sep the space between
// characters.
int font_add_sprite(int spr, int first, bool proportional, int sep) {
    return gfx().font_add_sprite(spr, first, proportional, sep);
}
void draw_text(double x, double y, std::string_view s) { gfx().draw_text(x, y, s); }
// Draws one string at many positions in one call, each pair being an x and a y.
void draw_text_copies(std::span<const std::array<double, 2>> at, std::string_view s) {
    gfx().draw_text_copies(at, s);
}
// sep is the distance between lines and w the width at which lines wrap.
void draw_text_ext(double x, double y, std::string_view s, double sep, double w) {
    gfx().draw_text_ext(x, y, s, sep, w);
}
void draw_text_colour(double x, double y, std::string_view s, long long c1, long long c2,
                      long long c3, long long c4, double alpha) {
    gfx().draw_text_colour(x, y, s, c1, c2, c3, c4, alpha);
}
// The color spelling shares the colour implementation, as do the rectangle, circle and vertex
// pairs below.
void draw_text_color(double x, double y, std::string_view s, long long c1, long long c2,
                     long long c3, long long c4, double alpha) {
    gfx().draw_text_colour(x, y, s, c1, c2, c3, c4, alpha);
}
void draw_text_transformed(double x, double y, std::string_view s, double xscale, double yscale,
                           double angle) {
    gfx().draw_text_transformed(x, y, s, xscale, yscale, angle);
}
void draw_text_ext_transformed(double x, double y, std::string_view s, double sep, double w,
                               double xscale, double yscale, double angle) {
    gfx().draw_text_ext_transformed(x, y, s, sep, w, xscale, yscale, angle);
}
// Measured with the font currently set in the renderer.
double string_width(std::string_view s) { return gfx().string_width(s); }
double string_height(std::string_view s) { return gfx().string_height(s); }
double string_width_ext(std::string_view s, double sep, double w) {
    return gfx().string_width_ext(s, sep, w);
}
double string_height_ext(std::string_view s, double sep, double w) {
    return gfx().string_height_ext(s, sep, w);
}

// With outline set only the edges are drawn.
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    gfx().draw_rectangle(x1, y1, x2, y2, outline);
}
void draw_rectangle_colour(double x1, double y1, double x2, double y2, long long c1, long long c2,
                           long long c3, long long c4, bool outline) {
    gfx().draw_rectangle_colour(x1, y1, x2, y2, c1, c2, c3, c4, outline);
}
void draw_rectangle_color(double x1, double y1, double x2, double y2, long long c1, long long c2,
                          long long c3, long long c4, bool outline) {
    gfx().draw_rectangle_colour(x1, y1, x2, y2, c1, c2, c3, c4, outline);
}
void draw_circle(double x, double y, double r, bool outline) {
    gfx().draw_circle(x, y, r, outline);
}
// c1 is the colour at the centre and c2 the colour at the edge.
void draw_circle_colour(double x, double y, double r, long long c1, long long c2, bool outline) {
    gfx().draw_circle_colour(x, y, r, c1, c2, outline);
}
void draw_circle_color(double x, double y, double r, long long c1, long long c2, bool outline) {
    gfx().draw_circle_colour(x, y, r, c1, c2, outline);
}
void draw_line(double x1, double y1, double x2, double y2) { gfx().draw_line(x1, y1, x2, y2); }
void draw_line_colour(double x1, double y1, double x2, double y2, long long c1, long long c2) {
    gfx().draw_line_colour(x1, y1, x2, y2, c1, c2);
}
void draw_line_width(double x1, double y1, double x2, double y2, double w) {
    gfx().draw_line_width(x1, y1, x2, y2, w);
}
void draw_point(double x, double y) { gfx().draw_point(x, y); }
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    gfx().draw_triangle(x1, y1, x2, y2, x3, y3, outline);
}
// A primitive is built between begin and end: the vertices given in between are collected and
// drawn at draw_primitive_end, so the calls must come in that order.
void draw_primitive_begin(int kind) { gfx().draw_primitive_begin(kind); }
void draw_primitive_begin_texture(int kind, int tex) {
    gfx().draw_primitive_begin_texture(kind, tex);
}
void draw_vertex(double x, double y) { gfx().draw_vertex(x, y); }
void draw_vertex_colour(double x, double y, long long colour, double alpha) {
    gfx().draw_vertex_colour(x, y, colour, alpha);
}
void draw_vertex_color(double x, double y, long long colour, double alpha) {
    gfx().draw_vertex_colour(x, y, colour, alpha);
}
void draw_vertex_texture(double x, double y, double u, double v) {
    gfx().draw_vertex_texture(x, y, u, v);
}
void draw_vertex_texture_colour(double x, double y, double u, double v, long long colour,
                                double alpha) {
    gfx().draw_vertex_texture_colour(x, y, u, v, colour, alpha);
}
void draw_vertex_texture_color(double x, double y, double u, double v, long long colour,
                               double alpha) {
    gfx().draw_vertex_texture_colour(x, y, u, v, colour, alpha);
}
void draw_primitive_end() { gfx().draw_primitive_end(); }

// Surface ids come from the renderer and are what the other surface calls take.
int surface_create(double w, double h) { return gfx().surface_create(w, h); }
void surface_free(int id) { gfx().surface_free(id); }
bool surface_exists(int id) { return gfx().surface_exists(id); }
// Drawing goes into the surface until surface_reset_target; both give false when the renderer does
// not make the change.
bool surface_set_target(int id) { return gfx().surface_set_target(id); }
bool surface_reset_target() { return gfx().surface_reset_target(); }
int surface_get_width(int id) { return gfx().surface_get_width(id); }
int surface_get_height(int id) { return gfx().surface_get_height(id); }
// Reads one pixel of the surface as an int colour.
int surface_getpixel(int id, double x, double y) { return gfx().surface_getpixel(id, x, y); }
int surface_get_texture(int id) { return gfx().surface_get_texture(id); }
void draw_surface(int id, double x, double y) { gfx().draw_surface(id, x, y); }
void draw_surface_ext(int id, double x, double y, double xscale, double yscale, double angle,
                      long long colour, double alpha) {
    gfx().draw_surface_ext(id, x, y, xscale, yscale, angle, colour, alpha);
}
void draw_surface_stretched(int id, double x, double y, double w, double h) {
    gfx().draw_surface_stretched(id, x, y, w, h);
}
void draw_surface_stretched_ext(int id, double x, double y, double w, double h, long long colour,
                                double alpha) {
    gfx().draw_surface_stretched_ext(id, x, y, w, h, colour, alpha);
}
void draw_surface_part(int id, double left, double top, double w, double h, double x, double y) {
    gfx().draw_surface_part(id, left, top, w, h, x, y);
}
// Fills the current target with one colour; the alpha form also sets the alpha written.
void draw_clear(long long colour) { gfx().draw_clear(colour); }
void draw_clear_alpha(long long colour, double alpha) { gfx().draw_clear_alpha(colour, alpha); }

// The window calls go to the renderer's window object.
void window_set_size(int w, int h) { gfx().window().set_size(w, h); }
int window_get_width() { return gfx().window().get_width(); }
int window_get_height() { return gfx().window().get_height(); }
void window_set_fullscreen(bool on) { gfx().window().set_fullscreen(on); }
bool window_get_fullscreen() { return gfx().window().get_fullscreen(); }
void window_center() { gfx().window().center(); }
void window_set_position(int x, int y) { gfx().window().set_position(x, y); }
void window_set_caption(const std::string& caption) { gfx().window().set_caption(caption); }
std::string window_get_caption() { return gfx().window().caption(); }
int display_get_width() { return gfx().window().display_get_width(); }
int display_get_height() { return gfx().window().display_get_height(); }
// Only vsync is applied; the first argument is ignored.
void display_reset(int, bool vsync) { gfx().window().set_vsync(vsync); }

void show_message(std::string_view text) {
    Renderer& g = gfx();
    // The message box also carries a picture the renderer makes from the same text.
    g.window().show_message(std::string(text), g.message_picture(text));
}

namespace {
// The finished picture, or nullptr (reported): there is none before the first frame is
// finished, nor while rasterizing is off.
const Image* finished_picture(const char* fn) {
    const Image& f = gfx().frame();
    // A frame with both width and height above zero counts as finished; a 0 by 0 image fails the
    // test.
    if (f.width > 0 && f.height > 0) return &f;
    runner_error(std::string(fn) + ": " + std::string(kNoPictureToSave));
    return nullptr;
}

bool save_reported(const Image& img, const std::string& path, const char* fn) {
    std::string error;
    // A file of the save area goes through the folder's handle.
    if (save_png(img, runner().platform.folder_of(path).get(), path, &error)) return true;
    // error carries save_png's own reason, prefixed with the calling function's name.
    runner_error(std::string(fn) + ": " + error);
    return false;
}
}  // namespace

bool screen_save(const std::string& path) {
    const Image* f = finished_picture("screen_save");
    // Each failure is reported once: a missing frame by finished_picture, a write error by
    // save_reported.
    return f != nullptr && save_reported(*f, path, "screen_save");
}

bool screen_save_part(const std::string& path, int x, int y, int w, int h) {
    // An empty or negative size gives false at once, with no error reported.
    if (w <= 0 || h <= 0) return false;
    const Image* picture = finished_picture("screen_save_part");
    if (picture == nullptr) return false;
    const Image& f = *picture;
    // part is a new w by h image; pixels that fall outside the frame are left as the constructor
    // made them.
    Image part(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // E.g. x = -2 and w = 5 on a frame 100 wide copy frame columns 0 to 2 into part
            // columns 2 to 4, while part columns 0 and 1 stay as made.
            int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < f.width && sy < f.height) part.at(i, j) = f.at(sx, sy);
        }
    }
    // The part is saved only after the copy, so the file never holds a half-filled picture from
    // this call.
    return save_reported(part, path, "screen_save_part");
}

}  // namespace engine
