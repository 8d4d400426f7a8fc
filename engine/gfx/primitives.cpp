// Rectangles, circles, lines, points and vertex primitives.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/gfx/renderer.h"

namespace engine {

namespace {

Tint lerp(const Tint& a, const Tint& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
            a.a + (b.a - a.a) * f};
}

Vertex vertex_at(Vec2 p, const Tint& t) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.r = t.r, v.g = t.g, v.b = t.b, v.a = t.a;
    return v;
}

}  // namespace

// Each table m / 4, for m = 4, 8, ..., 64, holds m + 1 points, the last at angle 2π so a loop over
// i ≤ n closes the circle without wrapping; n picks the table by n / 4 (n = 32 gives table 8, 33
// points). The tables are built once, on the first call.
std::span<const Vec2> unit_circle(int n) {
    // Each precision's angles as a circle drawn afresh would take them, worked out once.
    static const auto tables = [] {
        std::array<std::vector<Vec2>, 17> t;
        for (int m = 4; m <= 64; m += 4) {
            for (int i = 0; i <= m; ++i) {
                const double a = 2 * std::numbers::pi * i / m;
                t[m / 4].push_back({std::cos(a), std::sin(a)});
            }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(n / 4)];
}

// A rectangle covering whole pixels x1..x2, y1..y2 in world units; corners[] belong to
// (x1, y1), (x2, y1), (x2, y2), (x1, y2) whatever their order.
void Renderer::fill_world_rect(double x1, double y1, double x2, double y2, const Tint corners[4]) {
    // Both ends are included: x1 = 2, x2 = 5 gives origin 2 and width 4. Reversed, x1 = 5, x2 = 2
    // gives origin 6 and width -4, the same pixels 2..5 with the edge pointing back, so corners[]
    // stay with the caller's points.
    double ox = x2 >= x1 ? x1 : x1 + 1, oy = y2 >= y1 ? y1 : y1 + 1;
    double w = x2 >= x1 ? x2 - x1 + 1 : x2 - x1 - 1;
    double h = y2 >= y1 ? y2 - y1 + 1 : y2 - y1 - 1;
    Target t = target();
    if (!t.draws) return;
    Affine m = t.view * world_;
    // The origin goes through m.apply and the two edge vectors through m.linear, giving a
    // parallelogram under any view or world transform.
    fill(t, paint(), m.apply({ox, oy}), m.linear({w, 0}), m.linear({0, h}), nullptr, corners);
}

void Renderer::draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    draw_rectangle_colour(x1, y1, x2, y2, colour_, colour_, colour_, colour_, outline);
}

void Renderer::draw_rectangle_colour(double x1, double y1, double x2, double y2, long long c1,
                                     long long c2, long long c3, long long c4, bool outline) {
    // The corners follow fill_world_rect's order, so each colour stays with the caller's point
    // (x1, y1), (x2, y1) and so on, even when x2 < x1 or y2 < y1.
    Tint tl = tint(c1, alpha_), tr = tint(c2, alpha_), br = tint(c3, alpha_), bl = tint(c4, alpha_);
    if (!outline) {
        Tint corners[4] = {tl, tr, br, bl};
        fill_world_rect(x1, y1, x2, y2, corners);
        return;
    }
    // Four one-pixel strips that never overlap, so a translucent outline stays even.
    double lx = std::min(x1, x2), rx = std::max(x1, x2), ty = std::min(y1, y2),
           by = std::max(y1, y2);
    // Colour at a point of the rectangle, by its fractions along x1->x2 and y1->y2.
    auto at = [&](double x, double y) {
        // The fractions are taken along x1→x2, not lx→rx, so the strips sample the same gradient
        // as a filled rectangle. A zero extent gives 0, which avoids dividing by zero.
        float fx = x2 == x1 ? 0.f : static_cast<float>((x - x1) / (x2 - x1));
        float fy = y2 == y1 ? 0.f : static_cast<float>((y - y1) / (y2 - y1));
        return lerp(lerp(tl, tr, fx), lerp(bl, br, fx), fy);
    };
    // A strip runs from (ax, ay) to (bx, by2) inclusive, with its corner colours sampled from the
    // whole rectangle's gradient.
    auto strip = [&](double ax, double ay, double bx, double by2) {
        Tint c[4] = {at(ax, ay), at(bx, ay), at(bx, by2), at(ax, by2)};
        fill_world_rect(ax, ay, bx, by2, c);
    };
    // The top and bottom rows span the full width, and the sides skip those rows. With ty = 0 and
    // by = 3, the sides cover rows 1..2. With by = ty there is one strip, and with by - ty = 1
    // there are two rows and no sides.
    strip(lx, ty, rx, ty);
    if (by > ty) strip(lx, by, rx, by);
    if (by - ty >= 2) {
        strip(lx, ty + 1, lx, by - 1);
        if (rx > lx) strip(rx, ty + 1, rx, by - 1);
    }
}

// The vertices arrive by value, so moving them into target space leaves the caller's copies
// unchanged.
void Renderer::triangle_world(Vertex a, Vertex b, Vertex c, const Image* tex) {
    Target t = target();
    if (!t.draws) return;
    Affine m = t.view * world_;
    for (Vertex* v : {&a, &b, &c}) {
        Vec2 p = m.apply({v->x, v->y});
        v->x = p.x;
        v->y = p.y;
    }
    PaintMode mode = paint();
    mode.repeat = repeat_;
    Image copy;
    // When the texture is the image being drawn to, any pending clear is written and the target
    // settled first. The fill then samples a snapshot and never reads pixels it is writing.
    if (tex == t.img) {
        write_pending_clear();
        settle(t);
        copy = *tex;
        tex = &copy;
    }
    fill(t, mode, a, b, c, tex);
}

void Renderer::mesh_world(const Target& t, std::vector<Vertex>& v, Mesh mesh) {
    if (!t.draws) return;
    Affine m = t.view * world_;
    for (Vertex& p : v) {
        const Vec2 q = m.apply({p.x, p.y});
        p.x = q.x;
        p.y = q.y;
    }
    PaintMode mode = paint();
    mode.repeat = repeat_;
    // Deferred triangles are indexed like the immediate mesh: a list steps by 3, a strip by 1, and
    // a fan keeps vertex 0. Five fan vertices give (0,1,2), (0,2,3) and (0,3,4).
    if (!rasterize_ && t.surface >= 0) {
        // Kept to be drawn later, triangle by triangle.
        const std::size_t n = v.size();
        for (std::size_t i = 0; i + 2 < n; i += mesh == Mesh::List ? 3 : 1) {
            const std::size_t first = mesh == Mesh::Fan ? 0 : i;
            fill(t, mode, v[first], v[i + 1], v[i + 2], nullptr);
        }
        return;
    }
    // A pending clear is written here only when the target is the application surface.
    if (pending_clear_ && t.img == image(kApplicationSurface)) write_pending_clear();
    settle(t);
    fill_mesh(*t.img, t.clip, mode, v, mesh);
}

void Renderer::draw_circle(double x, double y, double r, bool outline) {
    draw_circle_colour(x, y, r, colour_, colour_, outline);
}

void Renderer::draw_circle_colour(double x, double y, double r, long long c_centre, long long c_rim,
                                  bool outline) {
    const Target t = target();
    if (!t.draws) return;  // no pixels: the rim points would go unused
    Tint centre = tint(c_centre, alpha_), rim = tint(c_rim, alpha_);
    // precision_ picks both the table and the slice count, and unit[n] repeats unit[0]'s angle to
    // close the circle.
    const int n = precision_;
    const std::span<const Vec2> unit = unit_circle(n);
    auto rim_point = [&](int i) { return Vec2{x + r * unit[i].x, y + r * unit[i].y}; };
    if (outline) {
        Vec2 q = rim_point(0);
        // There are n segments. The last one ends at unit[n], back at the start. Only the rim
        // colour is used for the outline.
        for (int i = 0; i < n; ++i) {
            // Each rim point is worked out once: the end of one slice starts the next.
            const Vec2 p = q;
            q = rim_point(i + 1);
            line_world(p.x, p.y, q.x, q.y, rim, rim);
        }
        return;
    }
    // The member buffer shape_ is reused between calls and cleared first. The centre plus n + 1
    // rim points make n fan triangles, each blending from centre to rim.
    std::vector<Vertex>& fan = shape_;
    fan.clear();
    fan.push_back(vertex_at({x, y}, centre));
    for (int i = 0; i <= n; ++i) fan.push_back(vertex_at(rim_point(i), rim));
    mesh_world(t, fan, Mesh::Fan);
}

// One-pixel line: every pixel the segment steps through along its longer axis, both ends
// included.
void Renderer::line_world(double x1, double y1, double x2, double y2, const Tint& c1,
                          const Tint& c2) {
    Target t = target();
    if (!t.draws) return;
    Affine m = t.view * world_;
    Vec2 a = m.apply({x1, y1}), b = m.apply({x2, y2});
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::max(std::abs(dx), std::abs(dy));
    // Non-finite or huge lengths draw nothing, which keeps the step count within about 10^6.
    if (!std::isfinite(len) || len > 1e6) return;
    // Samples are taken at i / steps along the transformed segment. From (0.5, 0.5) to (3.5, 1.5),
    // len is 3, so there are 4 samples, giving pixels (0,0), (1,0), (2,1) and (3,1).
    int steps = static_cast<int>(std::ceil(len));
    PaintMode mode = paint();
    int last_x = INT32_MIN, last_y = INT32_MIN;
    for (int i = 0; i <= steps; ++i) {
        // A zero-length segment has steps = 0 and gives one sample at f = 0, which is how points
        // are drawn.
        double f = steps == 0 ? 0 : static_cast<double>(i) / steps;
        int px = static_cast<int>(std::floor(a.x + dx * f));
        int py = static_cast<int>(std::floor(a.y + dy * f));
        // Consecutive samples on the same pixel are skipped, so a translucent line is not blended
        // twice there.
        if (px == last_x && py == last_y) continue;
        last_x = px, last_y = py;
        // A pixel must lie inside both the target's clip and the image bounds.
        if (px < std::max(t.clip.x0, 0) || py < std::max(t.clip.y0, 0) ||
            px >= std::min(t.clip.x1, t.img->width) || py >= std::min(t.clip.y1, t.img->height))
            continue;
        Tint c = lerp(c1, c2, static_cast<float>(f));
        Tint corners[4] = {c, c, c, c};
        // The coordinates are already in target space, so the one-pixel square is filled without
        // the transform.
        fill(t, mode, {double(px), double(py)}, {1, 0}, {0, 1}, nullptr, corners);
    }
}

void Renderer::draw_line(double x1, double y1, double x2, double y2) {
    Tint c = tint(colour_, alpha_);
    line_world(x1, y1, x2, y2, c, c);
}

void Renderer::draw_line_colour(double x1, double y1, double x2, double y2, long long c1,
                                long long c2) {
    line_world(x1, y1, x2, y2, tint(c1, alpha_), tint(c2, alpha_));
}

void Renderer::draw_line_width(double x1, double y1, double x2, double y2, double w) {
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // The !(x > 0) form also rejects NaN, so a zero-length line, or a width that is non-positive
    // or NaN, draws nothing.
    if (!(len > 0) || !(w > 0)) return;
    // n is the unit normal scaled to width w. Offsetting the origin by half of it centres the
    // band: (0,0)→(10,0) with w = 2 gives n = (0, 2) and o = (0, -1), covering y from -1 to 1.
    Vec2 n{-dy / len * w, dx / len * w};
    Tint c = tint(colour_, alpha_);
    Tint corners[4] = {c, c, c, c};
    Target t = target();
    if (!t.draws) return;
    Affine m = t.view * world_;
    Vec2 o{x1 - n.x / 2, y1 - n.y / 2};
    fill(t, paint(), m.apply(o), m.linear({dx, dy}), m.linear(n), nullptr, corners);
}

// A zero-length line gives exactly one pixel, clipped and blended like any line pixel.
void Renderer::draw_point(double x, double y) {
    Tint c = tint(colour_, alpha_);
    line_world(x, y, x, y, c, c);
}

void Renderer::draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                             bool outline) {
    Tint c = tint(colour_, alpha_);
    if (outline) {
        line_world(x1, y1, x2, y2, c, c);
        line_world(x2, y2, x3, y3, c, c);
        line_world(x3, y3, x1, y1, c, c);
        return;
    }
    triangle_world(vertex_at({x1, y1}, c), vertex_at({x2, y2}, c), vertex_at({x3, y3}, c), nullptr);
}

// ---- vertex primitives ------------------------------------------------------------------

void Renderer::draw_primitive_begin(int kind) { draw_primitive_begin_texture(kind, -1); }

void Renderer::draw_primitive_begin_texture(int kind, int tex) {
    // An unknown kind is reported but still stored and the primitive opened. draw_primitive_end
    // then falls to its default case and draws nothing.
    if (kind < pr_pointlist || kind > pr_trianglefan) {
        report("draw_primitive_begin: unknown primitive kind " + std::to_string(kind));
    }
    prim_kind_ = kind;
    prim_tex_ = tex;
    prim_open_ = true;
    // Beginning again discards any vertices left from an unfinished primitive.
    prim_.clear();
}

void Renderer::draw_vertex(double x, double y) {
    draw_vertex_texture_colour(x, y, 0, 0, colour_, alpha_);
}

void Renderer::draw_vertex_colour(double x, double y, long long colour, double alpha) {
    draw_vertex_texture_colour(x, y, 0, 0, colour, alpha);
}

void Renderer::draw_vertex_texture(double x, double y, double u, double v) {
    draw_vertex_texture_colour(x, y, u, v, colour_, alpha_);
}

void Renderer::draw_vertex_texture_colour(double x, double y, double u, double v, long long colour,
                                          double alpha) {
    if (!prim_open_) {
        report("draw_vertex: no primitive was begun");
        return;
    }
    Tint t = tint(colour, alpha);  // alpha stays unclamped until the pixel is blended
    Vertex vx = vertex_at({x, y}, t);
    vx.u = u;
    vx.v = v;
    prim_.push_back(vx);
}

void Renderer::draw_primitive_end() {
    if (!prim_open_) {
        report("draw_primitive_end: no primitive was begun");
        return;
    }
    // The primitive is closed before the texture lookup, so a missing texture still ends it and
    // drops its vertices.
    prim_open_ = false;
    const Image* tex = nullptr;
    // A negative texture means an untextured primitive.
    if (prim_tex_ >= 0) {
        tex = texture_image(prim_tex_);
        if (tex == nullptr) {
            report("draw_primitive_begin_texture: texture " + std::to_string(prim_tex_) +
                   " does not exist");
            prim_.clear();
            return;
        }
    }
    const std::vector<Vertex>& v = prim_;
    auto tint_of = [](const Vertex& p) { return Tint{p.r, p.g, p.b, p.a}; };
    std::size_t n = v.size();
    switch (prim_kind_) {
        case pr_pointlist:
            for (const Vertex& p : v) line_world(p.x, p.y, p.x, p.y, tint_of(p), tint_of(p));
            break;
        case pr_linelist:
            // Vertices are used in pairs, and an odd last vertex is ignored.
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                line_world(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, tint_of(v[i]),
                           tint_of(v[i + 1]));
            }
            break;
        case pr_linestrip:
            // n vertices give n - 1 connected segments, each shading from its start to its end
            // colour.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                line_world(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y, tint_of(v[i]),
                           tint_of(v[i + 1]));
            }
            break;
        case pr_trianglelist:
        case pr_trianglestrip:
        case pr_trianglefan: {
            const Mesh mesh = prim_kind_ == pr_trianglelist    ? Mesh::List
                              : prim_kind_ == pr_trianglestrip ? Mesh::Strip
                                                               : Mesh::Fan;
            // Untextured meshes of three or more vertices go through mesh_world, which moves
            // prim_'s vertices in place. Textured ones go triangle by triangle, so triangle_world
            // can copy a texture that is also the target.
            if (tex == nullptr && n >= 3) {
                // Moved into place where they stand: they are cleared below.
                mesh_world(target(), prim_, mesh);
                break;
            }
            // The same indexing as mesh_world: a list steps by 3, and a fan keeps vertex 0 as the
            // first corner.
            for (std::size_t i = 0; i + 2 < n; i += mesh == Mesh::List ? 3 : 1)
                triangle_world(v[mesh == Mesh::Fan ? 0 : i], v[i + 1], v[i + 2], tex);
            break;
        }
        default:
            break;
    }
    prim_.clear();
}

}  // namespace engine
