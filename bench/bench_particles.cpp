// Weather as it runs in play: snow and rain streamed in over the picture, each flake and
// drop living until it has crossed the screen, so about as many particles die each step as
// are born (about 500 live). Timed: one particle update, and one frame of it (clear,
// update, draw into a 426 x 240 picture), each next to a plain full-screen copy of a
// 426 x 240 picture through the same renderer, timed in the same run.
#include <benchmark/benchmark.h>

#include "bench/baseline.h"
#include "engine/api/particles.h"
#include "engine/api/random.h"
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
        int snow = w.type_create();
        engine::ParticleType& s = *w.type(snow, "bench");
        s.shape = engine::pt_shape_disk;
        s.size = {0.03125, 0.0833, 0, 0};
        s.speed = {0.5, 1, 0, 0};
        s.direction = {265, 275, 0, 12};
        s.life_min = 150, s.life_max = 350;  // one a step: about 250 live
        s.alphas = {1, 0.75, 0};
        int rain = w.type_create();
        engine::ParticleType& r = *w.type(rain, "bench");
        r.shape = engine::pt_shape_line;
        r.size = {0.0833, 0.1875, 0, 0};
        r.speed = {4, 8, 0.05, 0};
        r.direction = {250, 260, 0, 0};
        r.relative = true;
        r.life_min = 30, r.life_max = 50;  // six a step: about 240 live
        for (auto [type, n] : {std::pair{snow, 1}, std::pair{rain, 6}}) {
            int em = w.emitter_create(ps);
            w.emitter_region(ps, em, 0, 426, -16, 0, engine::ps_shape_rectangle,
                             engine::ps_distr_linear);
            w.emitter_stream(ps, em, type, n);
        }
        for (int i = 0; i < 400; ++i) w.update(rng);  // until births and deaths balance
    }
};

// The yardstick: a whole 426 x 240 picture drawn once onto another.
double screen_copy() {
    engine::Renderer g;
    g.begin_frame(426, 240);
    const int picture = g.surface_create(426, 240);
    return bench::seconds_per_call(2000, [&] { g.draw_surface(picture, 0, 0); });
}

void report(benchmark::State& state, const Weather& weather, double per_iteration) {
    bench::report_against(state, "screen_copy", per_iteration, screen_copy());
    state.counters["live"] = weather.w.particle_count(weather.ps);
}

void BM_WeatherUpdate(benchmark::State& state) {
    Weather weather;
    bench::LoopTimer timer;
    for (auto _ : state) weather.w.update(weather.rng);
    report(state, weather, timer.per_iteration(state));
}
BENCHMARK(BM_WeatherUpdate)->Unit(benchmark::kMicrosecond);

void BM_WeatherFrame(benchmark::State& state) {
    Weather weather;
    engine::Renderer g;
    g.begin_frame(426, 240);
    bench::LoopTimer timer;
    for (auto _ : state) {
        g.draw_clear(0);
        weather.w.update(weather.rng);
        weather.w.system_draw(weather.ps, g);
    }
    report(state, weather, timer.per_iteration(state));
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
