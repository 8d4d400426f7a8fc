// Rooms at the placed-instance limit, as a room file reaches the game: the terrain test room
// with as many of one object kind added as the loader takes (to 5,000 placed instances, or
// that kind's own limit), either stacked on one point or spread over the room on a lattice. The
// room is written as a file and started through the game's own `--room-file` path.
//
// BM_FullRoom/<kind>/<stacked>: one iteration is one whole step, drawn on one thread;
//   counters: "steps_per_s" (whole steps per second on this thread's CPU clock, target: at
//   least 30), "logic_us" and "frame_us" (medians), "first_step_ms" (the room's first step,
//   untimed by the loop), "worst_step_ms", "peak_mb" (the process's peak resident memory,
//   meaningful when one benchmark runs per process; target: under 1024), "placed" and
//   "in_room" (the run stayed in the room).
// By default the kinds that cost most are timed. TARNWICK_BENCH_KINDS picks others: a list of
// object names (obj_coin,obj_trudlet) or "all" for every object of the table, for example
//   TARNWICK_BENCH_KINDS=all build-rel/bench_full_rooms --benchmark_filter='obj_coin/'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/headless_game.h"
#include "bench/step_split.h"
#include "engine/content/content_loader.h"
#include "engine/runner/headless.h"
#include "engine/runner/runner.h"
#include "tests/game/terrain_room_json.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The kinds timed by default: the dearest ones a full room can hold.
const char* const kWorstKinds[] = {"obj_iceblock", "obj_trudlet", "obj_loading", "obj_portallight",
                                   "obj_player"};

fs::path scratch_dir() {
    return fs::temp_directory_path() / ("tarnwick_full_rooms_" + std::to_string(::getpid()));
}

// How many of `kind` the loader takes in a room that holds `others` placed instances already,
// `own` of them of that kind.
int most_of(const std::string& kind, int others, int own) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    game::install_code(r);
    const engine::ObjectLookup objects = engine::lookup_in(r.objects);
    const int cap = objects.limit_of(objects(kind)).most;
    return cap > 0 ? std::min(cap - own, engine::kMaxPlacedInstances - others)
                   : engine::kMaxPlacedInstances - others;
}

// The terrain test room with as many of `kind` added as the loader takes.
fs::path write_room(const std::string& kind, bool stacked) {
    json m = game::testing::terrain_room_json();
    json& objects = m["layers"][1]["objects"];
    const int have = static_cast<int>(objects.size());
    const int own =
        static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const json& o) {
            return game::testing::placed_kind(m, o) == kind;
        }));
    const int n = most_of(kind, have, own);
    // The lattice keeps the room's proportions: about as many columns per pixel as rows.
    const double w = 1920, h = 240;
    const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(n * w / h))));
    const int rows = std::max(1, (n + cols - 1) / cols);
    for (int k = 0; k < n; ++k) {
        const double x = stacked ? 1750 : 8 + (w - 16) * (k % cols) / cols;
        const double y = stacked ? 192 : 8 + (h - 16) * (k / cols) / rows;
        const int id = 600000 + k;
        objects.push_back({{"id", 900000 + k},
                           {"type", kind},
                           {"x", x},
                           {"y", y},
                           {"properties", {{{"name", "id"}, {"type", "int"}, {"value", id}}}}});
    }
    fs::create_directories(scratch_dir());
    const fs::path file = scratch_dir() / (kind + (stacked ? "_stacked" : "_spread") + ".tmj");
    std::ofstream(file, std::ios::binary) << m.dump();
    return file;
}

double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

struct FullRoom {
    engine::Runner r;
    engine::RunnerScope scope{r};
    std::string error;
    int room = -1;

    explicit FullRoom(const fs::path& file) {
        const std::string settings = (scratch_dir() / "settings").string();
        const std::string room_file = file.string();
        const char* argv[] = {"tarnwick",       "--headless",  "--settings-dir",
                              settings.c_str(), "--room-file", room_file.c_str()};
        const int argc = static_cast<int>(std::size(argv));
        engine::CommandLine cl;
        if (!engine::parse_command_line(argc, argv, cl, error)) return;
        r.errors.quiet = true;
        engine::apply_platform_options(r, cl, argc, argv);
        game::Launch launch;
        if (game::load_game(r, cl, engine::find_content_dir(engine::current_executable_path()),
                            std::nullopt, launch, error) != 0)
            return;
        game::start_game(r, cl, launch.first_room);
        room = launch.first_room;
        r.gfx.set_threads(1);
        r.gfx.set_rasterize(true);  // drawn, as the window draws every frame
    }
};

void BM_FullRoom(benchmark::State& state, const std::string& kind, bool stacked) {
    FullRoom room(write_room(kind, stacked));
    if (!room.error.empty()) {
        state.SkipWithError(room.error.c_str());
        return;
    }
    bench::SplitStep split;
    const double t0 = bench::thread_cpu_us();
    room.r.step();
    const double first_ms = (bench::thread_cpu_us() - t0) / 1000;
    double worst_ms = first_ms;
    for (auto _ : state) {
        const double s0 = bench::thread_cpu_us();
        split.step(room.r);
        worst_ms = std::max(worst_ms, (bench::thread_cpu_us() - s0) / 1000);
    }
    split.report(state);
    state.counters["steps_per_s"] = 1e6 / std::max(split.logic_us() + split.frame_us(), 1e-9);
    state.counters["first_step_ms"] = first_ms;
    state.counters["worst_step_ms"] = worst_ms;
    state.counters["peak_mb"] = peak_mb();
    state.counters["placed"] = static_cast<double>(room.r.rooms[room.room].instances.size());
    state.counters["in_room"] = room.r.room.index == room.room;
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
}

std::vector<std::string> kinds_to_time() {
    const char* env = std::getenv("TARNWICK_BENCH_KINDS");
    std::vector<std::string> kinds;
    if (env == nullptr || *env == 0) return {std::begin(kWorstKinds), std::end(kWorstKinds)};
    if (std::string(env) == "all") {
        engine::Runner r;
        engine::RunnerScope scope(r);
        game::install_code(r);
        for (int k = 0; k < r.objects.count(); ++k) {
            if (r.objects.exists(k)) kinds.push_back(r.objects.get(k).name);
        }
        return kinds;
    }
    std::stringstream list(env);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) kinds.push_back(name);
    }
    return kinds;
}

const bool registered = [] {
    for (const std::string& kind : kinds_to_time()) {
        for (bool stacked : {true, false}) {
            benchmark::RegisterBenchmark(
                ("BM_FullRoom/" + kind + (stacked ? "/stacked" : "/spread")).c_str(),
                [kind, stacked](benchmark::State& s) { BM_FullRoom(s, kind, stacked); })
                ->Iterations(30)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
