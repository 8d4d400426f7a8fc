// A runner step timed in its two halves: the logic (every stage from Begin Step to End Step,
// alarms, collisions, particles and the view) and the frame (the draw stages). Each half is
// timed on this thread's CPU clock, which a loaded machine disturbs far less than the wall
// clock; the renderer is held to one thread, so that clock sees all the work.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runner/runner.h"

namespace bench {

inline double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

class SplitStep {
public:
    // One whole step of `r`, exactly as Runner::step() runs it.
    void step(engine::Runner& r) {
        const double t0 = thread_cpu_us();
        r.step_logic();
        const double t1 = thread_cpu_us();
        r.step_frame();
        const double t2 = thread_cpu_us();
        logic_.push_back(t1 - t0);
        frame_.push_back(t2 - t1);
        whole_.push_back(t2 - t0);
    }
    // `n` whole steps of `r` timed together: reading this clock costs about a microsecond,
    // which weighs on a step of tens of microseconds timed alone. Their mean per step goes
    // into whole_us() in place of the halves' sums.
    void steps(engine::Runner& r, int n) {
        const double t0 = thread_cpu_us();
        for (int k = 0; k < n; ++k) r.step();
        batched_.push_back((thread_cpu_us() - t0) / n);
    }
    double logic_us() const { return median(logic_); }
    double frame_us() const { return median(frame_); }
    double whole_us() const { return median(batched_.empty() ? whole_ : batched_); }
    // Counters "<prefix>logic_us" and "<prefix>frame_us": medians over every timed step.
    void report(benchmark::State& state, const std::string& prefix = "") const {
        state.counters[prefix + "logic_us"] = logic_us();
        state.counters[prefix + "frame_us"] = frame_us();
    }

private:
    std::vector<double> logic_, frame_, whole_, batched_;
};

}  // namespace bench
