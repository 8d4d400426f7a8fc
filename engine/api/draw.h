// The runner's drawing, surface, texture, tile, window and display functions, by their own
// names. Each reaches runner().gfx (and runner().room for tiles).
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/gfx/colour.h"
#include "engine/gfx/draw_kinds.h"

namespace engine {

inline constexpr int application_surface = 0;  // the surface id of the application surface

// ---- draw state ---------------------------------------------------------------------------
void draw_set_colour(long long c);
void draw_set_color(long long c);
int draw_get_colour();
int draw_get_color();
void draw_set_alpha(double a);
double draw_get_alpha();
void draw_set_blend_mode(int mode);
void draw_set_circle_precision(int n);
void draw_set_font(int font);
void draw_set_halign(int a);
void draw_set_valign(int a);
void draw_enable_drawevent(bool on);
void d3d_set_fog(bool on, long long colour, double start, double end);
void d3d_transform_set_identity();
void d3d_transform_set_scaling(double sx, double sy, double sz);
void d3d_transform_set_translation(double x, double y, double z);
void d3d_transform_add_translation(double x, double y, double z);
void texture_set_interpolation(bool on);
void texture_set_interpolation_ext(int sampler, bool on);
void texture_set_repeat(bool on);
void texture_set_repeat_ext(int sampler, bool on);
void texture_set_stage(int sampler, int tex);
double texture_get_texel_width(int tex);
double texture_get_texel_height(int tex);

// ---- sprites and backgrounds --------------------------------------------------------------
// A subimage of -1 draws the calling instance's image_index.
void draw_sprite(int spr, double sub, double x, double y);
void draw_sprite_ext(int spr, double sub, double x, double y, double xscale, double yscale,
                     double angle, long long colour, double alpha);
void draw_sprite_part(int spr, double sub, double left, double top, double w, double h, double x,
                      double y);
void draw_sprite_part_ext(int spr, double sub, double left, double top, double w, double h,
                          double x, double y, double xscale, double yscale, long long colour,
                          double alpha);
// draw_sprite_part_ext of each part in turn, with the same pixels and messages as one call: a
// light ray's hundreds of thin strips cost what their pixels cost.
void draw_sprite_parts(int spr, double sub, std::span<const SpritePart> parts);
// The area the drawing target shows now, in the coordinates drawing is given in (the view's
// room area while a view draws): what lies outside it draws no pixel, so a drawing larger
// than the view may leave it out. False when the transform shows no area.
bool draw_get_visible_area(DrawArea& out);
void draw_sprite_stretched(int spr, double sub, double x, double y, double w, double h);
void draw_sprite_stretched_ext(int spr, double sub, double x, double y, double w, double h,
                               long long colour, double alpha);
void draw_self();
int sprite_get_width(int spr);
int sprite_get_height(int spr);
int sprite_get_xoffset(int spr);
int sprite_get_yoffset(int spr);
int sprite_get_texture(int spr, double sub);
std::array<double, 8> sprite_get_uvs(int spr, double sub);
void draw_background(int bg, double x, double y);
void draw_background_ext(int bg, double x, double y, double xscale, double yscale, double angle,
                         long long colour, double alpha);
void draw_background_part(int bg, double left, double top, double w, double h, double x, double y);
void draw_background_part_ext(int bg, double left, double top, double w, double h, double x,
                              double y, double xscale, double yscale, long long colour,
                              double alpha);
void draw_background_stretched(int bg, double x, double y, double w, double h);
void draw_background_stretched_ext(int bg, double x, double y, double w, double h, long long colour,
                                   double alpha);
void draw_background_tiled(int bg, double x, double y);
void draw_background_tiled_ext(int bg, double x, double y, double xscale, double yscale,
                               long long colour, double alpha);
int background_get_width(int bg);
int background_get_height(int bg);
int background_get_texture(int bg);

// ---- tiles (current room) -------------------------------------------------------------------
int tile_layer_find(double depth, double x, double y);
bool tile_exists(int id);
int tile_get_background(int id);
double tile_get_left(int id);
double tile_get_top(int id);
double tile_get_width(int id);
double tile_get_height(int id);
double tile_get_x(int id);
double tile_get_y(int id);
void tile_layer_hide(double depth);
void tile_layer_show(double depth);

// ---- text ---------------------------------------------------------------------------------
int font_add_sprite(int spr, int first, bool proportional, int sep);
void draw_text(double x, double y, std::string_view s);
// draw_text at each point in turn, drawn together (an outline's copies).
void draw_text_copies(std::span<const std::array<double, 2>> at, std::string_view s);
void draw_text_ext(double x, double y, std::string_view s, double sep, double w);
void draw_text_colour(double x, double y, std::string_view s, long long c1, long long c2,
                      long long c3, long long c4, double alpha);
void draw_text_color(double x, double y, std::string_view s, long long c1, long long c2,
                     long long c3, long long c4, double alpha);
void draw_text_transformed(double x, double y, std::string_view s, double xscale, double yscale,
                           double angle);
// draw_text_ext scaled and turned: `w` is the wrapping width before the scale.
void draw_text_ext_transformed(double x, double y, std::string_view s, double sep, double w,
                               double xscale, double yscale, double angle);
double string_width(std::string_view s);
double string_height(std::string_view s);
double string_width_ext(std::string_view s, double sep, double w);
double string_height_ext(std::string_view s, double sep, double w);

// ---- primitives ---------------------------------------------------------------------------
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void draw_rectangle_colour(double x1, double y1, double x2, double y2, long long c1, long long c2,
                           long long c3, long long c4, bool outline);
void draw_rectangle_color(double x1, double y1, double x2, double y2, long long c1, long long c2,
                          long long c3, long long c4, bool outline);
void draw_circle(double x, double y, double r, bool outline);
void draw_circle_colour(double x, double y, double r, long long c1, long long c2, bool outline);
void draw_circle_color(double x, double y, double r, long long c1, long long c2, bool outline);
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_colour(double x1, double y1, double x2, double y2, long long c1, long long c2);
void draw_line_width(double x1, double y1, double x2, double y2, double w);
void draw_point(double x, double y);
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void draw_primitive_begin(int kind);
void draw_primitive_begin_texture(int kind, int tex);
void draw_vertex(double x, double y);
void draw_vertex_colour(double x, double y, long long colour, double alpha);
void draw_vertex_color(double x, double y, long long colour, double alpha);
void draw_vertex_texture(double x, double y, double u, double v);
void draw_vertex_texture_colour(double x, double y, double u, double v, long long colour,
                                double alpha);
void draw_vertex_texture_color(double x, double y, double u, double v, long long colour,
                               double alpha);
void draw_primitive_end();

// ---- surfaces -----------------------------------------------------------------------------
int surface_create(double w, double h);
void surface_free(int id);
bool surface_exists(int id);
bool surface_set_target(int id);
bool surface_reset_target();
int surface_get_width(int id);
int surface_get_height(int id);
int surface_getpixel(int id, double x, double y);
int surface_get_texture(int id);
void draw_surface(int id, double x, double y);
void draw_surface_ext(int id, double x, double y, double xscale, double yscale, double angle,
                      long long colour, double alpha);
void draw_surface_stretched(int id, double x, double y, double w, double h);
void draw_surface_stretched_ext(int id, double x, double y, double w, double h, long long colour,
                                double alpha);
void draw_surface_part(int id, double left, double top, double w, double h, double x, double y);
void draw_clear(long long colour);
void draw_clear_alpha(long long colour, double alpha);

// ---- window, display, screenshots ---------------------------------------------------------
void window_set_size(int w, int h);
int window_get_width();
int window_get_height();
void window_set_fullscreen(bool on);
bool window_get_fullscreen();
void window_center();
void window_set_position(int x, int y);
void window_set_caption(const std::string& caption);
std::string window_get_caption();
int display_get_width();
int display_get_height();
void display_reset(int antialias, bool vsync);
// The runner's modal message box, drawn in the game window; returns once dismissed.
void show_message(std::string_view text);
// Writes the last finished picture (Draw GUI included) as PNG; false on failure.
bool screen_save(const std::string& path);
bool screen_save_part(const std::string& path, int x, int y, int w, int h);

}  // namespace engine
