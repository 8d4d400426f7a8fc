/*
 * Turns the runner's drawing calls for sprites, backgrounds, tiles, surfaces and primitives into
 * fill_quad, fill_quads and fill_triangle calls on the current target. target() picks where pixels
 * go: a paint_on canvas first, then the top live surface of the target stack, then the view's
 * surface with its transform and clip, then the application surface. Two kinds of work are held
 * back. A clear of the application surface waits in pending_clear_ until a draw reads or writes
 * that surface, and it is dropped when an opaque draw covers it. With rasterizing off, untextured
 * and unshaded fills on game surfaces queue per surface in waiting_ and are drawn by settle(), by
 * a read of the surface, or when a queue reaches its cap. begin_frame sizes the application
 * surface, finish_frame copies it into frame_ and may lay the error band over a copy, and present
 * hands the picture to the window, upscaled threefold when a smooth present was asked for.
 */
#include "engine/gfx/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/errors.h"
#include "engine/core/instance.h"
#include "engine/core/room.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/xbr.h"

namespace engine {

namespace {

// Rotation by `angle` degrees counter-clockwise on screen (y grows downwards); exact for
// multiples of 90 so that unrotated and quarter-turned drawing stays on whole pixels.
struct Rotation {
    // Cosine and sine of the angle. operator() maps (x, y) to (x c + y s, -x s + y c), so with y
    // growing downwards 90 degrees takes (1, 0) to (0, -1), which points up the screen, a
    // counter-clockwise turn as seen.
    double c = 1, s = 0;
    explicit Rotation(double angle) {
        // Most draws are unrotated: skip the division where fmod would return the angle.
        double m = angle >= 0 && angle < 360 ? angle : std::fmod(angle, 360.0);
        // fmod keeps the sign of the angle, so -90 gives -90, and adding 360 gives 270, which
        // takes the exact quarter-turn branch with c = 0 and s = -1.
        if (m < 0) m += 360.0;
        if (m == 0) {
            c = 1, s = 0;
        } else if (m == 90) {
            c = 0, s = 1;
        } else if (m == 180) {
            c = -1, s = 0;
        } else if (m == 270) {
            c = 0, s = -1;
        } else {
            // The angle itself is converted rather than m. Since cos and sin are periodic, m is
            // needed only to pick out the four exact quarter turns.
            double r = angle * std::numbers::pi / 180.0;
            c = std::cos(r);
            s = std::sin(r);
        }
    }
    Vec2 operator()(Vec2 v) const { return {v.x * c + v.y * s, -v.x * s + v.y * c}; }
};

Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }

// Where an image region w x h goes: drawn at (x, y) about its origin (ox, oy), scaled, turned.
struct Placement {
    // A parallelogram in the form fill_quad takes: o is the corner of texel (left, top), e1 spans
    // the region's width and e2 its height, each already scaled and turned.
    Vec2 o, e1, e2;
};
// The origin offset is scaled, then turned about (x, y). Example: a 16 x 16 image at (100, 50)
// with origin (8, 8), scale 2 and angle 0 gives o = (84, 34), e1 = (32, 0) and e2 = (0, 32).
Placement place(double w, double h, double x, double y, double ox, double oy, double xscale,
                double yscale, double angle) {
    Rotation rot(angle);
    return {add({x, y}, rot({-ox * xscale, -oy * yscale})), rot({w * xscale, 0}),
            rot({0, h * yscale})};
}

// Inverts the 2x2 linear part through its determinant, and sets the translation to minus the
// inverted linear part applied to (tx, ty). The negated test also rejects a NaN determinant. On
// failure out is left as it was.
bool invert(const Affine& m, Affine& out) {
    double det = m.a * m.d - m.b * m.c;
    if (!(std::abs(det) > 1e-12)) return false;
    out.a = m.d / det;
    out.b = -m.b / det;
    out.c = -m.c / det;
    out.d = m.a / det;
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return true;
}

}  // namespace

// Wraps a sub-image index into [0, count) as a floored modulo. Example: sub = 5.7 with count 4
// gives floor 5, fmod 1, so frame 1. sub = -0.5 gives floor -1, fmod -1, plus 4, so frame 3. A
// count of zero or less, and a NaN or infinite sub, give 0.
int frame_index(double sub, int count) {
    if (count <= 0 || !std::isfinite(sub)) return 0;
    if (sub >= 0 && sub < count) return static_cast<int>(sub);  // the common case, no fmod
    double f = std::floor(sub);
    double m = std::fmod(f, static_cast<double>(count));
    if (m < 0) m += count;
    return static_cast<int>(m);
}

// Starts with a headless window. The one surface made here is the first entry of surfaces_, which
// lose_surfaces keeps because it starts clearing at index 1. Its 426 x 240 size is the playfield
// that text_scale divides by.
Renderer::Renderer()
    : window_(std::make_unique<HeadlessWindow>()),
      shaders_(std::make_unique<ShaderState>()),
      particles_(std::make_unique<ParticleWorld>()) {
    // The shader state gets the renderer's own row pool for its work.
    shaders_->use_pool(&pool_);
    surfaces_.emplace_back(Image(426, 240));
}

Renderer::~Renderer() = default;

// Counts every report before passing the message on. Const getters report too, so the counter is
// changed from const methods.
void Renderer::report(const std::string& msg) const {
    ++errors_;
    runner_error(msg);
}

// A null window is ignored and the current one stays.
void Renderer::set_window(std::unique_ptr<Window> w) {
    if (w) window_ = std::move(w);
}

// ---- draw state -------------------------------------------------------------------------

void Renderer::set_alpha(double a) {
    // Negative and NaN alphas become 0, and anything above 1 becomes 1.
    if (!(a > 0)) a = 0;
    alpha_ = std::min(a, 1.0);
}

// An unknown mode is reported and leaves the previous blend mode in place.
void Renderer::set_blend_mode(int mode) {
    switch (mode) {
        case bm_normal:
            blend_ = BlendMode::Normal;
            break;
        case bm_add:
            blend_ = BlendMode::Add;
            break;
        case bm_max:
            blend_ = BlendMode::Max;
            break;
        case bm_subtract:
            blend_ = BlendMode::Subtract;
            break;
        default:
            report("draw_set_blend_mode: unknown blend mode " + std::to_string(mode));
    }
}

// The fog colour is stored even when fog is being switched off.
void Renderer::set_fog(bool on, long long colour) {
    fog_ = on;
    fog_colour_ = colour_bits(colour);
}

// The precision is clamped to 4..64, then rounded down to a multiple of 4: 30 gives 28, 2 gives 4
// and 100 gives 64.
void Renderer::set_circle_precision(int n) { precision_ = std::clamp(n, 4, 64) / 4 * 4; }

// Builds the paint for each draw from the current state. A shader is bound only when no paint_on
// canvas is active, so the runner's own pictures are drawn without the game's shader.
PaintMode Renderer::paint() const {
    PaintMode m;
    m.blend = blend_;
    m.fog = fog_;
    m.fog_colour = fog_colour_;
    m.linear = interpolate_;
    if (canvas_ == nullptr && shaders_->current() >= 0) {
        // The kernel reads texture stage 1 with that stage's own filtering and wrapping.
        BaseTexture stage1;
        // With no sampler set for stage 1, the kernel gets an empty BaseTexture, with no image and
        // nearest, clamped sampling.
        if (auto it = samplers_.find(1); it != samplers_.end()) {
            stage1 = {texture_image(it->second.texture), it->second.linear, it->second.repeat};
        }
        m.shader = shaders_->bind(stage1);
    }
    return m;
}

// Red comes from the low byte of the colour bits, then green, then blue. The alpha is passed on
// unclamped, because blending clamps it later.
Tint Renderer::tint(long long colour, double alpha) const {
    int c = colour_bits(colour);
    return Tint{static_cast<float>(c & 0xFF), static_cast<float>((c >> 8) & 0xFF),
                static_cast<float>((c >> 16) & 0xFF), static_cast<float>(alpha)};
}

// Canvas targets, surface targets and the plain picture differ in view, clip and whether fills may
// queue (the surface field). Only the view surface and application surface take the view transform
// and clip, and only they honour rasterize_ in draws.
Renderer::Target Renderer::target() {
    // A paint_on canvas takes every draw with no view and a whole-image clip, ahead of any surface
    // target.
    if (canvas_ != nullptr)
        return {canvas_, Affine{}, ClipRect{0, 0, canvas_->width, canvas_->height}};
    while (!targets_.empty()) {
        const int id = targets_.back();
        Image* img = image(id);
        if (img != nullptr)
            return {img, Affine{}, ClipRect{0, 0, img->width, img->height}, true, id};
        // The surface went away while it was the target: fall back to the one below.
        targets_.pop_back();
    }
    // The picture, or the surface a view is drawn into: with rasterizing off, no pixels.
    Image* img = image(view_surface_);
    // A view surface that no longer exists falls back to the application surface, with no view
    // transform and no view clip.
    if (img == nullptr) {
        img = image(kApplicationSurface);
        return {img, Affine{}, ClipRect{0, 0, img->width, img->height}, rasterize_};
    }
    return {img, view_, view_clip_.value_or(ClipRect{0, 0, img->width, img->height}), rasterize_};
}

// The pending clear is written first, so it is not lost across the switch. Turning rasterizing on
// draws every queued fill, because from then on fills go straight to their images.
void Renderer::set_rasterize(bool on) {
    write_pending_clear();
    rasterize_ = on;
    if (on) draw_all_waiting();
    // No picture is finished while off: a stale one must not pass for the current one.
    if (!on) frame_ = Image();
}

namespace {
// A surface drawn into many times and never cleared nor read draws its queue at this length.
constexpr std::size_t kMaxWaitingFills = 1 << 14;
}  // namespace

void Renderer::write_pending_clear() const {
    if (!pending_clear_) return;
    const PendingClear c = *pending_clear_;
    pending_clear_.reset();
    // Only reads wait for the clear, and a read of the surface is no change of the renderer
    // to its callers: the const ones (texture reads) write it too.
    Image& img = *const_cast<Renderer*>(this)->image(kApplicationSurface);
    // The clear rectangle is clipped to the image, and an empty width gives a fill of zero pixels.
    const int x0 = std::max(c.rect.x0, 0), x1 = std::min(c.rect.x1, img.width);
    for (int y = std::max(c.rect.y0, 0); y < std::min(c.rect.y1, img.height); ++y)
        std::fill(&img.at(x0, y), &img.at(x0, y) + std::max(x1 - x0, 0), c.pixel);
}

// Whether the draw puts an opaque pixel on every pixel of the pending clear: an axis-aligned
// texture at whole alpha, normal blending and nearest sampling (every path then writes the
// texel itself), whose pixel centres take in the whole area with half a pixel to spare and
// whose texel box holds opaque texels only.
bool Renderer::covers_pending_clear(const Target& t, const PaintMode& mode, Vec2 o, Vec2 e1,
                                    Vec2 e2, const TexRegion* tex, const Tint corners[4]) const {
    // Any of these would let the draw leave a pixel that is not its own opaque texel: reading the
    // target itself, a shader, a blend other than normal, fog, smoothing or wrapping.
    if (tex == nullptr || tex->img == t.img || mode.shader != nullptr ||
        mode.blend != BlendMode::Normal || mode.fog || mode.linear || mode.repeat)
        return false;
    for (int i = 0; i < 4; ++i) {
        // Each corner alpha must round to 255, which means an alpha of at least 254.5 / 255, about
        // 0.998.
        if (alpha_to_255(corners[i].a) != 255) return false;
    }
    const ClipRect& r = pending_clear_->rect;
    // The quad must be an axis-aligned rectangle whose left and top edges lie on or before the
    // clear and whose far edges lie on or past it. Example: o = (0, 0), e1 = (426, 0) and e2 = (0,
    // 240) cover a clear of 0..426 x 0..240.
    if (e1.y != 0 || e2.x != 0 || !(o.x <= r.x0 && o.x + e1.x >= r.x1) ||
        !(o.y <= r.y0 && o.y + e2.y >= r.y1))
        return false;
    // Pixels outside the clip but inside the clear would not be drawn over, so dropping the clear
    // would lose them.
    if (t.clip.x0 > r.x0 || t.clip.y0 > r.y0 || t.clip.x1 < r.x1 || t.clip.y1 < r.y1) return false;
    const Image& img = *tex->img;
    if (img.width <= 0 || img.height <= 0) return false;
    // The texel box nearest sampling stays in (as fill_quad works it out).
    const int lox = std::clamp(static_cast<int>(std::floor(tex->u0)), 0, img.width - 1);
    const int loy = std::clamp(static_cast<int>(std::floor(tex->v0)), 0, img.height - 1);
    const int hix = std::clamp(static_cast<int>(std::ceil(tex->u1)) - 1, lox, img.width - 1);
    const int hiy = std::clamp(static_cast<int>(std::ceil(tex->v1)) - 1, loy, img.height - 1);
    return opaque_texels(img, {lox, loy, hix, hiy});
}

// The quad form of every fill. It settles the pending clear, then either draws now or queues the
// quad for its surface.
void Renderer::fill(const Target& t, const PaintMode& mode, Vec2 o, Vec2 e1, Vec2 e2,
                    const TexRegion* tex, const Tint corners[4]) {
    if (pending_clear_) {
        const Image* app = image(kApplicationSurface);
        // An opaque draw over the whole clear replaces every pixel the clear would set, so the
        // clear is dropped unwritten.
        if (t.img == app && covers_pending_clear(t, mode, o, e1, e2, tex, corners)) {
            pending_clear_.reset();
        } else if (t.img == app || (tex != nullptr && tex->img == app)) {
            write_pending_clear();
        }
    }
    // Queued fills carry no texture or shader (draw_waiting passes no texture), so only
    // untextured, unshaded fills on game surfaces with rasterizing off may wait. Everything else
    // settles the queues first, so that earlier fills land before it.
    if (rasterize_ || t.surface < 0 || tex != nullptr || mode.shader != nullptr) {
        settle(t);
        fill_quad(*t.img, t.clip, mode, o, e1, e2, tex, corners);
        return;
    }
    // A queued quad keeps its clip, its paint and its three placement vectors, with the corners
    // copied in below.
    WaitingFill w{WaitingFill::Quad, t.clip, mode, {o, e1, e2}, {}, {}};
    std::copy(corners, corners + 4, w.corners);
    std::vector<WaitingFill>& q = waiting_[t.surface];
    q.push_back(w);
    // At the cap the surface's own queue is drawn at once, which bounds its memory.
    if (q.size() >= kMaxWaitingFills) draw_waiting(t.surface);
}

void Renderer::fill(const Target& t, const PaintMode& mode, const Vertex& a, const Vertex& b,
                    const Vertex& c, const Image* tex) {
    // Triangles never replace the clear. They only write it first when they draw on or read the
    // picture.
    if (pending_clear_) {
        const Image* app = image(kApplicationSurface);
        if (t.img == app || tex == app) write_pending_clear();
    }
    if (rasterize_ || t.surface < 0 || tex != nullptr || mode.shader != nullptr) {
        settle(t);
        fill_triangle(*t.img, t.clip, mode, a, b, c, tex);
        return;
    }
    std::vector<WaitingFill>& q = waiting_[t.surface];
    q.push_back(WaitingFill{WaitingFill::Triangle, t.clip, mode, {}, {a, b, c}, {}});
    if (q.size() >= kMaxWaitingFills) draw_waiting(t.surface);
}

// Before a direct draw on a game surface while rasterizing is off, every surface's queue is drawn,
// not only the target's.
void Renderer::settle(const Target& t) {
    if (!rasterize_ && t.surface >= 0) draw_all_waiting();
}

// The queue is moved out and its map entry erased before drawing, so this surface's queue is empty
// while it draws. If the surface has been freed, its fills are thrown away.
void Renderer::draw_waiting(int id) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    std::vector<WaitingFill> q = std::move(it->second);
    waiting_.erase(it);
    Image* img = image(id);
    if (img == nullptr) return;
    for (const WaitingFill& w : q) {
        switch (w.kind) {
            case WaitingFill::Quad:
                fill_quad(*img, w.clip, w.mode, w.quad[0], w.quad[1], w.quad[2], nullptr,
                          w.corners);
                break;
            case WaitingFill::Triangle:
                fill_triangle(*img, w.clip, w.mode, w.v[0], w.v[1], w.v[2], nullptr);
                break;
            case WaitingFill::Clear:
                // A queued clear fills the whole image, because a game surface's clip is the whole
                // image.
                std::fill(img->pixels.begin(), img->pixels.end(), w.pixel);
                break;
        }
    }
}

// Each call erases the entry it draws, so the loop ends once every surface's queue is gone.
void Renderer::draw_all_waiting() {
    while (!waiting_.empty()) draw_waiting(waiting_.begin()->first);
}

// Follows target()'s order without popping stale ids and without looking at the canvas: the top
// live surface target, else the view surface if it exists, else the application surface.
int Renderer::current_target() const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (surface_exists(*it)) return *it;
    }
    return surface_exists(view_surface_) ? view_surface_ : kApplicationSurface;
}

// ---- textures ----------------------------------------------------------------------------

int Renderer::texture_id(TexRef::Kind kind, int index, int frame) {
    // Interns (kind, index, frame) so the same triple always gets the same id. Ids are positions
    // in textures_: the first new triple gets 0, and asking for it again gives 0 again.
    auto key = std::make_tuple(static_cast<int>(kind), index, frame);
    auto it = texture_ids_.find(key);
    if (it != texture_ids_.end()) return it->second;
    int id = static_cast<int>(textures_.size());
    textures_.push_back(TexRef{kind, index, frame});
    texture_ids_.emplace(key, id);
    return id;
}

const Image* Renderer::texture_image(int tex) const {
    if (tex < 0 || tex >= static_cast<int>(textures_.size())) return nullptr;
    // The image is looked up on each call, so a freed surface or a frame beyond the sprite's count
    // gives null rather than a stale pointer.
    const TexRef& t = textures_[tex];
    switch (t.kind) {
        case TexRef::Sprite: {
            const SpriteAsset* s = assets_ ? assets_->sprite(t.index) : nullptr;
            if (s == nullptr || t.frame >= static_cast<int>(s->frames.size())) return nullptr;
            return &s->frames[t.frame];
        }
        case TexRef::Background: {
            const BackgroundAsset* b = assets_ ? assets_->background(t.index) : nullptr;
            return b ? &b->pixels() : nullptr;
        }
        case TexRef::Surface:
            // Goes through surface(), whose const form writes the picture's pending clear before
            // the image is read.
            return surface(t.index);
    }
    return nullptr;
}

// One texel as a fraction of the texture: a 64-wide texture gives 1 / 64 = 0.015625. A missing or
// empty texture reports and gives 0.
double Renderer::texture_get_texel_width(int tex) const {
    const Image* img = texture_image(tex);
    if (img == nullptr || img->width <= 0) {
        report("texture_get_texel_width: no texture " + std::to_string(tex));
        return 0;
    }
    return 1.0 / img->width;
}

double Renderer::texture_get_texel_height(int tex) const {
    const Image* img = texture_image(tex);
    if (img == nullptr || img->height <= 0) {
        report("texture_get_texel_height: no texture " + std::to_string(tex));
        return 0;
    }
    return 1.0 / img->height;
}

// ---- generic drawing ---------------------------------------------------------------------

void Renderer::draw_textured(const TexRegion& tex, Vec2 o, Vec2 e1, Vec2 e2,
                             const Tint corners[4]) {
    // A target that does not draw (the picture with rasterizing off) takes no placement work at
    // all.
    const Target t = target();
    if (t.draws) draw_textured(t, tex, o, e1, e2, corners);
}

void Renderer::draw_textured(const Target& t, const TexRegion& tex, Vec2 o, Vec2 e1, Vec2 e2,
                             const Tint corners[4]) {
    // The world transform applies first, then the view. Edges take only the linear part, because
    // they are directions and not points.
    const Affine m = t.view * world_;
    draw_placed(t, tex, m.apply(o), m.linear(e1), m.linear(e2), corners);
}

void Renderer::draw_placed(const Target& t, const TexRegion& tex, Vec2 o, Vec2 e1, Vec2 e2,
                           const Tint corners[4]) {
    // A light ray's strips a third of a pixel high mostly cover no pixel centre: they go no
    // further. Nothing else changes for them either (what waits is drawn by the next draw).
    if (!quad_reaches_pixels(*t.img, t.clip, o, e1, e2)) return;
    // Queued fills are drawn before this one, so that it lands on top of them.
    settle(t);
    TexRegion region = tex;
    // Reading the picture as a texture needs its pending clear written into it first.
    if (region.img == image(kApplicationSurface)) write_pending_clear();
    if (region.img == t.img) {  // drawing a surface onto itself reads the old pixels
        // The copy is kept in a member, so repeated self-draws reuse its storage.
        self_copy_ = *region.img;
        region.img = &self_copy_;
    }
    fill(t, paint(), o, e1, e2, &region, corners);
}

// The caller's quads are changed in place into target pixels before they are grouped.
void Renderer::draw_textured_quads(std::vector<QuadDraw>& quads) {
    const Target t = target();
    if (!t.draws) return;
    // Into target pixels; a quad over no pixel centre is found to draw nothing where it is
    // drawn (one by one while the picture's clear waits, so it never meets it).
    const Affine m = t.view * world_;
    for (QuadDraw& q : quads) {
        q.origin = m.apply(q.origin);
        q.e1 = m.linear(q.e1);
        q.e2 = m.linear(q.e2);
    }
    draw_placed_quads(t, quads);
}

void Renderer::draw_placed_quads(const Target& t, std::span<const QuadDraw> quads) {
    // A quad reading the target or the application surface, and each quad until a draw into
    // the picture has met its pending clear, takes the one-by-one path, which settles those
    // per quad; the runs between go together.
    const Image* app = image(kApplicationSurface);
    // Such quads go through draw_placed alone, which settles the clear and the self-read per quad.
    // The other quads go through fill_quads in runs.
    auto alone = [&](const QuadDraw& q) {
        return q.tex.img == t.img || q.tex.img == app || (pending_clear_ && t.img == app);
    };
    for (std::size_t i = 0; i < quads.size();) {
        if (alone(quads[i])) {
            const QuadDraw& q = quads[i++];
            draw_placed(t, q.tex, q.origin, q.e1, q.e2, q.corners);
            continue;
        }
        std::size_t end = i + 1;
        while (end < quads.size() && !alone(quads[end])) ++end;
        settle(t);
        // The pool lets a run of many thin quads share its rows between threads, with the same
        // pixels as drawing them one by one.
        fill_quads(*t.img, t.clip, paint(), quads.subspan(i, end - i), &pool_);
        i = end;
    }
}

void Renderer::draw_image_ext(const Image& img, double left, double top, double w, double h,
                              double x, double y, double ox, double oy, double xscale,
                              double yscale, double angle, long long colour, double alpha,
                              const ShownRows* rows) {
    // Empty regions and zero scales draw nothing and report nothing. A negative scale mirrors the
    // image about its origin.
    if (w <= 0 || h <= 0 || xscale == 0 || yscale == 0) return;
    const Target t = target();
    if (!t.draws) return;  // no pixels: the placement would go unused
    const Placement p = place(w, h, x, y, ox, oy, xscale, yscale, angle);
    Tint c = tint(colour, alpha);
    Tint corners[4] = {c, c, c, c};
    // The region is in texel units: [left, left + w) x [top, top + h) of the image.
    TexRegion region{&img, left, top, left + w, top + h, nullptr, rows};
    draw_textured(t, region, p.o, p.e1, p.e2, corners);
}

// Maps the target's clip corners back through the inverted view and world transforms, then takes
// their bounding box, which holds the visible world area even under rotation. It fails when the
// transform cannot be inverted.
bool Renderer::visible_area(DrawArea& out) {
    const Target t = target();
    Affine inv;
    if (!invert(t.view * world_, inv)) return false;
    const ClipRect& c = t.clip;
    const Vec2 pts[4] = {
        inv.apply({double(c.x0), double(c.y0)}), inv.apply({double(c.x1), double(c.y0)}),
        inv.apply({double(c.x0), double(c.y1)}), inv.apply({double(c.x1), double(c.y1)})};
    out = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Vec2& p : pts) {
        out.left = std::min(out.left, p.x), out.right = std::max(out.right, p.x);
        out.top = std::min(out.top, p.y), out.bottom = std::max(out.bottom, p.y);
    }
    return true;
}

void Renderer::draw_image_tiled(const Image& img, double x, double y, double xscale, double yscale,
                                long long colour, double alpha, const ShownRows* rows) {
    // Tile steps use the absolute scale, and the sign only mirrors each tile. NaN or zero sizes
    // stop the draw.
    double tw = img.width * std::abs(xscale), th = img.height * std::abs(yscale);
    if (!(tw > 0 && th > 0)) return;
    DrawArea area;
    if (!visible_area(area)) return;
    const double minx = area.left, maxx = area.right, miny = area.top, maxy = area.bottom;
    // A tile's left edge is at x + k * tw (mirrored tiles extend the other way).
    double shift_x = xscale < 0 ? tw : 0, shift_y = yscale < 0 ? th : 0;
    // One extra tile is added on each side. Example: x = 10, tw = 32 and a visible span of 0..100
    // give kx from floor(-10 / 32) - 1 = -2 to ceil(90 / 32) + 1 = 4, which is 7 columns.
    double kx0 = std::floor((minx - x) / tw) - 1, kx1 = std::ceil((maxx - x) / tw) + 1;
    double ky0 = std::floor((miny - y) / th) - 1, ky1 = std::ceil((maxy - y) / th) + 1;
    // The tile count is checked before the loops, so a tiny scale over a large view reports
    // instead of running.
    if ((kx1 - kx0) * (ky1 - ky0) > 1e6) {
        report("draw_background_tiled: too many tiles");
        return;
    }
    for (double ky = ky0; ky <= ky1; ++ky) {
        for (double kx = kx0; kx <= kx1; ++kx) {
            draw_image_ext(img, 0, 0, img.width, img.height, x + kx * tw + shift_x,
                           y + ky * th + shift_y, 0, 0, xscale, yscale, 0, colour, alpha, rows);
        }
    }
}

// ---- sprites ------------------------------------------------------------------------------

const SpriteAsset* Renderer::sprite_or_report(int spr, const char* fn) const {
    const SpriteAsset* s = assets_ ? assets_->sprite(spr) : nullptr;
    if (s == nullptr)
        report(std::string(fn) + ": sprite " + std::to_string(spr) + " does not exist");
    return s;
}

const BackgroundAsset* Renderer::background_or_report(int bg, const char* fn) const {
    const BackgroundAsset* b = assets_ ? assets_->background(bg) : nullptr;
    if (b == nullptr) {
        report(std::string(fn) + ": background " + std::to_string(bg) + " does not exist");
    }
    return b;
}

void Renderer::draw_sprite(int spr, double sub, double x, double y) {
    draw_sprite_ext(spr, sub, x, y, 1, 1, 0, c_white, alpha_);
}

void Renderer::draw_sprite_ext(int spr, double sub, double x, double y, double xscale,
                               double yscale, double angle, long long colour, double alpha) {
    // A missing sprite is reported under the name draw_sprite. A sprite with no frames returns
    // quietly.
    const SpriteAsset* s = sprite_or_report(spr, "draw_sprite");
    if (s == nullptr || s->frames.empty()) return;
    const Image& img = s->frames[frame_index(sub, static_cast<int>(s->frames.size()))];
    draw_image_ext(img, 0, 0, img.width, img.height, x, y, s->xorigin, s->yorigin, xscale, yscale,
                   angle, colour, alpha);
}

void Renderer::draw_sprite_part(int spr, double sub, double left, double top, double w, double h,
                                double x, double y) {
    draw_sprite_part_ext(spr, sub, left, top, w, h, x, y, 1, 1, c_white, alpha_);
}

void Renderer::draw_sprite_part_ext(int spr, double sub, double left, double top, double w,
                                    double h, double x, double y, double xscale, double yscale,
                                    long long colour, double alpha) {
    const SpriteAsset* s = sprite_or_report(spr, "draw_sprite_part");
    if (s == nullptr || s->frames.empty()) return;
    const Image& img = s->frames[frame_index(sub, static_cast<int>(s->frames.size()))];
    // Parts have no origin offset and no rotation. Only the region, position, scale and tint vary.
    draw_image_ext(img, left, top, w, h, x, y, 0, 0, xscale, yscale, 0, colour, alpha);
}

void Renderer::draw_sprite_parts(int spr, double sub, std::span<const SpritePart> parts) {
    const SpriteAsset* s = sprite_or_report(spr, "draw_sprite_part");
    if (s == nullptr || s->frames.empty()) return;
    const Image& img = s->frames[frame_index(sub, static_cast<int>(s->frames.size()))];
    const Target t = target();
    if (!t.draws) return;
    // Placed in target pixels as draw_image_ext places each; only those over a pixel centre
    // are kept (a light ray's strips mostly are not).
    const Affine m = t.view * world_;
    // part_quads_ is a member, so its storage is reused from call to call.
    part_quads_.clear();
    for (const SpritePart& p : parts) {
        // Degenerate parts are skipped silently, as draw_image_ext skips them.
        if (p.w <= 0 || p.h <= 0 || p.xscale == 0 || p.yscale == 0) continue;
        const Placement at = place(p.w, p.h, p.x, p.y, 0, 0, p.xscale, p.yscale, 0);
        const Vec2 o = m.apply(at.o), e1 = m.linear(at.e1), e2 = m.linear(at.e2);
        // Parts over no pixel centre are dropped here, before any tint or region is built for
        // them.
        if (!quad_reaches_pixels(*t.img, t.clip, o, e1, e2)) continue;
        const Tint c = tint(p.colour, p.alpha);
        part_quads_.push_back(
            {o, e1, e2, {&img, p.left, p.top, p.left + p.w, p.top + p.h}, {c, c, c, c}});
    }
    draw_placed_quads(t, part_quads_);
}

void Renderer::draw_sprite_stretched(int spr, double sub, double x, double y, double w, double h) {
    draw_sprite_stretched_ext(spr, sub, x, y, w, h, c_white, alpha_);
}

void Renderer::draw_sprite_stretched_ext(int spr, double sub, double x, double y, double w,
                                         double h, long long colour, double alpha) {
    const SpriteAsset* s = sprite_or_report(spr, "draw_sprite_stretched");
    if (s == nullptr || s->frames.empty()) return;
    const Image& img = s->frames[frame_index(sub, static_cast<int>(s->frames.size()))];
    if (img.width <= 0 || img.height <= 0) return;
    // The scale turns the image into w x h: a 32-wide frame stretched to 80 gets an xscale of 2.5.
    draw_image_ext(img, 0, 0, img.width, img.height, x, y, 0, 0, w / img.width, h / img.height, 0,
                   colour, alpha);
}

void Renderer::draw_instance(const Instance& inst) {
    // A negative sprite index means nothing is drawn, without a report.
    if (inst.sprite_index < 0) return;
    draw_sprite_ext(inst.sprite_index, inst.image_index, inst.x, inst.y, inst.image_xscale,
                    inst.image_yscale, inst.image_angle, inst.image_blend, inst.image_alpha);
}

// Each getter reports a missing sprite and returns 0.
int Renderer::sprite_get_width(int spr) const {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_width");
    return s ? s->width : 0;
}

int Renderer::sprite_get_height(int spr) const {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_height");
    return s ? s->height : 0;
}

int Renderer::sprite_get_xoffset(int spr) const {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_xoffset");
    return s ? s->xorigin : 0;
}

int Renderer::sprite_get_yoffset(int spr) const {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_yoffset");
    return s ? s->yorigin : 0;
}

int Renderer::sprite_get_number(int spr) const {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_number");
    return s ? static_cast<int>(s->frames.size()) : 0;
}

// A missing or frameless sprite gives -1. Otherwise the wrapped frame gets a texture id, the same
// one on each call.
int Renderer::sprite_get_texture(int spr, double sub) {
    const SpriteAsset* s = sprite_or_report(spr, "sprite_get_texture");
    if (s == nullptr || s->frames.empty()) return -1;
    return texture_id(TexRef::Sprite, spr, frame_index(sub, static_cast<int>(s->frames.size())));
}

std::array<double, 8> Renderer::sprite_get_uvs(int spr, double) const {
    sprite_or_report(spr, "sprite_get_uvs");
    return {0, 0, 1, 1, 0, 0, 1, 1};
}

// ---- backgrounds --------------------------------------------------------------------------

void Renderer::draw_background(int bg, double x, double y) {
    draw_background_ext(bg, x, y, 1, 1, 0, c_white, alpha_);
}

void Renderer::draw_background_ext(int bg, double x, double y, double xscale, double yscale,
                                   double angle, long long colour, double alpha) {
    const BackgroundAsset* b = background_or_report(bg, "draw_background");
    if (b == nullptr) return;
    const Image& img = b->pixels();
    // Backgrounds pass their precomputed shown rows, so smooth draws can skip clear rows.
    draw_image_ext(img, 0, 0, img.width, img.height, x, y, 0, 0, xscale, yscale, angle, colour,
                   alpha, &b->rows);
}

void Renderer::draw_background_part(int bg, double left, double top, double w, double h, double x,
                                    double y) {
    draw_background_part_ext(bg, left, top, w, h, x, y, 1, 1, c_white, alpha_);
}

void Renderer::draw_background_part_ext(int bg, double left, double top, double w, double h,
                                        double x, double y, double xscale, double yscale,
                                        long long colour, double alpha) {
    const BackgroundAsset* b = background_or_report(bg, "draw_background_part");
    if (b == nullptr) return;
    draw_image_ext(b->pixels(), left, top, w, h, x, y, 0, 0, xscale, yscale, 0, colour, alpha,
                   &b->rows);
}

void Renderer::draw_background_stretched(int bg, double x, double y, double w, double h) {
    draw_background_stretched_ext(bg, x, y, w, h, c_white, alpha_);
}

void Renderer::draw_background_stretched_ext(int bg, double x, double y, double w, double h,
                                             long long colour, double alpha) {
    const BackgroundAsset* b = background_or_report(bg, "draw_background_stretched");
    // An empty background would give a division by zero in the stretch scales.
    if (b == nullptr || b->width() <= 0 || b->height() <= 0) return;
    const Image& img = b->pixels();
    draw_image_ext(img, 0, 0, img.width, img.height, x, y, 0, 0, w / img.width, h / img.height, 0,
                   colour, alpha, &b->rows);
}

void Renderer::draw_background_tiled(int bg, double x, double y) {
    draw_background_tiled_ext(bg, x, y, 1, 1, c_white, alpha_);
}

void Renderer::draw_background_tiled_ext(int bg, double x, double y, double xscale, double yscale,
                                         long long colour, double alpha) {
    const BackgroundAsset* b = background_or_report(bg, "draw_background_tiled");
    if (b == nullptr) return;
    draw_image_tiled(b->pixels(), x, y, xscale, yscale, colour, alpha, &b->rows);
}

int Renderer::background_get_width(int bg) const {
    const BackgroundAsset* b = background_or_report(bg, "background_get_width");
    return b ? b->width() : 0;
}

int Renderer::background_get_height(int bg) const {
    const BackgroundAsset* b = background_or_report(bg, "background_get_height");
    return b ? b->height() : 0;
}

int Renderer::background_get_texture(int bg) {
    const BackgroundAsset* b = background_or_report(bg, "background_get_texture");
    // A background's texture is always frame 0 of its kind.
    return b ? texture_id(TexRef::Background, bg, 0) : -1;
}

// ---- room drawing -----------------------------------------------------------------------

namespace {
constexpr double kMaxBackgroundCopies = 1 << 16;
}  // namespace

// Draws each visible background slot of the requested layer across the view. Tiled directions
// repeat from the first copy at or before the view's edge to its far edge, and untiled ones draw
// one copy at the slot's position.
void Renderer::draw_background_slots(const RoomState& room, bool foreground, double vx, double vy,
                                     double vw, double vh) {
    for (const BackgroundSlot& slot : room.backgrounds) {
        if (!slot.visible || slot.foreground != foreground || slot.background < 0) continue;
        const BackgroundAsset* b = background_or_report(slot.background, "room background");
        if (b == nullptr || b->width() <= 0 || b->height() <= 0) continue;
        const Image& img = b->pixels();
        double xs = slot.xscale, ys = slot.yscale;
        // Stretching fits one copy to the room's size, and the tile step then follows that scale.
        if (slot.stretch) {
            xs = static_cast<double>(room.width) / img.width;
            ys = static_cast<double>(room.height) / img.height;
        }
        double tw = img.width * std::abs(xs), th = img.height * std::abs(ys);
        if (!(tw > 0 && th > 0)) continue;
        // Tiled directions start at the first copy left of (above) the view.
        double x0 = slot.x, x1 = slot.x, y0 = slot.y, y1 = slot.y;
        if (slot.htiled) {
            // Example: slot.x = 10, tw = 64 and vx = 200 give floor(190 / 64) = 2, so x0 = 138,
            // the copy under the view's left edge.
            x0 = slot.x + std::floor((vx - slot.x) / tw) * tw;
            x1 = vx + vw;
        }
        if (slot.vtiled) {
            y0 = slot.y + std::floor((vy - slot.y) / th) * th;
            y1 = vy + vh;
        }
        // Copies counted up front: a scale far below a pixel would otherwise tile for ever
        // (or never advance at all); more copies than pixels in the view show nothing anyway.
        const double nx = slot.htiled ? std::floor((x1 - x0) / tw) + 1 : 1;
        const double ny = slot.vtiled ? std::floor((y1 - y0) / th) + 1 : 1;
        // The negated test also rejects NaN counts from infinite or NaN positions.
        if (!(nx >= 1 && ny >= 1 && nx * ny <= kMaxBackgroundCopies)) continue;
        for (int j = 0; j < static_cast<int>(ny); ++j) {
            for (int i = 0; i < static_cast<int>(nx); ++i) {
                draw_image_ext(img, 0, 0, img.width, img.height, x0 + i * tw, y0 + j * th, 0, 0, xs,
                               ys, 0, slot.blend, slot.alpha, &b->rows);
            }
        }
    }
}

void Renderer::draw_tile_layer(const TileLayer& layer, double vx, double vy, double vw, double vh) {
    if (!layer.visible) return;
    // Only tiles the layer finds near the view rectangle are visited. A tile whose background is
    // missing is reported and skipped.
    layer.for_each_near(vx, vy, vx + vw, vy + vh, [this](const Tile& t) {
        if (!t.visible) return;
        const BackgroundAsset* b = background_or_report(t.background, "tile");
        if (b == nullptr) return;
        draw_image_ext(b->pixels(), t.left, t.top, t.width, t.height, t.x, t.y, 0, 0, t.xscale,
                       t.yscale, 0, t.blend, t.alpha, &b->rows);
    });
}

// ---- surfaces ---------------------------------------------------------------------------

Image* Renderer::image(int id) {
    // Gives null for an id out of range or for a freed surface. It neither draws queued fills nor
    // writes the clear.
    if (id < 0 || id >= static_cast<int>(surfaces_.size()) || !surfaces_[id]) return nullptr;
    return &*surfaces_[id];
}

const Image* Renderer::image(int id) const {
    if (id < 0 || id >= static_cast<int>(surfaces_.size()) || !surfaces_[id]) return nullptr;
    return &*surfaces_[id];
}

Image* Renderer::surface(int id) {
    // Reads through surface() see every queued fill and the pending clear, which image() does not
    // draw.
    draw_waiting(id);
    if (id == kApplicationSurface) write_pending_clear();
    return image(id);
}

const Image* Renderer::surface(int id) const {
    // The const form only writes the pending clear, and it leaves queued fills waiting.
    if (id == kApplicationSurface) write_pending_clear();
    return image(id);
}

bool Renderer::surface_exists(int id) const { return image(id) != nullptr; }

int Renderer::surface_create(double w, double h) {
    // Sizes are floored: 100.9 becomes 100, and 0.5 becomes 0, which is rejected along with
    // anything over 16384.
    int iw = static_cast<int>(std::floor(w)), ih = static_cast<int>(std::floor(h));
    if (!(iw >= 1 && ih >= 1 && iw <= 16384 && ih <= 16384)) {
        report("surface_create: invalid size " + std::to_string(w) + " x " + std::to_string(h));
        return -1;
    }
    // Ids are never reused, so a stale id of a lost surface cannot name a new one.
    surfaces_.emplace_back(Image(iw, ih));
    return static_cast<int>(surfaces_.size()) - 1;
}

void Renderer::surface_free(int id) {
    if (id == kApplicationSurface) {
        report("surface_free: the application surface cannot be freed");
        return;
    }
    if (!surface_exists(id)) {
        report("surface_free: surface " + std::to_string(id) + " does not exist");
        return;
    }
    // The slot stays in surfaces_ as empty, so later ids keep their places. A stack entry naming
    // it is popped by target() when it is met.
    surfaces_[id].reset();
    waiting_.erase(id);
}

bool Renderer::surface_set_target(int id) {
    if (!surface_exists(id)) {
        report("surface_set_target: surface " + std::to_string(id) + " does not exist");
        return false;
    }
    // Targets nest: each set pushes onto the stack, and reset pops back to the one below.
    targets_.push_back(id);
    return true;
}

bool Renderer::surface_reset_target() {
    // Popping with no surface target returns false and leaves the view or picture as the target.
    if (targets_.empty()) return false;
    targets_.pop_back();
    return true;
}

int Renderer::surface_get_width(int id) const {
    const Image* s = surface(id);
    if (s == nullptr)
        report("surface_get_width: surface " + std::to_string(id) + " does not exist");
    return s ? s->width : 0;
}

int Renderer::surface_get_height(int id) const {
    const Image* s = surface(id);
    if (s == nullptr) {
        report("surface_get_height: surface " + std::to_string(id) + " does not exist");
    }
    return s ? s->height : 0;
}

int Renderer::surface_getpixel(int id, double x, double y) {
    const Image* s = surface(id);
    if (s == nullptr) {
        report("surface_getpixel: surface " + std::to_string(id) + " does not exist");
        return 0;
    }
    // Coordinates are floored to a pixel, and pixels outside the surface give 0.
    int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px < 0 || py < 0 || px >= s->width || py >= s->height) return 0;
    // Only the low 24 bits, the colour without its alpha byte, are returned.
    return static_cast<int>(s->at(px, py) & 0xFFFFFF);
}

int Renderer::surface_get_texture(int id) {
    if (!surface_exists(id)) {
        report("surface_get_texture: surface " + std::to_string(id) + " does not exist");
        return -1;
    }
    return texture_id(TexRef::Surface, id, 0);
}

void Renderer::draw_surface(int id, double x, double y) {
    draw_surface_ext(id, x, y, 1, 1, 0, c_white, alpha_);
}

void Renderer::draw_surface_ext(int id, double x, double y, double xscale, double yscale,
                                double angle, long long colour, double alpha) {
    const Image* s = image(id);
    if (s == nullptr) {
        report("draw_surface: surface " + std::to_string(id) + " does not exist");
        return;
    }
    draw_image_ext(*s, 0, 0, s->width, s->height, x, y, 0, 0, xscale, yscale, angle, colour, alpha);
}

void Renderer::draw_surface_stretched(int id, double x, double y, double w, double h) {
    draw_surface_stretched_ext(id, x, y, w, h, c_white, alpha_);
}

void Renderer::draw_surface_stretched_ext(int id, double x, double y, double w, double h,
                                          long long colour, double alpha) {
    const Image* s = image(id);
    if (s == nullptr) {
        report("draw_surface_stretched: surface " + std::to_string(id) + " does not exist");
        return;
    }
    draw_image_ext(*s, 0, 0, s->width, s->height, x, y, 0, 0, w / s->width, h / s->height, 0,
                   colour, alpha);
}

void Renderer::draw_surface_part(int id, double left, double top, double w, double h, double x,
                                 double y) {
    const Image* s = image(id);
    if (s == nullptr) {
        report("draw_surface_part: surface " + std::to_string(id) + " does not exist");
        return;
    }
    draw_image_ext(*s, left, top, w, h, x, y, 0, 0, 1, 1, 0, c_white, alpha_);
}

void Renderer::draw_clear(long long colour) { draw_clear_alpha(colour, 1); }

void Renderer::draw_clear_alpha(long long colour, double alpha) {
    Target t = target();
    if (!t.draws) return;
    // A NaN alpha becomes 0, and the result is clamped to 0..1 before it becomes 0..255. For
    // example, 0.5 gives lround(127.5) = 128.
    double a = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    std::uint32_t p = colour_to_pixel(static_cast<int>(colour_bits(colour)),
                                      static_cast<int>(std::lround(a * 255)));
    if (!rasterize_ && t.surface >= 0) {
        // A game surface is its own clip: the clear covers it, and what waited is gone.
        std::vector<WaitingFill>& q = waiting_[t.surface];
        q.clear();
        q.push_back(WaitingFill{WaitingFill::Clear, t.clip, {}, {}, {}, {}, p});
        return;
    }
    // The clear covers the target's clip cut to the image.
    int x0 = std::max(t.clip.x0, 0), x1 = std::min(t.clip.x1, t.img->width);
    int y0 = std::max(t.clip.y0, 0), y1 = std::min(t.clip.y1, t.img->height);
    // Only the picture, and only outside paint_on, defers its clear. Canvases and rasterized
    // surfaces are filled at once below.
    if (canvas_ == nullptr && t.img == image(kApplicationSurface)) {
        // The picture's clear waits for its first draw, which mostly covers it (a sky).
        if (pending_clear_) {
            const ClipRect& r = pending_clear_->rect;
            // When the new clear does not cover the old one, the old one is written first, so the
            // part outside the new rectangle keeps it.
            if (x0 > r.x0 || y0 > r.y0 || x1 < r.x1 || y1 < r.y1) write_pending_clear();
        }
        // A newer clear over the old area replaces it outright, because it would overwrite those
        // pixels anyway.
        pending_clear_ = PendingClear{{x0, y0, x1, y1}, p};
        return;
    }
    for (int y = y0; y < y1; ++y) std::fill(&t.img->at(x0, y), &t.img->at(x0, y) + (x1 - x0), p);
}

void Renderer::lose_surfaces() {
    // Index 0 is kept, and every other surface is emptied in place. Their queues go with them.
    for (std::size_t i = 1; i < surfaces_.size(); ++i) surfaces_[i].reset();
    waiting_.clear();
}

void Renderer::reset_game_state() {
    lose_surfaces();  // ids are never reused, so stale ones stay invalid
    targets_.clear();
    end_view();
    added_fonts_.clear();
    font_cache_.clear();
    asset_fonts_.clear();
    // A new particle world replaces the old one, so every system and particle goes.
    particles_ = std::make_unique<ParticleWorld>();
    shaders_->reset();
    colour_ = c_white;
    alpha_ = 1;
    blend_ = BlendMode::Normal;
    fog_ = false;
    fog_colour_ = 0;
    world_ = Affine{};
    interpolate_ = false;
    repeat_ = false;
    precision_ = kDefaultCirclePrecision;
    font_ = -1;
    halign_ = fa_left;
    valign_ = fa_top;
    samplers_.clear();
    draw_events_ = true;
    prim_kind_ = 0;
    prim_tex_ = -1;
    prim_open_ = false;
    prim_.clear();
    smooth_present_ = false;
}

// ---- frame pipeline ---------------------------------------------------------------------

void Renderer::begin_frame(int w, int h) {
    // The pending clear is written before the application surface may be swapped or replaced.
    write_pending_clear();
    w = std::max(w, 1), h = std::max(h, 1);
    Image& app = *surfaces_[kApplicationSurface];
    if (app.width != w || app.height != h) {
        // A request matching the window-sized picture swaps it in, reusing both storages instead
        // of allocating.
        if (window_sized_.width == w && window_sized_.height == h) {
            std::swap(app, window_sized_);
        } else {
            app = Image(w, h);
        }
    }
    // Each frame starts with no surface targets and no view.
    targets_.clear();
    end_view();
}

void Renderer::gui_at_window_size() {
    // Zero window sizes are raised to 1, as begin_frame does.
    const int w = std::max(window_->get_width(), 1), h = std::max(window_->get_height(), 1);
    Image& app = *surfaces_[kApplicationSurface];
    if (app.width == w && app.height == h) return;
    write_pending_clear();
    // fit_picture gives window_sized_ the window's size from the current picture and the
    // fullscreen flag, before the swap makes it the picture.
    fit_picture(app, w, h, window_->get_fullscreen(), window_sized_);
    // The swap keeps both sizes' storage, so the frames that follow allocate nothing.
    std::swap(app, window_sized_);
}

void Renderer::begin_view(int surface_id, const Affine& view, const ClipRect& clip) {
    // A missing surface makes the view draw into the application surface instead.
    view_surface_ = surface_exists(surface_id) ? surface_id : kApplicationSurface;
    view_ = view;
    view_clip_ = clip;
}

void Renderer::end_view() {
    view_surface_ = kApplicationSurface;
    view_ = Affine{};
    view_clip_.reset();
}

void Renderer::finish_frame(const ErrorNotice& notice) {
    // error_shown_ is cleared each frame, so a notice shows only in frames that carry one.
    error_shown_ = false;
    // With rasterizing off no picture is made, and set_rasterize has already emptied frame_.
    if (!rasterize_) return;
    write_pending_clear();
    frame_ = *surfaces_[kApplicationSurface];
    error_shown_ = !notice.text.empty();
    if (!error_shown_) return;
    // The band goes on a copy, so frame_ keeps the game's own picture without it.
    shown_ = frame_;
    paint_on(shown_, [&](double w, double h) { draw_error_display(notice, w, h); });
}

}  // namespace engine

namespace engine {

// Saves the draw state, runs paint with defaults and this canvas as the target (target() checks
// canvas_ first, and paint() binds no shader), then restores everything. Saving canvas_ lets
// paint_on calls nest.
void Renderer::paint_on(Image& canvas, const std::function<void(double w, double h)>& paint) {
    const int colour = colour_, font = font_, ha = halign_, va = valign_;
    const double alpha = alpha_;
    const BlendMode blend = blend_;
    const bool fog = fog_, interpolate = interpolate_, repeat = repeat_;
    const Affine world = world_;
    Image* const outer = canvas_;
    colour_ = c_white, alpha_ = 1, blend_ = BlendMode::Normal, fog_ = false;
    interpolate_ = false, repeat_ = false, world_ = Affine{};
    halign_ = fa_left, valign_ = fa_top;
    canvas_ = &canvas;
    paint(canvas.width, canvas.height);
    canvas_ = outer;
    colour_ = colour, font_ = font, halign_ = ha, valign_ = va, alpha_ = alpha;
    blend_ = blend, fog_ = fog, interpolate_ = interpolate, repeat_ = repeat, world_ = world;
}

const Renderer::Font* Renderer::first_font() {
    const FontAsset* fa = assets_ && !assets_->fonts.empty() ? &assets_->fonts[0] : nullptr;
    const SpriteAsset* spr = fa ? assets_->sprite(fa->sprite) : nullptr;
    if (spr == nullptr) return nullptr;
    // The font is built once, and built again only when the first font asset's sprite changes.
    if (!first_font_ || first_font_sprite_ != spr) {
        first_font_ = make_font(fa->sprite, fa->first, fa->proportional, fa->separation);
        first_font_sprite_ = spr;
    }
    return &*first_font_;
}

namespace {

// The runner's own text on a w x h picture: larger by whole steps where the picture is larger
// than the playfield (the front end draws at the window's size), so it reads the same in the
// window.
double text_scale(double w, double h) {
    // Example: 1280 x 720 gives min(3.0, 3.0) = 3. 800 x 600 gives min(1.88, 2.5), floored to 1. A
    // smaller picture keeps a scale of 1.
    return std::max(1.0, std::floor(std::min(w / 426, h / 240)));
}

}  // namespace

// Wrapped to three quarters of the frame, in the text's own units (it is drawn text_scale
// times larger).
std::vector<Renderer::TextLine> Renderer::message_layout(const Font& f, std::string_view text) {
    const Image& canvas = message_canvas();
    const double w = canvas.width, h = canvas.height;
    // Example: a 1280 x 720 canvas wraps at 1280 * 0.75 / 3 = 320 text units.
    return layout(f, text, w * 0.75 / text_scale(w, h), true);
}

// A band over the top of the picture: a title, the newest error's text (at most four lines)
// and how many other errors show. A picture larger than the playfield (the front end draws
// at the window's size) gets it larger by whole steps, so it reads the same in the window.
void Renderer::draw_error_display(const ErrorNotice& notice, double w, double h) {
    const double scale = text_scale(w, h);
    // The world transform scales every draw below, so the band is laid out in text units.
    world_ = Affine::scale(scale, scale);
    // The width in text units, floored: 1280 at scale 3 gives 426.
    w = std::floor(w / scale);
    constexpr double kPad = 4;
    constexpr std::size_t kMaxLines = 4;
    const int title = make_colour_rgb(255, 120, 110), body = c_white,
              border = make_colour_rgb(220, 40, 40);
    const Font* f = first_font();
    const double line_h = f ? f->height : 0;
    std::vector<TextLine> lines;
    if (f != nullptr) {
        // A '#' of the message is a character, not a line break.
        std::string text;
        for (char c : notice.text) {
            if (c == '#') text += '\\';
            text += c;
        }
        // The text stays one pad inside each side, with 2 more units kept free.
        const double wrap = w - 2 * kPad - 2;
        auto advance = [&](int c) -> double { return f->advance(c); };
        // An empty line accepts any character, so even a character wider than the band makes
        // progress.
        auto fits = [&](const TextLine& l, double more) {
            return l.chars.empty() || l.width + f->sep + more <= wrap;
        };
        auto append = [&](TextLine& l, int c) {
            l.width += (l.chars.empty() ? 0 : f->sep) + advance(c);
            l.chars.push_back(c);
        };
        // A word wider than the band (a path) is cut wherever the band ends.
        for (const TextLine& l : layout(*f, text, wrap)) {
            TextLine part;
            for (int c : l.chars) {
                // When the next character will not fit, the line so far is pushed and a fresh one
                // is started with that character.
                if (!fits(part, advance(c))) lines.push_back(std::exchange(part, TextLine{}));
                append(part, c);
            }
            lines.push_back(std::move(part));
        }
        // Only four lines are kept. The last one loses characters until three dots and their
        // separations fit after it.
        if (lines.size() > kMaxLines) {
            lines.resize(kMaxLines);
            TextLine& last = lines.back();
            const double dots = 3 * advance('.') + 2 * f->sep;
            while (!fits(last, dots)) {
                last.chars.pop_back();
                // The width is rebuilt from the remaining characters, since each append adds a
                // separation only between characters.
                last.width = 0;
                for (int c : std::exchange(last.chars, {})) append(last, c);
            }
            for (int k = 0; k < 3; ++k) append(last, '.');
        }
    }
    const double band_h = 2 * kPad + 2 + line_h + static_cast<double>(lines.size()) * line_h + 2;
    // A translucent black fill, then two one-unit outlines that make a border two units thick.
    colour_ = c_black, alpha_ = 0.78;
    draw_rectangle(0, 0, w - 1, band_h - 1, false);
    alpha_ = 1, colour_ = border;
    draw_rectangle(0, 0, w - 1, band_h - 1, true);
    draw_rectangle(1, 1, w - 2, band_h - 2, true);
    // Without a font only the empty band is drawn.
    if (f == nullptr) return;
    auto draw = [&](const std::vector<TextLine>& text, double x, double y, int c) {
        draw_lines(*f, text, x, y, -1, 1, 1, 0, {c, c, c, c}, 1);
    };
    auto line = [&](std::string_view s) { return layout(*f, s, -1); };
    draw(line("runner error"), kPad + 1, kPad, title);
    if (notice.more > 0) {
        // The count of other errors is right-aligned against the band's right pad.
        halign_ = fa_right;
        draw(line("(+" + std::to_string(notice.more) + " more)"), w - kPad - 2, kPad, c_ltgray);
        halign_ = fa_left;
    }
    draw(lines, kPad + 1, kPad + line_h + 2, body);
}

Image Renderer::message_picture(std::string_view text) {
    // The clear is written before the picture is copied out, so the copy holds it.
    write_pending_clear();
    Image out = message_canvas();
    const Font* f = message_font();
    paint_on(out, [&](double w, double h) {
        // The whole picture is dimmed, then a navy box is drawn over 10%..90% of the width and
        // 30%..70% of the height, with a white outline and the text centred at text_scale.
        colour_ = c_black, alpha_ = 0.5;
        draw_rectangle(0, 0, w - 1, h - 1, false);
        alpha_ = 1;
        colour_ = c_navy;
        draw_rectangle(w * 0.1, h * 0.3, w * 0.9 - 1, h * 0.7 - 1, false);
        colour_ = c_white;
        draw_rectangle(w * 0.1, h * 0.3, w * 0.9 - 1, h * 0.7 - 1, true);
        if (f == nullptr) return;
        halign_ = fa_center, valign_ = fa_middle;
        const double scale = text_scale(w, h);
        draw_lines(*f, message_layout(*f, text), w / 2, h / 2, -1, scale, scale, 0,
                   {c_white, c_white, c_white, c_white}, 1);
    });
    return out;
}

void Renderer::present() {
    // A smooth present applies to one present only. It is reset even when rasterizing is off and
    // nothing is shown.
    const bool smooth = smooth_present_;
    smooth_present_ = false;
    if (!rasterize_) return;
    const Image& f = shown_frame();
    // Upscaling only pays when the window is larger than the picture and shows it.
    if (smooth && f.width > 0 && window_->get_width() > f.width && window_->shows_pictures()) {
        // The picture is upscaled threefold for the window.
        const int w = f.width * 3, h = f.height * 3;
        // Straight into the window's pixels where it lends them: no upscaled picture to
        // scale a second time.
        if (window_->present_drawn(
                w, h, [&](const WindowPixels& px) { xbr::present(f, w, h, px, &pool_); }))
            return;
        upscale_5xbr(f, smooth_frame_, w, h, {1, 1, 1, 1}, {-1, -1, -1}, &pool_);
        window_->present(smooth_frame_);
    } else {
        window_->present(f);
    }
}

}  // namespace engine
