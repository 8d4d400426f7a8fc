// The committed replays played as `tarnwick --headless` plays them, through the same driver
// (app/headless_game.h): the real game from a fresh runner and an empty settings folder, the
// content loaded once outside the timing, no screenshot, so nothing is rasterized.
// Replays: every tests/replays/*.keys whose first comment lines carry "# args: OPTIONS" (its
// command-line options, e.g. "# args: --steps 2000 --seed 1"), and the level scripts of
// tests/levels/ with the room, mission and steps their tests give them.
// BM_Replay/<name> plays one replay per iteration, BM_ReplaySet all of them in turn; counters:
// "steps" per run and "steps_per_s" (target over the set: 3,000 in Release on one core, 50
// times real time). BM_ReplayDrawn plays tests/replays/front_to_level1.keys with a screenshot
// of its last step, so every frame is drawn as a window draws it, next to the same replay
// undrawn in the same run ("undrawn_steps_per_s", "x_undrawn": how many times longer the
// drawn run takes). Run on one core: taskset -c 2 build-rel/bench_replay
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/headless_game.h"
#include "engine/content/content_loader.h"
#include "tests/replay_args.h"

namespace {

namespace fs = std::filesystem;

struct Replay {
    std::string name;
    std::vector<std::string> args;  // the options of `tarnwick --headless`, --input included
};

const fs::path kSource = TARNWICK_SOURCE_DIR;

// The level scripts' rooms, missions and steps, as their tests play them.
struct LevelScript {
    const char* file;
    const char* args;
};
constexpr LevelScript kLevelScripts[] = {
    {"level1_mission0.keys", "--room rm_level1 --selection 0 --steps 3600"},
    {"level1_mission1.keys", "--room rm_level1 --selection 1 --steps 1100"},
    {"level1_mission2_won.keys", "--room rm_level1 --selection 2 --steps 4800"},
    {"level1_mission2_lost.keys", "--room rm_level1 --selection 2 --steps 4600"},
    {"level1c_mission0.keys", "--room rm_level1_c --selection 0 --steps 600"},
    {"level1c_mission1.keys", "--room rm_level1_c --selection 1 --steps 1000"},
    {"level2_forest.keys", "--room rm_level2 --selection 0 --steps 1800"},
    {"level2_cave.keys", "--room rm_level2_c --selection 0 --steps 1800"},
    {"level2_end.keys", "--room rm_level2_e --selection 0 --steps 900"},
};

std::vector<Replay> find_replays() {
    std::vector<Replay> out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kSource / "tests/replays")) {
        if (e.path().extension() == ".keys") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        auto args = test_support::replay_args(f);
        if (!args) continue;
        Replay r{f.stem().string(), std::move(*args)};
        r.args.insert(r.args.end(), {"--input", f.string()});
        out.push_back(std::move(r));
    }
    for (const LevelScript& l : kLevelScripts) {
        const fs::path f = kSource / "tests/levels" / l.file;
        Replay r{f.stem().string(), test_support::words(l.args)};
        r.args.insert(r.args.end(), {"--input", f.string()});
        out.push_back(std::move(r));
    }
    return out;
}

const fs::path& content_dir() {
    static const fs::path dir = engine::find_content_dir(engine::current_executable_path());
    return dir;
}

// Sprites, backgrounds, fonts and sounds, loaded once; each run gets a copy.
const engine::Assets& loaded_assets() {
    static const engine::Assets assets = game::load_assets(content_dir());
    return assets;
}

struct Played {
    long steps = 0;
    double seconds = 0;  // from the first room's start to the end of the run
};

// One run of `replay` as the command line makes it; `drawn` adds a screenshot of the last
// step. False with a message when the run cannot start or fails.
bool play(const Replay& replay, bool drawn, Played& out, std::string& error) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarnwick_bench_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "settings");
    std::vector<std::string> args{"tarnwick", "--headless", "--settings-dir",
                                  (dir / "settings").string()};
    args.insert(args.end(), replay.args.begin(), replay.args.end());
    engine::CommandLine cl;
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    if (!engine::parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error)) {
        return false;
    }
    if (drawn) {
        cl.screenshots.emplace_back(cl.steps.value_or(engine::kDefaultHeadlessSteps),
                                    (dir / "last.png").string());
    }
    engine::Runner r;
    engine::RunnerScope scope(r);
    r.errors.quiet = true;  // the debug console stays out of the figures
    engine::apply_platform_options(r, cl, static_cast<int>(argv.size()), argv.data());
    game::Launch launch;
    if (game::load_game(r, cl, content_dir(), loaded_assets(), launch, error) != 0) return false;
    const auto t0 = std::chrono::steady_clock::now();
    game::start_game(r, cl, launch.first_room);
    const int status = game::play_headless(r, cl, std::move(launch.keys), error);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.steps = static_cast<long>(r.step_count);
    fs::remove_all(dir);
    return status == 0;
}

void report(benchmark::State& state, long steps, double seconds, long runs) {
    state.counters["steps"] = runs > 0 ? static_cast<double>(steps) / static_cast<double>(runs) : 0;
    state.counters["steps_per_s"] = seconds > 0 ? static_cast<double>(steps) / seconds : 0;
}

void BM_Replay(benchmark::State& state, const Replay& replay) {
    long steps = 0, runs = 0;
    double seconds = 0;
    std::string error;
    for (auto _ : state) {
        Played p;
        if (!play(replay, false, p, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(p.seconds);
        steps += p.steps, seconds += p.seconds, ++runs;
    }
    report(state, steps, seconds, runs);
}

void BM_ReplaySet(benchmark::State& state, const std::vector<Replay>& set) {
    long steps = 0, runs = 0;
    double seconds = 0;
    std::string error;
    for (auto _ : state) {
        double iteration = 0;
        for (const Replay& replay : set) {
            Played p;
            if (!play(replay, false, p, error)) {
                state.SkipWithError((replay.name + ": " + error).c_str());
                return;
            }
            iteration += p.seconds;
            steps += p.steps;
        }
        state.SetIterationTime(iteration);
        seconds += iteration, ++runs;
    }
    report(state, steps, seconds, runs);
    state.counters["replays"] = static_cast<double>(set.size());
}

void BM_ReplayDrawn(benchmark::State& state, const Replay& replay) {
    long steps = 0, runs = 0;
    double seconds = 0, undrawn = 0;
    std::string error;
    for (auto _ : state) {
        Played drawn, plain;
        if (!play(replay, true, drawn, error) || !play(replay, false, plain, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(drawn.seconds);
        steps += drawn.steps, seconds += drawn.seconds, undrawn += plain.seconds, ++runs;
    }
    report(state, steps, seconds, runs);
    state.counters["undrawn_steps_per_s"] = undrawn > 0 ? static_cast<double>(steps) / undrawn : 0;
    state.counters["x_undrawn"] = undrawn > 0 ? seconds / undrawn : 0;
}

// The replays are files: the benchmarks are made from what the folders hold at start.
const bool registered = [] {
    static const std::vector<Replay> set = find_replays();
    for (const Replay& replay : set) {
        benchmark::RegisterBenchmark(("BM_Replay/" + replay.name).c_str(), BM_Replay, replay)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (replay.name == "front_to_level1") {
            benchmark::RegisterBenchmark("BM_ReplayDrawn/front_to_level1", BM_ReplayDrawn, replay)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    benchmark::RegisterBenchmark("BM_ReplaySet", BM_ReplaySet, set)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
