// Low-level software rasterization into RGBA images: blending, textured parallelograms and
// triangles. The Renderer turns the runner's drawing calls into these.
//
// Pixel coverage: a pixel is covered when its centre (px + 0.5, py + 0.5) lies inside the
// shape; edges are half-open ([0, 1) in the shape's own coordinates), so shapes that share an
// edge never overlap or leave a gap. Textures are sampled at the pixel centre: nearest
// neighbour takes the texel containing the point, linear blends the four nearest texels.
//
// Blend formulas (per channel, colours and alpha a in 0..1, a clamped once here):
//   normal:   out = src * a + dst * (1 - a);        out_alpha = a + dst_alpha * (1 - a)
//   add:      out = min(dst + src * a, 1);          out_alpha = min(dst_alpha + a, 1)
//   max:      out = src * a + dst * (1 - src);      out_alpha = a + dst_alpha * (1 - a)
//   subtract: out = max(dst - src * a, 0);          out_alpha unchanged
// Fog replaces the source colour (texel times blend colour) by the fog colour and keeps the
// source alpha, which gives solid silhouettes.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

class RowPool;

enum class BlendMode { Normal = 0, Add = 1, Max = 2, Subtract = 3 };

struct Vec2 {
    double x = 0, y = 0;
};

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 linear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

// Where pixels may be written (inclusive-exclusive), within the target image.
struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A colour with channels in 0..1 (shader arithmetic).
struct Rgba4 {
    float r = 0, g = 0, b = 0, a = 0;
};

// The base texture a pixel shader reads: the drawn image (nullptr for untextured
// primitives, which read white) and how it is sampled.
struct BaseTexture {
    const Image* img = nullptr;
    bool linear = false;
    bool repeat = false;
};

// Receives the rows of a shaded grid (see PixelShader::shade_grid). Rows may come in any
// order and from several threads at once, each row once.
class ShadedRows {
public:
    virtual ~ShadedRows() = default;
    // Row j of the grid: one shaded_pixel per column.
    virtual void row(std::size_t j, const std::uint32_t* pixels) = 0;
    // Where row j may be written in place instead of handing it to row(), or nullptr.
    virtual std::uint32_t* row_memory(std::size_t) { return nullptr; }
};

// A per-pixel program that replaces texture sampling and tinting while a shader is set.
// u, v: the pixel's texture coordinate over the whole base texture (0..1); colour: the
// interpolated vertex colour and alpha. The result is blended with the paint's blend mode.
class PixelShader {
public:
    virtual ~PixelShader() = default;
    virtual Rgba4 shade(const BaseTexture& base, double u, double v, const Rgba4& colour) const = 0;
    // Shades the grid of pixels (us[i], vs[j]) of an axis-aligned draw with one colour and
    // hands each row to `out`: pixel i of row j is shaded_pixel(shade(base, us[i], vs[j],
    // colour)). The default calls shade() per pixel; a kernel may override it with a faster
    // whole-image version, which must give the same pixels.
    virtual void shade_grid(const BaseTexture& base, std::span<const double> us,
                            std::span<const double> vs, const Rgba4& colour, ShadedRows& out) const;
};

// A channel in 0..255 rounded to 8 bits (NaN gives 0).
inline int to8(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<int>(v + 0.5f);
}

// An alpha in 0..1 as 0..255, rounded half away from zero (NaN gives 0).
inline int alpha_to_255(double a) {
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return static_cast<int>(std::lround(a * 255.0));
}

// A shader result as the 8-bit source pixel that gets blended (channels 0..255 rounded
// and clamped, alpha as blend_pixel takes it), packed like an image pixel.
inline std::uint32_t shaded_pixel(float r, float g, float b, float a) {
    // alpha_to_255 of a float: a * 255 and the added half are exact in double, so the
    // truncation rounds as lround does (and the row loops vectorise it).
    int a8 = !(a > 0) ? 0 : a >= 1 ? 255 : static_cast<int>(static_cast<double>(a) * 255.0 + 0.5);
    return static_cast<std::uint32_t>(to8(r * 255.0f)) |
           static_cast<std::uint32_t>(to8(g * 255.0f)) << 8 |
           static_cast<std::uint32_t>(to8(b * 255.0f)) << 16 | static_cast<std::uint32_t>(a8) << 24;
}
inline std::uint32_t shaded_pixel(const Rgba4& c) { return shaded_pixel(c.r, c.g, c.b, c.a); }

// How source pixels reach the target.
struct PaintMode {
    BlendMode blend = BlendMode::Normal;
    bool fog = false;
    int fog_colour = 0;
    bool linear = false;                  // texture interpolation
    bool repeat = false;                  // texture coordinates wrap instead of clamping
    const PixelShader* shader = nullptr;  // when set, every pixel goes through it (no fog)
};

// A box of texels, inclusive; empty when x0 > x1.
struct TexelBox {
    int x0, y0, x1, y1;
    bool operator==(const TexelBox&) const = default;
};

// The smallest box inside `box` that holds every texel of img that is not clear.
TexelBox shown_texels(const Image& img, TexelBox box);
// Whether every texel of img in `box` (not empty, inside img) is opaque.
bool opaque_texels(const Image& img, TexelBox box);

// Whether every texel of img in `box` has its four channels alike (white strokes on clear
// black, as the fonts are): a smooth draw then mixes one channel.
bool grey_texels(const Image& img, TexelBox box);

// shown_texels(img, of) and grey_texels(img, of) worked out ahead by an owner of img that does
// not change it (a font's glyph): smooth draws of that box then skip the search.
struct ShownTexels {
    TexelBox of;
    TexelBox shown;
    bool grey = false;
};

// A texture region in texel units: [u0, u1) x [v0, v1) of img.
struct TexRegion {
    const Image* img = nullptr;
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    const ShownTexels* shown = nullptr;  // optional
    const ShownRows* rows = nullptr;     // optional: shown_rows(*img) (engine/core/assets.h)
};

// Per-corner colour (0..255 floats) and alpha; corner order s,t = (0,0) (1,0) (1,1) (0,1).
struct Tint {
    float r = 255, g = 255, b = 255, a = 1;
};

// Writes one source pixel (8-bit channels; alpha in 0..1, clamped here) into dst.
void blend_pixel(std::uint32_t& dst, int r, int g, int b, double alpha, BlendMode mode);

// Fills the parallelogram origin + s * e1 + t * e2 (s, t in [0, 1)) given in target
// pixels. With a texture, s and t run across tex; the four corner tints are blended
// bilinearly (all equal for a plain draw).
void fill_quad(Image& target, const ClipRect& clip, const PaintMode& mode, Vec2 origin, Vec2 e1,
               Vec2 e2, const TexRegion* tex, const Tint corners[4]);

// False when fill_quad draws no pixel of this placement whatever its texture, tints and mode:
// the quad is flat, misses the clip, or is axis-aligned and takes in no row's pixel centres
// (as a strip thinner than a pixel often does). Cheap: callers ask before their set-up.
bool quad_reaches_pixels(const Image& target, const ClipRect& clip, Vec2 origin, Vec2 e1, Vec2 e2);

// One textured quad of fill_quads.
struct QuadDraw {
    Vec2 origin, e1, e2;
    TexRegion tex;
    Tint corners[4];
};

// fill_quad of each quad in turn, with the same pixels. Smooth draws of grey texels (a text and
// its outline's copies) share what they read alike: the columns and texel mixes of the glyphs
// drawn at one x, and the rows of those of one height drawn at one y. With a pool, many thin
// quads over many pixels (a light ray's strips) share their rows out between its threads (the
// pixels stay the same).
void fill_quads(Image& target, const ClipRect& clip, const PaintMode& mode,
                std::span<const QuadDraw> quads, const RowPool* pool = nullptr);

// A vertex of a triangle in target pixels; u, v are texture coordinates 0..1 of the whole
// texture. Alpha is not clamped until the pixel is blended.
struct Vertex {
    double x = 0, y = 0;
    float r = 255, g = 255, b = 255, a = 1;
    double u = 0, v = 0;
};

void fill_triangle(Image& target, const ClipRect& clip, const PaintMode& mode, const Vertex& v0,
                   const Vertex& v1, const Vertex& v2, const Image* tex);
// fill_triangle(centre, rim[i], rim[i + 1]) for every i in order, untextured, with the same
// pixels: a circle or a vertex fan drawn as one shape.
void fill_fan(Image& target, const ClipRect& clip, const PaintMode& mode, const Vertex& centre,
              std::span<const Vertex> rim);
// How a primitive makes triangles of its vertices: a list (v[3i], v[3i + 1], v[3i + 2]), a
// strip (v[i], v[i + 1], v[i + 2]) or a fan (v[0], v[i + 1], v[i + 2]).
enum class Mesh { List, Strip, Fan };
// Every untextured triangle of the vertices in order, with the pixels fill_triangle gives
// each in turn, drawn as one shape.
void fill_mesh(Image& target, const ClipRect& clip, const PaintMode& mode,
               std::span<const Vertex> v, Mesh mesh);
// fill_triangle without its row paths, pixel by pixel (which they must match exactly).
void fill_triangle_per_pixel(Image& target, const ClipRect& clip, const PaintMode& mode,
                             const Vertex& v0, const Vertex& v1, const Vertex& v2,
                             const Image* tex);

// Scales src to exactly w x h by nearest neighbour (pixel centre sampling).
void scale_nearest(const Image& src, Image& dst, int w, int h);

}  // namespace engine
