/*
 * Exposes the runner's particle world under the script names. Systems, types and emitters are
 * integer handles passed straight to the world, while the type setters look the handle up once and
 * edit the ParticleType in place. Counts, life bounds and colour channel bounds pass through
 * count_arg before they are stored or used, and updates, bursts and direct creation draw from the
 * runner's rng, the same generator the random functions use. Colour setters fill three colour
 * slots plus a mode that tells how the slots are read.
 */
#include "engine/api/particles.h"

#include "engine/gfx/particles.h"
#include "engine/runner/runner.h"

namespace engine {

// ---- the runner's names -------------------------------------------------------------------

namespace {
// Fetched on each call from the current runner's graphics, never held between calls.
ParticleWorld& world() { return runner().gfx.particles(); }

int count_arg(double n) {
    // Non-finite values become 0 and finite ones are clamped to ±1e6 before the cast, keeping the
    // int conversion in range; e.g. 2.9 gives 2, -3.7 gives -3 and 1e9 gives 1000000.
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, -1e6, 1e6)) : 0;
}

template <class F>
void with_type(int pt, const char* fn, F f) {
    // world().type receives the script function's name with the handle; f runs only when a type
    // comes back, so an unknown handle changes nothing.
    if (ParticleType* t = world().type(pt, fn)) f(*t);
}
}  // namespace

int part_system_create() { return world().system_create(); }
void part_system_destroy(int ps) { world().system_destroy(ps); }
void part_system_clear(int ps) { world().system_clear(ps); }
void part_particles_clear(int ps) { world().particles_clear(ps); }
bool part_system_exists(int ps) { return world().system_exists(ps); }
void part_system_depth(int ps, double depth) { world().system_depth(ps, depth); }
void part_system_automatic_update(int ps, bool on) { world().system_automatic_update(ps, on); }
void part_system_automatic_draw(int ps, bool on) { world().system_automatic_draw(ps, on); }
// A manual update draws on the runner's rng; a manual draw renders through the runner's graphics.
void part_system_update(int ps) { world().system_update(ps, runner().rng); }
void part_system_drawit(int ps) { world().system_draw(ps, runner().gfx); }
void part_system_auto_free(int ps) { world().system_auto_free(ps); }
int part_particles_count(int ps) { return world().particle_count(ps); }

int part_type_create() { return world().type_create(); }
void part_type_destroy(int pt) { world().type_destroy(pt); }
bool part_type_exists(int pt) { return world().type_exists(pt); }

void part_type_shape(int pt, int shape) {
    with_type(pt, "part_type_shape", [&](ParticleType& t) {
        t.shape = shape;
        // Choosing a shape resets sprite to -1, so the type no longer carries an earlier sprite.
        t.sprite = -1;
    });
}
void part_type_sprite(int pt, int spr, bool animate, bool stretch, bool random) {
    with_type(pt, "part_type_sprite", [&](ParticleType& t) {
        t.sprite = spr, t.animate = animate, t.stretch = stretch, t.random_frame = random;
    });
}
void part_type_size(int pt, double min, double max, double incr, double wiggle) {
    // Each range is stored as {min, max, incr, wiggle} in argument order, as are orientation,
    // speed and direction.
    with_type(pt, "part_type_size", [&](ParticleType& t) { t.size = {min, max, incr, wiggle}; });
}
void part_type_scale(int pt, double xscale, double yscale) {
    with_type(pt, "part_type_scale",
              [&](ParticleType& t) { t.xscale = xscale, t.yscale = yscale; });
}
void part_type_orientation(int pt, double min, double max, double incr, double wiggle,
                           bool relative) {
    with_type(pt, "part_type_orientation", [&](ParticleType& t) {
        t.orientation = {min, max, incr, wiggle};
        t.relative = relative;
    });
}
void part_type_speed(int pt, double min, double max, double incr, double wiggle) {
    with_type(pt, "part_type_speed", [&](ParticleType& t) { t.speed = {min, max, incr, wiggle}; });
}
void part_type_direction(int pt, double min, double max, double incr, double wiggle) {
    with_type(pt, "part_type_direction", [&](ParticleType& t) {
        t.direction = {min, max, incr, wiggle};
    });
}
void part_type_gravity(int pt, double amount, double direction) {
    with_type(pt, "part_type_gravity",
              [&](ParticleType& t) { t.gravity = amount, t.gravity_dir = direction; });
}
void part_type_life(int pt, double min, double max) {
    with_type(pt, "part_type_life",
              [&](ParticleType& t) { t.life_min = count_arg(min), t.life_max = count_arg(max); });
}
// One colour fills all three slots through part_type_colour3, so colour1 and colour3 both report
// under the name part_type_colour.
void part_type_colour1(int pt, long long c) { part_type_colour3(pt, c, c, c); }
void part_type_colour2(int pt, long long c1, long long c2) {
    // Two colours run start -> end: the middle is their mix.
    int a = colour_bits(c1), b = colour_bits(c2);
    with_type(pt, "part_type_colour2", [&](ParticleType& t) {
        t.colour_mode = ParticleType::ColourMode::Fixed;
        t.colours = {a, mix_colour(a, b, 0.5), b};
    });
}
void part_type_colour3(int pt, long long c1, long long c2, long long c3) {
    with_type(pt, "part_type_colour", [&](ParticleType& t) {
        t.colour_mode = ParticleType::ColourMode::Fixed;
        t.colours = {colour_bits(c1), colour_bits(c2), colour_bits(c3)};
    });
}
void part_type_colour_mix(int pt, long long c1, long long c2) {
    with_type(pt, "part_type_colour_mix", [&](ParticleType& t) {
        t.colour_mode = ParticleType::ColourMode::Mix;
        // The third slot repeats c2, so all three slots are filled from two colours.
        t.colours = {colour_bits(c1), colour_bits(c2), colour_bits(c2)};
    });
}
void part_type_colour_rgb(int pt, double rmin, double rmax, double gmin, double gmax, double bmin,
                          double bmax) {
    with_type(pt, "part_type_colour_rgb", [&](ParticleType& t) {
        t.colour_mode = ParticleType::ColourMode::Rgb;
        // Channel bounds are truncated to ints and stored in the order rmin, rmax, gmin, gmax,
        // bmin, bmax.
        t.rgb_range = {count_arg(rmin), count_arg(rmax), count_arg(gmin),
                       count_arg(gmax), count_arg(bmin), count_arg(bmax)};
    });
}
// The color spellings forward unchanged to the colour ones.
void part_type_color1(int pt, long long c) { part_type_colour1(pt, c); }
void part_type_color2(int pt, long long c1, long long c2) { part_type_colour2(pt, c1, c2); }
void part_type_color3(int pt, long long c1, long long c2, long long c3) {
    part_type_colour3(pt, c1, c2, c3);
}
void part_type_color_mix(int pt, long long c1, long long c2) { part_type_colour_mix(pt, c1, c2); }
void part_type_color_rgb(int pt, double rmin, double rmax, double gmin, double gmax, double bmin,
                         double bmax) {
    part_type_colour_rgb(pt, rmin, rmax, gmin, gmax, bmin, bmax);
}
void part_type_alpha1(int pt, double a) { part_type_alpha3(pt, a, a, a); }
// The middle alpha is the average, e.g. 1 and 0 give 1, 0.5, 0.
void part_type_alpha2(int pt, double a1, double a2) { part_type_alpha3(pt, a1, (a1 + a2) / 2, a2); }
void part_type_alpha3(int pt, double a1, double a2, double a3) {
    // All three alpha setters end here, so each reports under the name part_type_alpha.
    with_type(pt, "part_type_alpha", [&](ParticleType& t) { t.alphas = {a1, a2, a3}; });
}
void part_type_blend(int pt, bool additive) {
    with_type(pt, "part_type_blend", [&](ParticleType& t) { t.additive = additive; });
}

int part_emitter_create(int ps) { return world().emitter_create(ps); }
void part_emitter_destroy(int ps, int em) { world().emitter_destroy(ps, em); }
void part_emitter_region(int ps, int em, double x1, double x2, double y1, double y2, int shape,
                         int distribution) {
    // Arguments keep the script's x1, x2, y1, y2 order rather than corner pairs.
    world().emitter_region(ps, em, x1, x2, y1, y2, shape, distribution);
}
void part_emitter_burst(int ps, int em, int pt, double n) {
    // A burst hands over the runner's rng while a stream does not, so only the burst draws random
    // numbers here; both counts go through count_arg.
    world().emitter_burst(ps, em, pt, count_arg(n), runner().rng);
}
void part_emitter_stream(int ps, int em, int pt, double n) {
    world().emitter_stream(ps, em, pt, count_arg(n));
}
void part_particles_create(int ps, double x, double y, int pt, double n) {
    // Creates n particles of type pt at (x, y) in system ps, with n clamped by count_arg and
    // randomness from the runner's rng.
    world().particles_create(ps, x, y, pt, count_arg(n), runner().rng);
}

}  // namespace engine
