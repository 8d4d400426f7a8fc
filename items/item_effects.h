// The effects every item shares: its light in dark rooms, the additive glow behind its
// sprite, idle sparkles, sparkle showers and the particle bursts of a collect or pickup.
//
// Each burst kind keeps one particle type for the runner's whole life, and each burst gets a
// system of its own that frees itself once its last particle has died, so collecting
// hundreds of coins leaves nothing behind.
#pragma once
#include "engine/core/instance.h"

namespace game {

// The item light: one circle into the darkness mask, centred at the mask point
// (3x + offset, 3y + offset) of `self`, from `colour` at the centre to black at the rim.
void item_light(const engine::Instance& self, double offset, double radius, int colour);
// A soft additive circle of radius `r` behind the sprite, then the sprite.
void draw_glow(double r, int colour);
// With one chance in `n`, a sparkle (obj_smoke with `sprite` at `speed`) at
// (x + random_range(a, b), y + random_range(a, b)) of `self`; the y offset is drawn first.
void idle_sparkle(const engine::Instance& self, int n, int sprite, double a, double b,
                  double speed);
// `count` sparkles of `sprite` at image speed 0.25, scattered as idle_sparkle's.
void sparkle_shower(const engine::Instance& self, int count, int sprite, double a, double b);

// The two faint shrinking rings of a collect animation at (x, y): additive, then normal.
void collect_rings(double x, double y);
// The pickup burst of a power-up: 12 white squares from (sx, sy), then two shrinking red
// (or white) rings at the player's point (px, py).
enum class RingLook { RedSlow, RedFast, WhiteSlow };
void pickup_bursts(double sx, double sy, double px, double py, RingLook look);
// The fireball's spark type.
int fireball_spark_type();
// One burst of `n` particles of type `pt` at the point (x, y) in a system of its own at depth
// 0, freed once its particles have died.
void burst_at(int pt, double x, double y, int n);

}  // namespace game
