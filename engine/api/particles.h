// Particle systems, types and emitters by the runner's own names; engine/gfx/particles.h
// says how particles live, move and draw.
#pragma once
#include "engine/gfx/particle_kinds.h"

namespace engine {

// Returns the handle the particle world assigns to the new system.
int part_system_create();
void part_system_destroy(int ps);
void part_system_clear(int ps);
void part_particles_clear(int ps);
bool part_system_exists(int ps);
void part_system_depth(int ps, double depth);
void part_system_automatic_update(int ps, bool on);
void part_system_automatic_draw(int ps, bool on);
// Steps system ps once by hand, using the runner's random generator.
void part_system_update(int ps);
// Draws system ps once through the runner's graphics.
void part_system_drawit(int ps);
void part_system_auto_free(int ps);
int part_particles_count(int ps);

int part_type_create();
void part_type_destroy(int pt);
bool part_type_exists(int pt);
// Also clears any sprite set on the type.
void part_type_shape(int pt, int shape);
void part_type_sprite(int pt, int spr, bool animate, bool stretch, bool random);
void part_type_size(int pt, double min, double max, double incr, double wiggle);
void part_type_scale(int pt, double xscale, double yscale);
void part_type_orientation(int pt, double min, double max, double incr, double wiggle,
                           bool relative);
void part_type_speed(int pt, double min, double max, double incr, double wiggle);
void part_type_direction(int pt, double min, double max, double incr, double wiggle);
void part_type_gravity(int pt, double amount, double direction);
// Both bounds are truncated to whole numbers, and NaN or infinity becomes 0.
void part_type_life(int pt, double min, double max);
void part_type_colour1(int pt, long long c);
// The middle slot holds the halfway mix of c1 and c2.
void part_type_colour2(int pt, long long c1, long long c2);
void part_type_colour3(int pt, long long c1, long long c2, long long c3);
// Stores c1, c2, c2 with the mode set to Mix.
void part_type_colour_mix(int pt, long long c1, long long c2);
void part_type_colour_rgb(int pt, double rmin, double rmax, double gmin, double gmax, double bmin,
                          double bmax);
void part_type_color1(int pt, long long c);
void part_type_color2(int pt, long long c1, long long c2);
void part_type_color3(int pt, long long c1, long long c2, long long c3);
void part_type_color_mix(int pt, long long c1, long long c2);
// The color spellings behave exactly like the colour ones.
void part_type_color_rgb(int pt, double rmin, double rmax, double gmin, double gmax, double bmin,
                         double bmax);
void part_type_alpha1(int pt, double a);
// The middle alpha is (a1 + a2) / 2.
void part_type_alpha2(int pt, double a1, double a2);
void part_type_alpha3(int pt, double a1, double a2, double a3);
void part_type_blend(int pt, bool additive);

int part_emitter_create(int ps);
void part_emitter_destroy(int ps, int em);
void part_emitter_region(int ps, int em, double x1, double x2, double y1, double y2, int shape,
                         int distribution);
// n is truncated and clamped to ±1000000 before the burst.
void part_emitter_burst(int ps, int em, int pt, double n);
// The stream count is clamped the same way as a burst's.
void part_emitter_stream(int ps, int em, int pt, double n);
void part_particles_create(int ps, double x, double y, int pt, double n);

}  // namespace engine
