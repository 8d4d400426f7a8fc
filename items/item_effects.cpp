/*
 * Builds the shared item effects from a cache of particle types and short-lived particle systems.
 * type_of finds a kind in a table held through engine::extension, and runs that kind's setup
 * lambda only when the slot is empty or its type no longer exists. burst_at then emits into a new
 * system that frees itself. Sparkles are obj_smoke instances whose sprite and image speed are
 * overwritten after creation. Lights and glows are plain circle draws.
 */
#include "items/item_effects.h"

#include <array>

#include "common/asset_ids.h"
#include "effects/obj_smoke.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/random.h"
#include "engine/api/state.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

// Particle types by burst kind, made on first use and kept with the runner.
enum Kind {
    kRingAdd,
    kRingNormal,
    kPickupShower,
    kPickupRing,  // + look * 2 + (normal ? 1 : 0)
    // Six slots are kept for the pickup rings: three RingLook values, each additive and normal. A
    // new RingLook value would need this gap widened.
    kFireSpark = kPickupRing + 6,
    kKinds,
};

struct ItemParticleTypes : engine::ExtensionState {
    // The value -1 marks a slot that has no type yet, and type_of treats it the same as a type
    // that has been freed.
    std::array<int, kKinds> types{};
    ItemParticleTypes() { types.fill(-1); }
};

template <class Setup>
int type_of(int kind, Setup&& setup) {
    // This is a reference into the table, so a newly created type's id is written back and reused
    // by later calls.
    int& pt = engine::extension<ItemParticleTypes>().types[kind];
    // A type the engine no longer has is created again and set up from scratch.
    if (pt < 0 || !engine::part_type_exists(pt)) {
        pt = engine::part_type_create();
        setup(pt);
    }
    return pt;
}

// Gives the ring types zero direction, orientation and gravity, and a scale of 1.
void still(int pt) {
    engine::part_type_direction(pt, 0, 0, 0, 0);
    engine::part_type_orientation(pt, 0, 0, 0, 0, true);
    engine::part_type_gravity(pt, 0, 0);
    engine::part_type_scale(pt, 1, 1);
}

int collect_ring(bool additive) {
    return type_of(additive ? kRingAdd : kRingNormal, [additive](int pt) {
        engine::part_type_shape(pt, engine::pt_shape_ring);
        // Starting at size 1 and shrinking by 0.0625 each step, the ring reaches 1 - 16 * 0.0625 =
        // 0 at the end of its 16-step life.
        engine::part_type_size(pt, 1, 1, -0.0625, 0);
        engine::part_type_color1(pt, engine::c_white);
        engine::part_type_alpha1(pt, 0.0625);
        engine::part_type_life(pt, 16, 16);
        still(pt);
        engine::part_type_blend(pt, additive);
    });
}

int pickup_shower() {
    return type_of(kPickupShower, [](int pt) {
        engine::part_type_shape(pt, engine::pt_shape_square);
        engine::part_type_size(pt, 0.03125, 0.03125, 0, 0);
        engine::part_type_color1(pt, engine::c_white);
        engine::part_type_alpha3(pt, 1, 1, 0);
        engine::part_type_speed(pt, 1, 4, -0.125, 0);
        engine::part_type_life(pt, 25, 50);
        engine::part_type_direction(pt, 0, 360, 0, 0);
        engine::part_type_orientation(pt, 0, 360, 0, 0, true);
        engine::part_type_gravity(pt, 0.13, 270);
        engine::part_type_scale(pt, 1, 1);
        engine::part_type_blend(pt, false);
    });
}

int pickup_ring(RingLook look, bool additive) {
    // For example, RedFast (1) additive gives kPickupRing + 2, and WhiteSlow (2) normal gives
    // kPickupRing + 5, the last of the six slots.
    const int kind = kPickupRing + static_cast<int>(look) * 2 + (additive ? 0 : 1);
    return type_of(kind, [look, additive](int pt) {
        // Starting at size 2 over 16 steps, a shrink of -0.125 ends at 0, while -0.09375 ends at
        // 0.5. Only the fast look shrinks to nothing.
        const double shrink = look == RingLook::RedFast ? -0.125 : -0.09375;
        engine::part_type_shape(pt, engine::pt_shape_ring);
        engine::part_type_size(pt, 2, 2, shrink, 0);
        engine::part_type_color1(pt, look == RingLook::WhiteSlow ? engine::c_white : engine::c_red);
        engine::part_type_alpha1(pt, additive ? 0.5 : 0.25);
        engine::part_type_life(pt, 16, 16);
        still(pt);
        engine::part_type_blend(pt, additive);
    });
}

}  // namespace

void burst_at(int pt, double x, double y, int n) {
    const int ps = engine::part_system_create();
    engine::part_system_depth(ps, 0);
    const int em = engine::part_emitter_create(ps);
    // The region has zero size, so every particle starts exactly at (x, y).
    engine::part_emitter_region(ps, em, x, x, y, y, engine::ps_shape_rectangle,
                                engine::ps_distr_linear);
    engine::part_emitter_burst(ps, em, pt, n);
    // Auto-free is set after the burst, so the caller keeps no handle to the system.
    engine::part_system_auto_free(ps);
}

void collect_rings(double x, double y) {
    // The additive and normal rings burst at the same point, each in a system of its own.
    burst_at(collect_ring(true), x, y, 1);
    burst_at(collect_ring(false), x, y, 1);
}

void pickup_bursts(double sx, double sy, double px, double py, RingLook look) {
    burst_at(pickup_shower(), sx, sy, 12);
    burst_at(pickup_ring(look, true), px, py, 1);
    burst_at(pickup_ring(look, false), px, py, 1);
}

int fireball_spark_type() {
    return type_of(kFireSpark, [](int pt) {
        engine::part_type_shape(pt, engine::pt_shape_spark);
        engine::part_type_size(pt, 0.03125, 0.0625, 0, 0);
        engine::part_type_color3(pt, engine::make_colour_rgb(251, 193, 60),
                                 engine::make_colour_rgb(252, 99, 7),
                                 engine::make_colour_rgb(224, 26, 15));
        engine::part_type_alpha3(pt, 1, 0.5, 0);
        engine::part_type_speed(pt, 0, 0.5, 0, 0);
        engine::part_type_life(pt, 0, 64);
        engine::part_type_direction(pt, 0, 360, 0, 0);
        engine::part_type_orientation(pt, 0, 360, 0, 0, true);
        engine::part_type_gravity(pt, 0.00390625, 270);
        engine::part_type_scale(pt, 1, 1);
        engine::part_type_blend(pt, true);
    });
}

void item_light(const engine::Instance& self, double offset, double radius, int colour) {
    // The last argument, false, draws a filled circle rather than an outline.
    engine::draw_circle_colour(3 * self.x + offset, 3 * self.y + offset, radius, colour,
                               engine::c_black, false);
}

void draw_glow(double r, int colour) {
    const engine::Instance& self = *engine::self_instance();
    // The additive circle is drawn first, and blending is back to normal before draw_self, so only
    // the glow adds light. The glow is centred at (x + 7, y + 7).
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_circle_colour(self.x + 7, self.y + 7, r, colour, engine::c_black, false);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_self();
}

namespace {

void sparkle(const engine::Instance& self, int sprite, double a, double b, double speed) {
    // Swapping these two calls would change which random value goes to which axis.
    const double dy = engine::random_range(a, b);
    const double dx = engine::random_range(a, b);
    // When create returns null, the sparkle is skipped.
    if (auto* s = engine::create<obj_smoke>(self.x + dx, self.y + dy)) {
        s->sprite_index = sprite;
        s->image_speed = speed;
    }
}

}  // namespace

void idle_sparkle(const engine::Instance& self, int n, int sprite, double a, double b,
                  double speed) {
    if (engine::choose_index(static_cast<std::size_t>(n)) == 0) sparkle(self, sprite, a, b, speed);
}

void sparkle_shower(const engine::Instance& self, int count, int sprite, double a, double b) {
    // Every shower sparkle uses image speed 0.25, whatever the speed of the idle sparkles.
    for (int k = 0; k < count; ++k) sparkle(self, sprite, a, b, 0.25);
}

}  // namespace game
