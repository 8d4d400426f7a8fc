// The software renderer: draw state, surfaces, textures, fonts and every drawing call of
// the runner. The runner owns one; game code reaches it through the built-ins of
// engine/api/draw.h. It draws from the Assets given by use_assets(), so tests can use it
// without a Runner.
//
// Coordinates: drawing goes through the world transform (d3d_transform_*) and then, while
// no surface is the target, through the current view (room to picture). With a surface as
// target, coordinates are the surface's own pixels. Coverage and blending rules are those of
// engine/gfx/raster.h: pixel centres decide coverage, nearest-neighbour sampling unless
// texture interpolation is on, and the blend formulas documented there.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/errors.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/draw_kinds.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/row_pool.h"
#include "engine/gfx/stages.h"
#include "engine/platform/window.h"

namespace engine {

class Instance;
class ParticleWorld;
class ShaderState;
struct RoomState;
struct TileLayer;
struct View;

// The application surface's id; game surfaces get ids from 1.
inline constexpr int kApplicationSurface = 0;
// Fonts made by font_add_sprite get ids from here; font assets keep their asset index.
inline constexpr int kAddedFontBase = 1000;
inline constexpr int kDefaultCirclePrecision = 24;

// The rim of a circle of n slices (a precision the renderer allows: 4 to 64 in steps of 4) on
// the unit circle, i = 0..n: {cos a, sin a} of a = 2 pi i / n, the very doubles the calls give.
std::span<const Vec2> unit_circle(int n);

// The frame index a subimage value names: floor(sub) modulo count (also for negatives).
int frame_index(double sub, int count);

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void use_assets(const Assets* assets) { assets_ = assets; }
    const Assets* assets() const { return assets_; }

    // ---- draw state (global, persists until changed) --------------------------------------
    void set_colour(long long c) { colour_ = colour_bits(c); }
    int colour() const { return colour_; }
    void set_alpha(double a);  // clamped to 0..1
    double alpha() const { return alpha_; }
    void set_blend_mode(int mode);
    int blend_mode() const { return static_cast<int>(blend_); }
    void set_fog(bool on, long long colour);
    bool fog() const { return fog_; }
    void transform_set_identity() { world_ = Affine{}; }
    void transform_set_scaling(double sx, double sy) { world_ = Affine::scale(sx, sy); }
    void transform_set_translation(double x, double y) { world_ = Affine::translate(x, y); }
    void transform_add_translation(double x, double y) {
        world_ = Affine::translate(x, y) * world_;
    }
    const Affine& world() const { return world_; }
    // The area of world coordinates the current target shows: its clip taken back through
    // the view and the world transform, as a box. Nothing drawn outside it writes a pixel.
    // False (and no area) when that transform cannot be undone.
    bool visible_area(DrawArea& out);
    void set_interpolation(bool on) { interpolate_ = on; }
    bool interpolation() const { return interpolate_; }
    void set_repeat(bool on) { repeat_ = on; }
    bool repeat() const { return repeat_; }
    void set_circle_precision(int n);
    int circle_precision() const { return precision_; }
    void set_font(int font) { font_ = font; }
    int font() const { return font_; }
    void set_halign(int a) { halign_ = a; }
    void set_valign(int a) { valign_ = a; }
    int halign() const { return halign_; }
    int valign() const { return valign_; }
    // Texture samplers of shaders: the texture and filtering/wrapping set per sampler.
    struct Sampler {
        int texture = -1;
        bool linear = false;
        bool repeat = false;
    };
    Sampler& sampler(int index) { return samplers_[index]; }
    // The shader drawing goes through (engine/gfx/shader.h) and the particle systems
    // (engine/gfx/particles.h).
    ShaderState& shaders() { return *shaders_; }
    ParticleWorld& particles() { return *particles_; }
    // Draws an image the caller owns like a sprite frame (the particle shapes use this).
    void draw_image(const Image& img, double x, double y, double ox, double oy, double xscale,
                    double yscale, double angle, long long colour, double alpha) {
        draw_image_ext(img, 0, 0, img.width, img.height, x, y, ox, oy, xscale, yscale, angle,
                       colour, alpha);
    }
    // draw_enable_drawevent: false skips the Draw stage's handlers and default drawing.
    void set_draw_events(bool on) { draw_events_ = on; }
    bool draw_events() const { return draw_events_; }

    // ---- sprites ----------------------------------------------------------------------------
    void draw_sprite(int spr, double sub, double x, double y);
    void draw_sprite_ext(int spr, double sub, double x, double y, double xscale, double yscale,
                         double angle, long long colour, double alpha);
    // The _part calls ignore the origin; the source rectangle may be fractional.
    void draw_sprite_part(int spr, double sub, double left, double top, double w, double h,
                          double x, double y);
    void draw_sprite_part_ext(int spr, double sub, double left, double top, double w, double h,
                              double x, double y, double xscale, double yscale, long long colour,
                              double alpha);
    // draw_sprite_part_ext of each part in turn, with the same pixels and messages as one
    // call: the sprite, its frame, the target and the paint state are looked up once.
    void draw_sprite_parts(int spr, double sub, std::span<const SpritePart> parts);
    void draw_sprite_stretched(int spr, double sub, double x, double y, double w, double h);
    void draw_sprite_stretched_ext(int spr, double sub, double x, double y, double w, double h,
                                   long long colour, double alpha);
    // The default drawing of an instance (also draw_self): its sprite at image_index.
    void draw_instance(const Instance& inst);

    int sprite_get_width(int spr) const;
    int sprite_get_height(int spr) const;
    int sprite_get_xoffset(int spr) const;
    int sprite_get_yoffset(int spr) const;
    int sprite_get_number(int spr) const;
    int sprite_get_texture(int spr, double sub);
    // left, top, right, bottom on the texture (one texture per frame: 0, 0, 1, 1), then
    // trimmed x/y offset (0) and the used part of the frame (1, 1).
    std::array<double, 8> sprite_get_uvs(int spr, double sub) const;

    // ---- backgrounds ------------------------------------------------------------------------
    void draw_background(int bg, double x, double y);
    void draw_background_ext(int bg, double x, double y, double xscale, double yscale, double angle,
                             long long colour, double alpha);
    void draw_background_part(int bg, double left, double top, double w, double h, double x,
                              double y);
    void draw_background_part_ext(int bg, double left, double top, double w, double h, double x,
                                  double y, double xscale, double yscale, long long colour,
                                  double alpha);
    void draw_background_stretched(int bg, double x, double y, double w, double h);
    void draw_background_stretched_ext(int bg, double x, double y, double w, double h,
                                       long long colour, double alpha);
    // Repeated in both directions over the visible area (the view, or the target).
    void draw_background_tiled(int bg, double x, double y);
    void draw_background_tiled_ext(int bg, double x, double y, double xscale, double yscale,
                                   long long colour, double alpha);
    int background_get_width(int bg) const;
    int background_get_height(int bg) const;
    int background_get_texture(int bg);

    // ---- textures ---------------------------------------------------------------------------
    // Texture handles are small ints naming a sprite frame, a background or a surface;
    // -1 is "no texture".
    double texture_get_texel_width(int tex) const;
    double texture_get_texel_height(int tex) const;

    // ---- text -------------------------------------------------------------------------------
    // A font whose glyphs are the sprite's frames from character `first` upward; the same
    // arguments return the same font.
    int font_add_sprite(int spr, int first, bool proportional, int sep);
    bool font_exists(int font) const;
    void draw_text(double x, double y, std::string_view s);
    // draw_text at each point in turn (an outline's copies), drawn together.
    void draw_text_copies(std::span<const std::array<double, 2>> at, std::string_view s);
    // sep -1: the font's line height; w -1: no wrapping.
    void draw_text_ext(double x, double y, std::string_view s, double sep, double w);
    void draw_text_colour(double x, double y, std::string_view s, long long c1, long long c2,
                          long long c3, long long c4, double alpha);
    void draw_text_ext_colour(double x, double y, std::string_view s, double sep, double w,
                              long long c1, long long c2, long long c3, long long c4, double alpha);
    void draw_text_transformed(double x, double y, std::string_view s, double xscale, double yscale,
                               double angle);
    void draw_text_ext_transformed(double x, double y, std::string_view s, double sep, double w,
                                   double xscale, double yscale, double angle);
    double string_width(std::string_view s);
    double string_height(std::string_view s);
    double string_width_ext(std::string_view s, double sep, double w);
    double string_height_ext(std::string_view s, double sep, double w);

    // ---- primitives -------------------------------------------------------------------------
    // Rectangles include both corners; corners may come in either order.
    void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
    // c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left.
    void draw_rectangle_colour(double x1, double y1, double x2, double y2, long long c1,
                               long long c2, long long c3, long long c4, bool outline);
    void draw_circle(double x, double y, double r, bool outline);
    // From the centre colour to the rim colour.
    void draw_circle_colour(double x, double y, double r, long long c_centre, long long c_rim,
                            bool outline);
    void draw_line(double x1, double y1, double x2, double y2);
    void draw_line_colour(double x1, double y1, double x2, double y2, long long c1, long long c2);
    void draw_line_width(double x1, double y1, double x2, double y2, double w);
    void draw_point(double x, double y);
    void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                       bool outline);
    void draw_primitive_begin(int kind);
    void draw_primitive_begin_texture(int kind, int tex);
    void draw_vertex(double x, double y);
    void draw_vertex_colour(double x, double y, long long colour, double alpha);
    void draw_vertex_texture(double x, double y, double u, double v);
    void draw_vertex_texture_colour(double x, double y, double u, double v, long long colour,
                                    double alpha);
    void draw_primitive_end();

    // ---- surfaces ---------------------------------------------------------------------------
    int surface_create(double w, double h);
    void surface_free(int id);
    bool surface_exists(int id) const;
    bool surface_set_target(int id);
    bool surface_reset_target();
    int surface_get_width(int id) const;
    int surface_get_height(int id) const;
    int surface_getpixel(int id, double x, double y);
    int surface_get_texture(int id);
    // The surface's pixels, or nullptr when it does not exist. With rasterizing off the
    // non-const one first draws the plain fills still waiting for it (see set_rasterize).
    Image* surface(int id);
    const Image* surface(int id) const;
    void draw_surface(int id, double x, double y);
    void draw_surface_ext(int id, double x, double y, double xscale, double yscale, double angle,
                          long long colour, double alpha);
    void draw_surface_stretched(int id, double x, double y, double w, double h);
    void draw_surface_stretched_ext(int id, double x, double y, double w, double h,
                                    long long colour, double alpha);
    void draw_surface_part(int id, double left, double top, double w, double h, double x, double y);
    // Fills the current target (within the view port during a view's drawing).
    void draw_clear(long long colour);
    void draw_clear_alpha(long long colour, double alpha);
    // Test hook: every game surface is lost at once (the application surface stays).
    void lose_surfaces();
    // game_restart: frees the game's surfaces, added fonts and particle systems and types,
    // and puts the draw state back as it was at start-up (the application surface, the
    // window and the caches of content stay).
    void reset_game_state();
    // Id of the surface drawing goes to now.
    int current_target() const;
    std::size_t target_depth() const { return targets_.size(); }

    // ---- room drawing -----------------------------------------------------------------------
    // The room's background slots of one kind, for the view area (x, y, w, h in room units).
    void draw_background_slots(const RoomState& room, bool foreground, double vx, double vy,
                               double vw, double vh);
    // Tiles of the grid outside the area (the view) are skipped.
    void draw_tile_layer(const TileLayer& layer, double vx, double vy, double vw, double vh);

    // ---- frame pipeline (the draw stages use these) ---------------------------------------
    // Sizes the application surface for this frame.
    void begin_frame(int w, int h);
    // Makes drawing with no surface target go to `surface` through `view` (room units to
    // its pixels), limited to clip. end_view() returns to the application surface.
    void begin_view(int surface, const Affine& view, const ClipRect& clip);
    void end_view();
    // Draw GUI at the window's size instead of the picture's: a program whose GUI places
    // itself by window_get_width/height (off by default: the game's GUI is in its picture's
    // pixels). Then gui_at_window_size() gives the picture the window's size, scaled as the
    // window would show it, before the GUI is drawn on it.
    void set_gui_follows_window(bool on) { gui_follows_window_ = on; }
    bool gui_follows_window() const { return gui_follows_window_; }
    void gui_at_window_size();
    // Keeps a copy of the application surface as the finished picture and, while the
    // notice has a text, the picture with the error display over it.
    void finish_frame(const ErrorNotice& notice = {});
    // The Draw stage's list, kept so that a frame allocates nothing once it has its size.
    std::vector<DrawItem>& draw_list() { return draw_list_; }
    // Where sorting puts the list; it swaps with the list, so both keep their storage.
    std::vector<DrawItem>& draw_list_spare() { return draw_list_spare_; }
    // The game's finished picture (what screen_save writes).
    const Image& frame() const { return frame_; }
    // What the window and headless screenshots show: frame() with the error display over
    // it. No surface holds it, so game code never reads the error display back.
    const Image& shown_frame() const { return error_shown_ ? shown_ : frame_; }
    // The last frame with the runner's message box drawn over it (for show_message).
    Image message_picture(std::string_view text);
    // The lines that picture shows the text in.
    std::vector<std::string> message_lines(std::string_view text);

    // The high-quality scaling pass asks for this frame to reach the window through the
    // 5xBR upscale (three times the picture) instead of plain nearest scaling.
    void present_smooth_once() { smooth_present_ = true; }
    // Hands the finished frame to the window (and forgets a smooth-present request).
    void present();

    Window& window() { return *window_; }
    void set_window(std::unique_ptr<Window> w);

    // Errors reported by this renderer (also sent to runner_error).
    int error_count() const { return errors_; }

    // Rasterizing off (on by default): every drawing call still runs and keeps the draw state,
    // surfaces and their sizes, texture handles and text metrics as always, but pixels go
    // only into surfaces the game set as target itself, since game code may read those back.
    // The picture, views drawn into surfaces, the finished frame and presenting it are
    // skipped, and there is no finished frame. For headless runs that take no pictures.
    // Plain fills (no texture, no shader) into a game surface wait until its pixels are read
    // (surface(), surface_getpixel), anything else draws into a game surface, the queue grows
    // long or rasterizing comes back on; a clear of the whole surface drops what waits under
    // it. So a light map drawn and cleared each frame and never read costs nothing, and what
    // is read back is exactly what drawing at once would have given.
    void set_rasterize(bool on);
    bool rasterize() const { return rasterize_; }

    // Threads that whole-picture shader kernels and the 5xBR upscale share (0: one per
    // core). The pictures are the same for any number.
    void set_threads(int n) { pool_.set_threads(n); }
    const RowPool& threads() const { return pool_; }

private:
    bool smooth_present_ = false;
    bool rasterize_ = true;
    struct Glyph {
        int frame = -1;                                     // -1: nothing drawn
        int offset = 0;                                     // first drawn column of the frame
        int width = 0;                                      // advance before the separation
        ShownTexels shown{{0, 0, -1, -1}, {0, 0, -1, -1}};  // of the drawn columns
    };
    struct Font {
        int sprite = -1;
        int first = 32;
        bool proportional = false;
        int sep = 0;
        int height = 0;
        std::vector<Glyph> glyphs;  // one per frame
        // The characters of the frames, run after run; none: from `first` on.
        std::vector<CharRange> ranges;
        int missing_width = 0;
        // The glyph of character `c`, or null when the font lacks it.
        const Glyph* glyph(int c) const;
        int advance(int c) const;
    };
    struct TextLine {
        std::vector<int> chars;  // characters (Unicode code points)
        double width = 0;
    };
    struct TexRef {
        enum Kind { Sprite, Background, Surface } kind;
        int index;
        int frame;
    };
    struct Target {
        Image* img;
        Affine view;
        ClipRect clip;
        bool draws = true;  // false: rasterizing is off and nothing may be written here
        int surface = -1;   // the game surface set as target, if that is where drawing goes
    };
    // A plain fill into a game surface kept while rasterizing is off.
    struct WaitingFill {
        enum Kind { Quad, Triangle, Clear } kind;
        ClipRect clip;
        PaintMode mode;
        Vec2 quad[3];  // origin, e1, e2
        Vertex v[3];   // a triangle's corners
        Tint corners[4];
        std::uint32_t pixel = 0;  // Clear
    };

    // A clear of the application surface not written yet: the first draw into it either
    // covers the cleared area with opaque pixels (and the clear is dropped) or writes it
    // first, as does anything that reads the surface.
    struct PendingClear {
        ClipRect rect;
        std::uint32_t pixel = 0;
    };
    void write_pending_clear() const;
    bool covers_pending_clear(const Target& t, const PaintMode& mode, Vec2 o, Vec2 e1, Vec2 e2,
                              const TexRegion* tex, const Tint corners[4]) const;

    void report(const std::string& msg) const;
    Target target();
    // The surface's pixels as they stand, waiting fills not drawn.
    Image* image(int id);
    const Image* image(int id) const;
    // Fills a parallelogram or triangle into the target now, or keeps it (see set_rasterize).
    void fill(const Target& t, const PaintMode& mode, Vec2 o, Vec2 e1, Vec2 e2,
              const TexRegion* tex, const Tint corners[4]);
    void fill(const Target& t, const PaintMode& mode, const Vertex& a, const Vertex& b,
              const Vertex& c, const Image* tex);
    // Before anything but a plain fill is drawn into a game surface with rasterizing off:
    // draws every waiting fill, since textures, shaders and surfaces read each other.
    void settle(const Target& t);
    void draw_waiting(int id);
    void draw_all_waiting();
    PaintMode paint() const;
    const SpriteAsset* sprite_or_report(int spr, const char* fn) const;
    const BackgroundAsset* background_or_report(int bg, const char* fn) const;
    // Draws region `tex` as a parallelogram given in world coordinates.
    void draw_textured(const TexRegion& tex, Vec2 origin, Vec2 e1, Vec2 e2, const Tint corners[4]);
    // The same into a target the caller has just looked up (and that draws).
    void draw_textured(const Target& t, const TexRegion& tex, Vec2 origin, Vec2 e1, Vec2 e2,
                       const Tint corners[4]);
    // The same placed in target pixels already.
    void draw_placed(const Target& t, const TexRegion& tex, Vec2 origin, Vec2 e1, Vec2 e2,
                     const Tint corners[4]);
    // draw_textured of each quad in turn (given in world coordinates; changed in place).
    void draw_textured_quads(std::vector<QuadDraw>& quads);
    // The same of quads placed in target pixels already.
    void draw_placed_quads(const Target& t, std::span<const QuadDraw> quads);
    // rows: shown_rows(img) where the caller keeps it (a background's).
    void draw_image_ext(const Image& img, double left, double top, double w, double h, double x,
                        double y, double ox, double oy, double xscale, double yscale, double angle,
                        long long colour, double alpha, const ShownRows* rows = nullptr);
    void draw_image_tiled(const Image& img, double x, double y, double xscale, double yscale,
                          long long colour, double alpha, const ShownRows* rows = nullptr);
    void fill_world_rect(double x1, double y1, double x2, double y2, const Tint corners[4]);
    void triangle_world(Vertex a, Vertex b, Vertex c, const Image* tex);
    // The untextured triangles of a primitive's vertices in order; v is moved into place.
    void mesh_world(const Target& t, std::vector<Vertex>& v, Mesh mesh);
    void line_world(double x1, double y1, double x2, double y2, const Tint& c1, const Tint& c2);
    Tint tint(long long colour, double alpha) const;
    const Image* texture_image(int tex) const;
    int texture_id(TexRef::Kind kind, int index, int frame);
    const Font* font_data(int font);
    int build_font(int spr, int first, bool proportional, int sep);
    // With `keep_sizes`, a size such as "1280 x 720" is never wrapped apart.
    std::vector<TextLine> layout(const Font& f, std::string_view s, double wrap,
                                 bool keep_sizes = false);
    Font make_font(int spr, int first, bool proportional, int sep,
                   std::vector<CharRange> ranges = {}) const;
    // The first loaded font, built apart from the game's fonts so that using it hands out
    // no font id; nullptr when no font is loaded.
    const Font* first_font();
    // Draws with a clean state (identity transform, no shader, normal blending, left and top
    // aligned) onto an image that is no surface, then puts the game's draw state back.
    void paint_on(Image& canvas, const std::function<void(double w, double h)>& paint);
    void draw_error_display(const ErrorNotice& notice, double w, double h);
    // The message box: the frame it is drawn over, its font (nullptr without one) and its
    // lines, wrapped to the frame.
    const Image& message_canvas() const {
        return frame_.width > 0 ? frame_ : *surfaces_[kApplicationSurface];
    }
    const Font* message_font();
    std::vector<TextLine> message_layout(const Font& f, std::string_view text);
    // With `quads`, the glyphs' quads are added to it rather than drawn.
    void draw_lines(const Font& f, const std::vector<TextLine>& lines, double x, double y,
                    double sep, double xscale, double yscale, double angle,
                    const std::array<int, 4>& cols, double alpha,
                    std::vector<QuadDraw>* quads = nullptr);
    void text_block(double x, double y, std::string_view s, double sep, double wrap, double xscale,
                    double yscale, double angle, const std::array<int, 4>& cols, double alpha);

    const Assets* assets_ = nullptr;
    int colour_ = c_white;
    double alpha_ = 1;
    BlendMode blend_ = BlendMode::Normal;
    bool fog_ = false;
    int fog_colour_ = 0;
    Affine world_;
    bool interpolate_ = false;
    bool repeat_ = false;
    int precision_ = kDefaultCirclePrecision;
    int font_ = -1;
    int halign_ = fa_left, valign_ = fa_top;
    std::map<int, Sampler> samplers_;
    bool draw_events_ = true;

    // Primitive being built.
    int prim_kind_ = 0;
    int prim_tex_ = -1;
    bool prim_open_ = false;
    std::vector<Vertex> prim_;
    std::vector<Vertex> shape_;  // a circle's fan, kept to reuse its memory

    std::vector<std::optional<Image>> surfaces_;       // [0] is the application surface
    std::map<int, std::vector<WaitingFill>> waiting_;  // by surface id
    std::vector<int> targets_;
    int view_surface_ = kApplicationSurface;
    Affine view_;
    std::optional<ClipRect> view_clip_;
    mutable std::optional<PendingClear> pending_clear_;
    bool gui_follows_window_ = false;
    Image window_sized_;  // the picture at the window's size, kept between frames
    Image frame_;
    Image shown_;  // frame_ with the error display, while one shows
    bool error_shown_ = false;
    Image* canvas_ = nullptr;  // paint_on's image: drawing goes there while set
    std::optional<Font> first_font_;
    const SpriteAsset* first_font_sprite_ = nullptr;  // what first_font_ was built from
    std::vector<DrawItem> draw_list_;
    std::vector<DrawItem> draw_list_spare_;
    Image self_copy_;  // a surface drawn onto itself reads this copy of its old pixels
    std::vector<QuadDraw> part_quads_;  // draw_sprite_parts' quads, kept to reuse their memory
    Image smooth_frame_;                // the 5xBR upscale of frame_, kept between frames

    std::vector<TexRef> textures_;
    std::map<std::tuple<int, int, int>, int> texture_ids_;

    std::map<std::tuple<int, int, bool, int>, int> font_cache_;
    std::vector<Font> added_fonts_;
    std::map<int, Font> asset_fonts_;

    std::unique_ptr<Window> window_;
    RowPool pool_;
    std::unique_ptr<ShaderState> shaders_;
    std::unique_ptr<ParticleWorld> particles_;
    mutable int errors_ = 0;
};

// Writes `img` as a PNG file (write_file_atomic). False, with `error` set, when the picture is
// empty or the file could not be written; an old file is then left whole.
bool save_png(const Image& img, const std::string& path);
bool save_png(const Image& img, const std::string& path, std::string* error);
// Through `folder`, the handle of the file's folder, when it is given (write_file_atomic).
class FolderHandle;
bool save_png(const Image& img, const FolderHandle* folder, const std::string& path,
              std::string* error);

}  // namespace engine
