// A figure next to a baseline timed in the same run, so that their ratio holds on any
// machine: the benchmark times its own loop on the same clock as the baseline and reports
// both (counters "baseline_us" and "x_<baseline>").
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Seconds per call of `fn` over `n` calls, after one call to warm up.
template <class F>
double seconds_per_call(long n, F&& fn) {
    fn();
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
           static_cast<double>(n);
}

// Started just before the benchmark's loop: seconds per iteration once it has run. Pause
// and resume it with the state's timing.
class LoopTimer {
public:
    void pause(benchmark::State& state) {
        state.PauseTiming();
        paused_at_ = clock::now();
    }
    void resume(benchmark::State& state) {
        paused_ += clock::now() - paused_at_;
        state.ResumeTiming();
    }
    double per_iteration(const benchmark::State& state) const {
        const double s = std::chrono::duration<double>(clock::now() - start_ - paused_).count();
        return state.iterations() > 0 ? s / static_cast<double>(state.iterations()) : 0;
    }

private:
    using clock = std::chrono::steady_clock;
    clock::time_point start_ = clock::now();
    clock::time_point paused_at_;
    clock::duration paused_{};
};

inline void report_against(benchmark::State& state, const std::string& baseline, double subject_s,
                           double baseline_s) {
    state.counters["baseline_us"] = baseline_s * 1e6;
    state.counters["x_" + baseline] = baseline_s > 0 ? subject_s / baseline_s : 0;
}

// What paired() times with: the wall clock, or this thread's CPU time (for figures drawn on
// one thread, which then hold on a machine busy with other work).
enum class Clock { wall, thread_cpu };

inline double now_us(Clock clock) {
    if (clock == Clock::thread_cpu) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
    }
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs `figure` and `baseline` alternately, the benchmark timing only the figure; reports the
// medians ("us", "base_us") and their ratio ("x_base").
inline void paired(benchmark::State& state, const std::function<void()>& figure,
                   const std::function<void()>& baseline, Clock clock = Clock::wall) {
    auto time_us = [clock](const std::function<void()>& f) {
        const double t0 = now_us(clock);
        f();
        return now_us(clock) - t0;
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    std::vector<double> a, b;
    figure(), baseline();  // first use: allocations, threads
    for (auto _ : state) {
        a.push_back(time_us(figure));
        state.PauseTiming();
        b.push_back(time_us(baseline));
        state.ResumeTiming();
    }
    state.counters["us"] = median(a);
    state.counters["base_us"] = median(b);
    state.counters["x_base"] = median(a) / std::max(median(b), 1e-9);
}

}  // namespace bench
