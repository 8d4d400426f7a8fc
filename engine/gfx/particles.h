// Particle systems, types and emitters (the renderer's particles(); the built-ins are
// engine/api/particles.h).
//
// Index rules: a new system takes the lowest free system index; emitters are numbered from
// 0 within their system (lowest free); types take the lowest free type index. Systems are
// not tied to rooms: they live until destroyed (or, when marked auto-free, until their last
// particle is gone).
//
// One step of a particle (update, after End Step): age + 1, and it is removed once its age
// reaches its life (a life of 0 is never drawn); speed, size, direction and orientation add
// their increments (speed and size stop at 0); gravity is added to the motion as a vector;
// then it moves. Colour and alpha run linearly from start to middle (half the life) to end.
// Wiggle adds wiggle * sin(2 pi (age / 16 + phase)) to the value as drawn or moved, with a
// random phase per particle. Directions are degrees counter-clockwise from right; speeds
// px/step; gravity px/step^2.
//
// Randomness comes from the Random passed in (the runner's generator); a setting whose
// range is a single value draws nothing, so fixed bursts leave the sequence alone.
//
// Shapes: a shape at size 1 is 64 pixels across (a ring of size 2 is 128 across).
// Pixel, square, spark and line are drawn as plain rectangles at least one pixel wide;
// the others as 64 x 64 alpha textures made here, sampled linearly.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/core/assets.h"
#include "engine/gfx/particle_kinds.h"

namespace engine {

class Random;
class Renderer;

// A value drawn in [min, max] at birth that changes by incr each step and wiggles.
struct ParticleRange {
    double min = 0, max = 0, incr = 0, wiggle = 0;
};

struct ParticleType {
    int shape = pt_shape_pixel;
    int sprite = -1;  // >= 0: drawn with this sprite instead of a shape
    bool animate = true, stretch = false, random_frame = false;
    ParticleRange size{1, 1, 0, 0};
    double xscale = 1, yscale = 1;
    ParticleRange orientation;
    bool relative = false;  // orientation added to the direction of motion
    ParticleRange speed;
    ParticleRange direction;
    double gravity = 0, gravity_dir = 270;
    int life_min = 100, life_max = 100;
    // Colour: 1 to 3 colours over life, or fixed per particle (mix / rgb ranges).
    enum class ColourMode { Fixed, Mix, Rgb } colour_mode = ColourMode::Fixed;
    std::array<int, 3> colours{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    std::array<int, 6> rgb_range{};  // rmin, rmax, gmin, gmax, bmin, bmax
    std::array<double, 3> alphas{1, 1, 1};
    bool additive = false;
};

struct Particle {
    int type = -1;
    double x = 0, y = 0;
    double speed = 0, direction = 0, orientation = 0, size = 1;
    int age = 0, life = 0;
    double phase = 0;       // wiggle phase
    int fixed_colour = -1;  // colour chosen at birth (mix / rgb types)
    int frame = 0;          // first sprite frame
};

struct Emitter {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    int shape = ps_shape_rectangle, distribution = ps_distr_linear;
    int stream_type = -1, stream_count = 0;
};

struct ParticleSystem {
    double depth = 0;
    bool automatic_update = true, automatic_draw = true;
    bool auto_free = false;
    std::vector<std::optional<Emitter>> emitters;
    std::vector<Particle> particles;
};

class ParticleWorld {
public:
    ParticleWorld();
    ~ParticleWorld();

    // ---- systems ----------------------------------------------------------------------
    int system_create();
    bool system_exists(int ps) const;
    void system_destroy(int ps);
    // Removes the system's particles and emitters; its settings stay.
    void system_clear(int ps);
    void particles_clear(int ps);
    void system_depth(int ps, double depth);
    void system_automatic_update(int ps, bool on);
    void system_automatic_draw(int ps, bool on);
    // The system is destroyed at the first update that finds it with no particles and no
    // streaming emitter (for effects that make a system per burst and never free it).
    void system_auto_free(int ps);
    int particle_count(int ps) const;
    const ParticleSystem* system(int ps) const;
    // Systems that draw themselves: (depth, index), in index order.
    std::vector<std::pair<double, int>> drawn_systems() const;

    // ---- types ------------------------------------------------------------------------
    int type_create();
    bool type_exists(int pt) const;
    void type_destroy(int pt);
    // The type's settings, or nullptr (reported) when it does not exist.
    ParticleType* type(int pt, const char* fn);

    // ---- emitters ---------------------------------------------------------------------
    int emitter_create(int ps);
    void emitter_destroy(int ps, int em);
    void emitter_region(int ps, int em, double x1, double x2, double y1, double y2, int shape,
                        int distribution);
    void emitter_burst(int ps, int em, int pt, int n, Random& rng);
    // Emits n particles every update (n < 0: one with a chance of 1 in -n); 0 stops.
    void emitter_stream(int ps, int em, int pt, int n);
    void particles_create(int ps, double x, double y, int pt, int n, Random& rng);

    // ---- stepping and drawing ---------------------------------------------------------
    // One step of every system with automatic update (and auto-free collection).
    void update(Random& rng);
    void system_update(int ps, Random& rng);
    void system_draw(int ps, Renderer& g);

private:
    ParticleSystem* sys(int ps, const char* fn);
    Emitter* emitter(int ps, int em, const char* fn);
    void emit(ParticleSystem& s, const Emitter& e, int pt, int n, Random& rng);
    void spawn(ParticleSystem& s, double x, double y, int pt, Random& rng);
    void step_system(ParticleSystem& s, Random& rng);
    void draw_particle(const Particle& p, const ParticleType& t, Renderer& g);
    const Image& shape_image(int shape);

    std::vector<std::optional<ParticleSystem>> systems_;
    std::vector<std::optional<ParticleType>> types_;
    std::vector<Image> shapes_;  // made on first use, by shape
    Image white_{1, 1, 0xFFFFFFFFu};
};

// Colour a + (b - a) * t by channel, rounded (part_type_colour_mix picks t = 0.5).
int mix_colour(int a, int b, double t);

}  // namespace engine
