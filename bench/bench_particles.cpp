// 500 live particles: one update step, and one draw of them into a 426 x 240 picture
// (snowflake disks and rain lines, as the weather makes them).
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"

namespace {

struct Weather {
    engine::ParticleWorld w;
    engine::Random rng;
    int ps = 0;
    Weather() {
        ps = w.system_create();
        int em = w.emitter_create(ps);
        w.emitter_region(ps, em, 0, 426, 0, 240, engine::ps_shape_rectangle,
                         engine::ps_distr_linear);
        int snow = w.type_create();
        engine::ParticleType& s = *w.type(snow, "bench");
        s.shape = engine::pt_shape_disk;
        s.size = {0.03125, 0.0833, 0, 0};
        s.speed = {0.5, 1, 0, 0};
        s.direction = {295, 305, 0, 12};
        s.life_min = 1000000, s.life_max = 1000000;
        s.alphas = {1, 0.75, 0};
        int rain = w.type_create();
        engine::ParticleType& r = *w.type(rain, "bench");
        r.shape = engine::pt_shape_line;
        r.size = {0.0833, 0.1875, 0, 0};
        r.speed = {4, 8, 0.05, 0};
        r.direction = {230, 200, 0, 0};
        r.relative = true;
        r.life_min = 1000000, r.life_max = 1000000;
        w.emitter_burst(ps, em, snow, 250, rng);
        w.emitter_burst(ps, em, rain, 250, rng);
    }
};

void BM_Particles500Update(benchmark::State& state) {
    Weather weather;
    for (auto _ : state) weather.w.update(weather.rng);
    state.counters["live"] = weather.w.particle_count(weather.ps);
}
BENCHMARK(BM_Particles500Update)->Unit(benchmark::kMicrosecond);

void BM_Particles500Draw(benchmark::State& state) {
    Weather weather;
    engine::Renderer r;
    r.begin_frame(426, 240);
    for (auto _ : state) weather.w.system_draw(weather.ps, r);
}
BENCHMARK(BM_Particles500Draw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
