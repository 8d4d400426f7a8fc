/*
 * A particle world that keeps systems and types in vectors of optional slots, where a handle is
 * the slot index. Emitters live inside their system. Particles come from particles_create, from
 * bursts (emitted at once) or from streams (emitted each step), all through emit and spawn, which
 * sample the type's ranges. step_system ages, moves and drops particles, then runs the streams.
 * update steps automatic systems and frees empty auto_free ones. Drawing looks each particle's
 * type up in types_ again, so destroying a type drops its particles at the next step and skips
 * them when drawing.
 */
#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/gfx/renderer.h"

namespace engine {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kWigglePeriod = 16;  // steps per wiggle cycle
constexpr int kShapeSize = 64;

template <class T>
int lowest_free(std::vector<std::optional<T>>& v) {
    // The first empty slot is reused; only when there is none is a slot appended. After destroying
    // handle 1 of 0..2, the next create returns 1.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) {
            v[i].emplace();
            return static_cast<int>(i);
        }
    }
    v.emplace_back(T{});
    return static_cast<int>(v.size()) - 1;
}

double pick(const ParticleRange& r, Random& rng) {
    // Equal bounds draw no random number, so fixed values leave the random sequence untouched.
    return r.min == r.max ? r.min : rng.random_range(r.min, r.max);
}

double wiggle(double amount, const Particle& p) {
    if (amount == 0) return 0;
    // The sine completes one cycle every kWigglePeriod steps of age. Each particle's phase offsets
    // it, so particles do not wiggle in step.
    return amount * std::sin(2 * std::numbers::pi * (p.age / kWigglePeriod + p.phase));
}

// Start -> middle over the first half of the life, middle -> end over the second.
template <class T, class Mix>
T over_life(const std::array<T, 3>& v, double t, Mix mix) {
    // t runs from 0 to 1 over the life. For example, t = 0.75 mixes the middle and end values half
    // and half.
    if (t < 0.5) return mix(v[0], v[1], t * 2);
    return mix(v[1], v[2], (t - 0.5) * 2);
}

// A cheap deterministic value noise for the cloudy shapes.
double hash_noise(int x, int y, int seed) {
    // The multiply and xor steps wrap in unsigned arithmetic, and the low 16 bits are scaled to
    // 0..1.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double smooth_noise(double x, double y, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto at = [&](int dx, int dy) { return hash_noise(x0 + dx, y0 + dy, seed); };
    // Bilinear interpolation of the hashed values at the four surrounding lattice points.
    double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Alpha (0..1) of a shape at (dx, dy), measured from the centre in units of the radius.
double shape_alpha(int shape, double dx, double dy) {
    double d = std::sqrt(dx * dx + dy * dy);
    double a = std::atan2(dy, dx);
    constexpr double edge = 1.0 / 32;  // one texel of soft edge
    auto band = [&](double inner, double outer) {
        // band is 1 well inside [inner, outer] and 0 outside, with a ramp one edge wide around
        // each border. A disk uses inner -1, so at d = 1 it reads 0.5.
        return std::clamp(std::min(d - inner, outer - d) / edge + 0.5, 0.0, 1.0);
    };
    switch (shape) {
        case pt_shape_disk:
            return band(-1, 1);
        case pt_shape_circle:
            return band(0.88, 1);
        case pt_shape_ring:
            return band(0.75, 1);
        case pt_shape_sphere:
            return std::clamp(1 - d * d, 0.0, 1.0);
        case pt_shape_flare: {
            double glow = std::pow(std::clamp(1 - d, 0.0, 1.0), 2);
            double cross =
                std::max(std::abs(dx) < 0.04 ? 1 - d : 0.0, std::abs(dy) < 0.04 ? 1 - d : 0.0);
            return std::clamp(glow + cross, 0.0, 1.0);
        }
        case pt_shape_star: {
            // |cos(2.5θ)|^4 peaks five times around the circle, giving five points that reach
            // radius 1, with hollows at 0.4.
            double reach =
                0.4 + 0.6 * std::pow(std::abs(std::cos(2.5 * (a + std::numbers::pi / 2))), 4);
            return std::clamp((reach - d) / edge + 0.5, 0.0, 1.0);
        }
        case pt_shape_snow: {
            // The angle is folded into ±π/6 about the nearest arm, and the arms are π/3 apart,
            // giving six arms. sin(arm) * d is the distance from that arm's line.
            double arm = std::fmod(std::abs(a) + std::numbers::pi / 6, std::numbers::pi / 3) -
                         std::numbers::pi / 6;
            bool on_arm = std::abs(std::sin(arm) * d) < 0.07;
            return d < 1 && (on_arm || d < 0.15) ? 1.0 : 0.0;
        }
        case pt_shape_explosion:
        case pt_shape_cloud:
        case pt_shape_smoke: {
            // Two noise octaves, seeded by shape and shape + 7, give each cloudy shape its own
            // pattern. k makes the explosion densest and the smoke faintest.
            double n = smooth_noise((dx + 1) * 4, (dy + 1) * 4, shape) * 0.6 +
                       smooth_noise((dx + 1) * 8, (dy + 1) * 8, shape + 7) * 0.4;
            double fall = std::clamp(1 - d, 0.0, 1.0);
            double k = shape == pt_shape_explosion ? 1.6 : shape == pt_shape_cloud ? 1.2 : 0.9;
            return std::clamp(n * fall * k * 2 - 0.1, 0.0, 1.0);
        }
        default:
            return 0;
    }
}

}  // namespace

ParticleWorld::ParticleWorld() = default;
ParticleWorld::~ParticleWorld() = default;

// ---- systems ----------------------------------------------------------------------------

ParticleSystem* ParticleWorld::sys(int ps, const char* fn) {
    // A bad or destroyed handle reports an error naming the runner function and returns null, so
    // callers test the result before using it.
    if (ps >= 0 && ps < static_cast<int>(systems_.size()) && systems_[ps]) return &*systems_[ps];
    runner_error(std::string(fn) + ": particle system " + std::to_string(ps) + " does not exist");
    return nullptr;
}

int ParticleWorld::system_create() { return lowest_free(systems_); }

bool ParticleWorld::system_exists(int ps) const {
    return ps >= 0 && ps < static_cast<int>(systems_.size()) && systems_[ps].has_value();
}

const ParticleSystem* ParticleWorld::system(int ps) const {
    return system_exists(ps) ? &*systems_[ps] : nullptr;
}

void ParticleWorld::system_destroy(int ps) {
    if (sys(ps, "part_system_destroy")) systems_[ps].reset();
}

void ParticleWorld::system_clear(int ps) {
    if (ParticleSystem* s = sys(ps, "part_system_clear")) {
        s->particles.clear();
        s->emitters.clear();
    }
}

void ParticleWorld::particles_clear(int ps) {
    if (ParticleSystem* s = sys(ps, "part_particles_clear")) s->particles.clear();
}

void ParticleWorld::system_depth(int ps, double depth) {
    if (ParticleSystem* s = sys(ps, "part_system_depth")) s->depth = depth;
}

void ParticleWorld::system_automatic_update(int ps, bool on) {
    if (ParticleSystem* s = sys(ps, "part_system_automatic_update")) s->automatic_update = on;
}

void ParticleWorld::system_automatic_draw(int ps, bool on) {
    if (ParticleSystem* s = sys(ps, "part_system_automatic_draw")) s->automatic_draw = on;
}

void ParticleWorld::system_auto_free(int ps) {
    if (ParticleSystem* s = sys(ps, "part_system_auto_free")) s->auto_free = true;
}

int ParticleWorld::particle_count(int ps) const {
    return system_exists(ps) ? static_cast<int>(systems_[ps]->particles.size()) : 0;
}

std::vector<std::pair<double, int>> ParticleWorld::drawn_systems() const {
    std::vector<std::pair<double, int>> out;
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i] && systems_[i]->automatic_draw)
            out.emplace_back(systems_[i]->depth, static_cast<int>(i));
    }
    return out;
}

// ---- types ------------------------------------------------------------------------------

int ParticleWorld::type_create() { return lowest_free(types_); }

bool ParticleWorld::type_exists(int pt) const {
    return pt >= 0 && pt < static_cast<int>(types_.size()) && types_[pt].has_value();
}

void ParticleWorld::type_destroy(int pt) {
    if (type(pt, "part_type_destroy")) types_[pt].reset();
}

ParticleType* ParticleWorld::type(int pt, const char* fn) {
    if (type_exists(pt)) return &*types_[pt];
    runner_error(std::string(fn) + ": particle type " + std::to_string(pt) + " does not exist");
    return nullptr;
}

// ---- emitters ---------------------------------------------------------------------------

Emitter* ParticleWorld::emitter(int ps, int em, const char* fn) {
    ParticleSystem* s = sys(ps, fn);
    if (s == nullptr) return nullptr;
    if (em >= 0 && em < static_cast<int>(s->emitters.size()) && s->emitters[em])
        return &*s->emitters[em];
    runner_error(std::string(fn) + ": emitter " + std::to_string(em) + " does not exist");
    return nullptr;
}

int ParticleWorld::emitter_create(int ps) {
    ParticleSystem* s = sys(ps, "part_emitter_create");
    // Returns -1 when the system does not exist.
    return s ? lowest_free(s->emitters) : -1;
}

void ParticleWorld::emitter_destroy(int ps, int em) {
    if (emitter(ps, em, "part_emitter_destroy")) systems_[ps]->emitters[em].reset();
}

void ParticleWorld::emitter_region(int ps, int em, double x1, double x2, double y1, double y2,
                                   int shape, int distribution) {
    if (Emitter* e = emitter(ps, em, "part_emitter_region")) {
        e->x1 = x1, e->x2 = x2, e->y1 = y1, e->y2 = y2;
        e->shape = shape, e->distribution = distribution;
    }
}

void ParticleWorld::emitter_burst(int ps, int em, int pt, int n, Random& rng) {
    Emitter* e = emitter(ps, em, "part_emitter_burst");
    // The type is checked here because spawn dereferences types_[pt] without checking it.
    if (e == nullptr || !type(pt, "part_emitter_burst")) return;
    emit(*systems_[ps], *e, pt, n, rng);
}

void ParticleWorld::emitter_stream(int ps, int em, int pt, int n) {
    if (Emitter* e = emitter(ps, em, "part_emitter_stream")) {
        e->stream_type = pt;
        e->stream_count = n;
    }
}

void ParticleWorld::particles_create(int ps, double x, double y, int pt, int n, Random& rng) {
    ParticleSystem* s = sys(ps, "part_particles_create");
    if (s == nullptr || !type(pt, "part_particles_create")) return;
    // A count of n ≤ 0 creates nothing.
    for (int i = 0; i < n; ++i) spawn(*s, x, y, pt, rng);
}

void ParticleWorld::emit(ParticleSystem& s, const Emitter& e, int pt, int n, Random& rng) {
    // The distribution is uniform over the region for every distribution kind.
    for (int i = 0; i < n; ++i) {
        double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
        // The half-extents are signed, so a region given with x1 > x2 samples the same area.
        double hx = (e.x2 - e.x1) / 2, hy = (e.y2 - e.y1) / 2;
        double x = cx, y = cy;
        // A zero-size region places every particle on its single point.
        if (hx != 0 || hy != 0) {
            switch (e.shape) {
                case ps_shape_ellipse:
                case ps_shape_diamond: {
                    double a = 0, b = 0;
                    // Rejection sampling in the square [-1,1]². After 64 misses the last sample is
                    // used even if it lies outside.
                    for (int tries = 0; tries < 64; ++tries) {
                        a = rng.random_range(-1, 1);
                        b = rng.random_range(-1, 1);
                        bool inside = e.shape == ps_shape_ellipse ? a * a + b * b <= 1
                                                                  : std::abs(a) + std::abs(b) <= 1;
                        if (inside) break;
                    }
                    // Scaling by the half-extents stretches the unit ellipse or diamond to fit the
                    // region.
                    x = cx + a * hx, y = cy + b * hy;
                    break;
                }
                case ps_shape_line: {
                    double t = rng.random(1);
                    x = e.x1 + (e.x2 - e.x1) * t, y = e.y1 + (e.y2 - e.y1) * t;
                    break;
                }
                default:
                    // An axis with zero extent stays at its centre without drawing a random
                    // number.
                    x = hx != 0 ? rng.random_range(e.x1, e.x2) : cx;
                    y = hy != 0 ? rng.random_range(e.y1, e.y2) : cy;
                    break;
            }
        }
        spawn(s, x, y, pt, rng);
    }
}

void ParticleWorld::spawn(ParticleSystem& s, double x, double y, int pt, Random& rng) {
    const ParticleType& t = *types_[pt];
    Particle p;
    p.type = pt;
    p.x = x, p.y = y;
    p.life = t.life_min == t.life_max ? t.life_min
                                      : static_cast<int>(rng.irandom_range(t.life_min, t.life_max));
    p.speed = pick(t.speed, rng);
    p.direction = pick(t.direction, rng);
    p.orientation = pick(t.orientation, rng);
    p.size = pick(t.size, rng);
    // phase is drawn only when some wiggle is set, so types without wiggle use fewer random
    // numbers.
    if (t.size.wiggle != 0 || t.speed.wiggle != 0 || t.direction.wiggle != 0 ||
        t.orientation.wiggle != 0)
        p.phase = rng.random(1);
    // Mix fixes one colour between the two given colours. Rgb picks each channel from its range,
    // with red in the low byte. Any other mode leaves fixed_colour as Particle sets it, and
    // draw_particle then blends t.colours over the life when that value is negative.
    if (t.colour_mode == ParticleType::ColourMode::Mix) {
        p.fixed_colour = mix_colour(t.colours[0], t.colours[1], rng.random(1));
    } else if (t.colour_mode == ParticleType::ColourMode::Rgb) {
        int c = 0;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = t.rgb_range[ch * 2], hi = t.rgb_range[ch * 2 + 1];
            int v = lo == hi ? lo : static_cast<int>(rng.irandom_range(lo, hi));
            c |= std::clamp(v, 0, 255) << (8 * ch);
        }
        p.fixed_colour = c;
    }
    // A random start frame below 2^20, which draw_particle adds to the subimage.
    if (t.sprite >= 0 && t.random_frame) p.frame = static_cast<int>(rng.irandom(1 << 20));
    // A particle with life ≤ 0 still uses its random numbers above, but it is not stored.
    if (p.life <= 0) return;  // never drawn
    s.particles.push_back(p);
}

// ---- stepping ---------------------------------------------------------------------------

void ParticleWorld::step_system(ParticleSystem& s, Random& rng) {
    // Survivors are copied down to index kept in their original order, and the tail is cut after
    // the loop.
    std::size_t kept = 0;
    for (Particle& p : s.particles) {
        const ParticleType* t = type_exists(p.type) ? &*types_[p.type] : nullptr;
        // Age is incremented first, so a particle with life 1 is removed on its first step.
        // Particles whose type no longer exists are removed too.
        if (t == nullptr || ++p.age >= p.life) continue;
        // Speed and size never go below 0. Direction and orientation keep accumulating without
        // wrapping.
        p.speed = std::max(0.0, p.speed + t->speed.incr);
        p.size = std::max(0.0, p.size + t->size.incr);
        p.direction += t->direction.incr;
        p.orientation += t->orientation.incr;
        double dir_wiggle = wiggle(t->direction.wiggle, p);
        double speed = std::max(0.0, p.speed + wiggle(t->speed.wiggle, p));
        double dir = (p.direction + dir_wiggle) * kDeg;
        // Screen y grows downward, so vy negates the sine: direction 90 moves up.
        double vx = speed * std::cos(dir), vy = -speed * std::sin(dir);
        // Gravity adds a fixed vector each step. The stored speed and direction are rebuilt from
        // the combined velocity, with the direction wiggle taken back out so it does not pile up.
        if (t->gravity != 0) {
            vx += t->gravity * std::cos(t->gravity_dir * kDeg);
            vy -= t->gravity * std::sin(t->gravity_dir * kDeg);
            p.speed = std::hypot(vx, vy);
            if (p.speed > 0) {
                p.direction = std::atan2(-vy, vx) / kDeg - dir_wiggle;
                // A negative direction has 360 added once.
                if (p.direction < 0) p.direction += 360;
            }
        }
        p.x += vx, p.y += vy;
        s.particles[kept++] = p;
    }
    s.particles.resize(kept);
    for (auto& e : s.emitters) {
        if (!e || e->stream_count == 0 || !type_exists(e->stream_type)) continue;
        int n = e->stream_count;
        // A count of -k emits one particle on a step where rng.below(k) returns 0, and none
        // otherwise.
        if (n < 0) n = rng.below(static_cast<std::uint64_t>(-n)) == 0 ? 1 : 0;
        // Streams run after movement, so newly emitted particles first move on the next step.
        emit(s, *e, e->stream_type, n, rng);
    }
}

void ParticleWorld::system_update(int ps, Random& rng) {
    if (ParticleSystem* s = sys(ps, "part_system_update")) step_system(*s, rng);
}

void ParticleWorld::update(Random& rng) {
    for (auto& s : systems_) {
        if (!s) continue;
        if (s->automatic_update) step_system(*s, rng);
        // An empty auto_free system is dropped only when none of its emitters still streams an
        // existing type. Its handle then becomes free for system_create to reuse.
        if (s->auto_free && s->particles.empty()) {
            bool streaming =
                std::any_of(s->emitters.begin(), s->emitters.end(), [&](const auto& e) {
                    return e && e->stream_count != 0 && type_exists(e->stream_type);
                });
            if (!streaming) s.reset();
        }
    }
}

// ---- drawing ----------------------------------------------------------------------------

const Image& ParticleWorld::shape_image(int shape) {
    // Shape images are built on first use and cached. A width of 0 marks an image not built yet.
    if (shapes_.empty()) shapes_.resize(pt_shape_snow + 1);
    Image& img = shapes_[shape];
    if (img.width == 0) {
        img = Image(kShapeSize, kShapeSize);
        for (int y = 0; y < kShapeSize; ++y) {
            for (int x = 0; x < kShapeSize; ++x) {
                // Texel centres map to -1..1, so the image radius is one unit. Texel 0 maps to
                // -0.984375.
                double dx = (x + 0.5) / (kShapeSize / 2.0) - 1,
                       dy = (y + 0.5) / (kShapeSize / 2.0) - 1;
                double a = shape_alpha(shape, dx, dy);
                // The RGB is white and the shape's coverage goes in the alpha byte, so the draw
                // colour tints it.
                img.at(x, y) = 0xFFFFFFu | static_cast<std::uint32_t>(std::lround(a * 255)) << 24;
            }
        }
    }
    return img;
}

void ParticleWorld::draw_particle(const Particle& p, const ParticleType& t, Renderer& g) {
    double life_t = p.life > 0 ? static_cast<double>(p.age) / p.life : 0;
    // A per-particle fixed colour wins. Otherwise the type's three colours blend over the life.
    int colour = p.fixed_colour >= 0 ? p.fixed_colour : over_life(t.colours, life_t, mix_colour);
    double alpha =
        over_life(t.alphas, life_t, [](double a, double b, double k) { return a + (b - a) * k; });
    double size = std::max(0.0, p.size + wiggle(t.size.wiggle, p));
    double angle = p.orientation + wiggle(t.orientation.wiggle, p);
    if (t.relative) angle += p.direction;
    double xs = size * t.xscale, ys = size * t.yscale;
    if (t.sprite >= 0) {
        int n = std::max(1, g.sprite_get_number(t.sprite));
        double sub = p.frame;
        // stretch spreads the n subimages evenly over the life. animate advances one subimage per
        // step from the random start frame.
        if (t.stretch)
            sub += life_t * n;
        else if (t.animate)
            sub += p.age;
        g.draw_sprite_ext(t.sprite, sub, p.x, p.y, xs, ys, angle, colour, alpha);
        return;
    }
    // Pixel sizes: the scale times the 64-texel shape size.
    double px = kShapeSize * xs, py = kShapeSize * ys;
    switch (t.shape) {
        case pt_shape_pixel:
            g.draw_image(white_, p.x, p.y, 0.5, 0.5, std::max(1.0, xs), std::max(1.0, ys), angle,
                         colour, alpha);
            return;
        case pt_shape_square:
        case pt_shape_spark:
            if (px <= 0 || py <= 0) return;
            g.draw_image(white_, p.x, p.y, 0.5, 0.5, std::max(1.0, px), std::max(1.0, py), angle,
                         colour, alpha);
            return;
        case pt_shape_line:
            if (px <= 0 || py <= 0) return;
            // A line is the square squashed to a sixteenth of its height.
            g.draw_image(white_, p.x, p.y, 0.5, 0.5, std::max(1.0, px), std::max(1.0, py / 16),
                         angle, colour, alpha);
            return;
        default: {
            // Shape numbers outside the cached table and non-positive scales draw nothing.
            if (t.shape < 0 || t.shape > pt_shape_snow || xs <= 0 || ys <= 0) return;
            const Image& img = shape_image(t.shape);
            bool interp = g.interpolation();
            // Interpolation is forced on for the soft-edged shape image, and the caller's setting
            // is restored after the draw.
            g.set_interpolation(true);
            g.draw_image(img, p.x, p.y, kShapeSize / 2.0, kShapeSize / 2.0, xs, ys, angle, colour,
                         alpha);
            g.set_interpolation(interp);
        }
    }
}

void ParticleWorld::system_draw(int ps, Renderer& g) {
    ParticleSystem* s = sys(ps, "part_system_drawit");
    if (s == nullptr) return;
    int blend = g.blend_mode();
    for (const Particle& p : s->particles) {
        if (!type_exists(p.type)) continue;
        const ParticleType& t = *types_[p.type];
        // Each particle sets the blend mode from its type. The mode in force before the loop is
        // restored at the end.
        g.set_blend_mode(t.additive ? bm_add : bm_normal);
        draw_particle(p, t, g);
    }
    g.set_blend_mode(blend);
}

int mix_colour(int a, int b, double t) {
    int out = 0;
    // Three channels, at shifts 0, 8 and 16; bits above 24 are ignored. lround rounds halves away
    // from zero, so mixing red 0 and 255 at t = 0.5 gives 128.
    for (int shift = 0; shift <= 16; shift += 8) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        int c = static_cast<int>(std::lround(ca + (cb - ca) * t));
        out |= std::clamp(c, 0, 255) << shift;
    }
    return out;
}

}  // namespace engine
