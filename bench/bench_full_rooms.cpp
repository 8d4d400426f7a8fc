// Rooms at the placed-instance limit, as a room file reaches the game: the terrain test room
// with as many of one object kind added as the loader takes (to 5,000 placed instances, or as
// much of the room's budget as the kind's own limit leaves), either stacked on one point or
// spread over the room on a lattice. The room is written as a file and started through the
// game's own `--room-file` path.
//
// BM_FullRoom/<kind>/<stacked>: one iteration is one whole step, drawn on one thread;
//   counters: "steps_per_s" (whole steps per second on this thread's CPU clock, target: at
//   least 30), "logic_us" and "frame_us" (medians), "first_step_ms" (the room's first step,
//   untimed by the loop), "worst_step_ms", "peak_mb" (the process's peak resident memory,
//   meaningful when one benchmark runs per process; target: under 1024), "placed" and
//   "in_room" (the run stayed in the room), "budget_pct" (the part of the room's budget used).
// BM_FullRoomMix/<mix>/<stacked>: the same with several kinds that each hold part of the
//   budget, filled to it: "screens", every kind whose own limit is a screen's worth (128 or
//   fewer, each drawing over a whole screen or view); "capped", every kind with a limit of its
//   own; "towers_on_walkers", trudlet towers over as many walkers, which they search.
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
#include <utility>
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
const char* const kWorstKinds[] = {"obj_iceblock",    "obj_trudlet", "obj_loading",
                                   "obj_portallight", "obj_player",  "obj_soundtest"};

// A kind whose own limit is at most this draws a screen's worth (a menu, a backdrop, weather
// over the view).
constexpr int kScreenLimit = 128;

fs::path scratch_dir() {
    return fs::temp_directory_path() / ("tarnwick_full_rooms_" + std::to_string(::getpid()));
}

// The game's object table, for names and limits.
struct Table {
    engine::Runner r;
    engine::RunnerScope scope{r};
    engine::ObjectLookup objects;
    Table() {
        game::install_code(r);
        objects = engine::lookup_in(r.objects);
    }
};

using Mix = std::vector<std::pair<std::string, int>>;  // kinds and how many of each

// `kinds` added to a room that already holds `placed`: first an even part of the budget the
// room leaves for each (as many of a kind as that part of its limit), then one more of each in
// turn while the budget and the room's limit take it.
Mix fill(const Table& t, const std::vector<std::string>& kinds, const json& m, const json& placed) {
    std::vector<engine::PlacedInstance> room;
    for (const json& o : placed) {
        room.push_back({});
        room.back().object = t.objects(game::testing::placed_kind(m, o));
    }
    double used = engine::room_budget(room, t.objects).used;
    int total = static_cast<int>(room.size());
    const double even = (1 - used) / static_cast<double>(kinds.size());
    Mix mix;
    for (const std::string& k : kinds) {
        const double share = t.objects.share_of(t.objects(k));
        const int n =
            std::min(static_cast<int>(even / share + 1e-9), engine::kMaxPlacedInstances - total);
        mix.emplace_back(k, n);
        used += n * share;
        total += n;
    }
    for (bool added = true; added;) {
        added = false;
        for (auto& [k, n] : mix) {
            const double share = t.objects.share_of(t.objects(k));
            if (total < engine::kMaxPlacedInstances && engine::RoomBudget::fits(used + share)) {
                ++n, ++total, used += share;
                added = true;
            }
        }
    }
    return mix;
}

// The terrain test room with `kinds` added, as many as the loader takes.
fs::path write_room(const std::string& name, const std::vector<std::string>& kinds, bool stacked) {
    const Table t;
    json m = game::testing::terrain_room_json();
    json& objects = m["layers"][1]["objects"];
    const Mix mix = fill(t, kinds, m, objects);
    // Kinds in turn, so that each spreads over the whole lattice.
    std::vector<std::string> order;
    int most = 0;
    for (const auto& kn : mix) most = std::max(most, kn.second);
    for (int round = 0; round < most; ++round) {
        for (const auto& [k, n] : mix) {
            if (round < n) order.push_back(k);
        }
    }
    const int n = static_cast<int>(order.size());
    // The lattice keeps the room's proportions: about as many columns per pixel as rows.
    const double w = 1920, h = 240;
    const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(n * w / h))));
    const int rows = std::max(1, (n + cols - 1) / cols);
    for (int k = 0; k < n; ++k) {
        const double x = stacked ? 1750 : 8 + (w - 16) * (k % cols) / cols;
        const double y = stacked ? 192 : 8 + (h - 16) * (k / cols) / rows;
        const int id = 600000 + k;
        objects.push_back({{"id", 900000 + k},
                           {"type", order[static_cast<std::size_t>(k)]},
                           {"x", x},
                           {"y", y},
                           {"properties", {{{"name", "id"}, {"type", "int"}, {"value", id}}}}});
    }
    fs::create_directories(scratch_dir());
    const fs::path file = scratch_dir() / (name + (stacked ? "_stacked" : "_spread") + ".tmj");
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

void BM_FullRoom(benchmark::State& state, const std::string& name,
                 const std::vector<std::string>& kinds, bool stacked) {
    FullRoom room(write_room(name, kinds, stacked));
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
    state.counters["budget_pct"] = 100 * engine::room_budget(room.r.rooms[room.room].instances,
                                                             engine::lookup_in(room.r.objects))
                                             .used;
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
}

// The mixes of kinds timed together (see the top of this file).
std::vector<std::pair<std::string, std::vector<std::string>>> mixes() {
    const Table t;
    std::vector<std::string> screens, capped;
    for (int k = 0; k < t.r.objects.count(); ++k) {
        const int most = t.r.objects.exists(k) ? t.objects.limit_of(k).most : 0;
        if (most <= 0) continue;
        capped.push_back(t.r.objects.get(k).name);
        if (most <= kScreenLimit) screens.push_back(capped.back());
    }
    return {{"screens", screens},
            {"capped", capped},
            {"towers_on_walkers", {"obj_trudlet_tower", "obj_trudlet"}}};
}

std::vector<std::string> kinds_to_time() {
    const char* env = std::getenv("TARNWICK_BENCH_KINDS");
    std::vector<std::string> kinds;
    if (env == nullptr || *env == 0) return {std::begin(kWorstKinds), std::end(kWorstKinds)};
    if (std::string(env) == "all") {
        const Table t;
        for (int k = 0; k < t.r.objects.count(); ++k) {
            if (t.r.objects.exists(k)) kinds.push_back(t.r.objects.get(k).name);
        }
        return kinds;
    }
    std::stringstream list(env);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) kinds.push_back(name);
    }
    return kinds;
}

void add(const std::string& bench, const std::string& name, const std::vector<std::string>& kinds) {
    for (bool stacked : {true, false}) {
        benchmark::RegisterBenchmark(
            (bench + "/" + name + (stacked ? "/stacked" : "/spread")).c_str(),
            [name, kinds, stacked](benchmark::State& s) { BM_FullRoom(s, name, kinds, stacked); })
            ->Iterations(30)
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = [] {
    for (const std::string& kind : kinds_to_time()) add("BM_FullRoom", kind, {kind});
    for (const auto& [name, kinds] : mixes()) add("BM_FullRoomMix", name, kinds);
    return true;
}();

}  // namespace
