// The level rooms as the game runs them: each room from the real content in mission 0, built
// the way the star select enters it (the game's first room and the title first, then the
// room change),
// the player standing at its start and the level controller its Room Start makes. Each
// benchmark runs for every level room a player reaches (rm_level1, its cave rm_level1_c, and
// rm_level2, rm_level2_c, rm_level2_e), each entered by a room change as a pipe or the star
// select makes it, and for rm_level3, rm_tblevel1 and rm_tblevel2 (grass-hill and mountain
// rooms with the same kind of scenery behind them).
// BM_Level1Step times one whole runner step without the Draw events (the frame stage still
// clears the picture and draws the background slots). BM_Level1StepAllActive is the same
// step with every instance active: the controller's culling is undone before each step, so
// Begin Step, Step and the collision events meet the whole room (the controller culls again
// in its End Step). BM_Level1Frame times the draw stages alone ("us", the median of samples
// interleaved with a plain full-screen copy, "base_us", and their ratio "x_base"). Counters, read
// after the loop: "instances" (live), "active" (taking part after the controller's culling),
// "players", "in_room" (the run stayed in the room) and "player_in_view" (view 0 shows the
// player, so the frame draws what a player sees there). Targets in Release on one core:
// a step under 150 us, a frame under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game.h"
#include "bench/baseline.h"
#include "bench/frame_copy.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/object_ids.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/stages.h"
#include "tests/game/real_path.h"

namespace {

struct Level1 {
    engine::Runner r;
    engine::RunnerScope scope{r};
    int room;

    explicit Level1(int room_index = game::rm_level1) : room(room_index) {
        r.errors.quiet = true;
        r.rng.set_fixed_seed(0);
        r.platform.set_settings_dir(std::filesystem::temp_directory_path() / "tarnwick_bench");
        game::install(r, engine::find_content_dir(engine::current_executable_path()));
        r.start(0);
        game::testing::pass_title(r);
        game::global().selection = 0;
        r.room_goto(room);
        // The player drops onto its start and the controller's view settles.
        for (int s = 0; s < 120; ++s) r.step();
    }
    int live() const {
        int n = 0;
        for (const auto& i : r.instance_list()) n += !i->destroyed();
        return n;
    }
    int active() const {
        int n = 0;
        for (const auto& i : r.instance_list()) n += !i->destroyed() && i->active();
        return n;
    }
    void report(benchmark::State& state) const {
        state.counters["instances"] = live();
        state.counters["active"] = active();
        state.counters["in_room"] = r.room.index == room;
        state.counters["players"] = r.count(game::ids::obj_player);
        state.counters["player_in_view"] = player_in_view();
    }
    bool player_in_view() const {
        const double x = engine::view_xview(0), y = engine::view_yview(0);
        for (const auto& i : r.instance_list()) {
            if (i->object_index != game::ids::obj_player || i->destroyed()) continue;
            return i->x >= x && i->x < x + engine::view_wview(0) && i->y >= y &&
                   i->y < y + engine::view_hview(0);
        }
        return false;
    }
};

void BM_Level1Step(benchmark::State& state, int room) {
    Level1 l(room);
    l.r.gfx.set_draw_events(false);
    for (auto _ : state) l.r.step();
    l.report(state);
}
BENCHMARK_CAPTURE(BM_Level1Step, rm_level1, game::rm_level1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_level1_c, game::rm_level1_c)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_level2, game::rm_level2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_level2_c, game::rm_level2_c)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_level2_e, game::rm_level2_e)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_level3, game::rm_level3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_tblevel1, game::rm_tblevel1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Step, rm_tblevel2, game::rm_tblevel2)->Unit(benchmark::kMicrosecond);

void BM_Level1StepAllActive(benchmark::State& state, int room) {
    Level1 l(room);
    l.r.gfx.set_draw_events(false);
    for (auto _ : state) {
        state.PauseTiming();
        engine::instance_activate_all();
        state.ResumeTiming();
        l.r.step();
    }
    l.report(state);
}
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level1, game::rm_level1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level1_c, game::rm_level1_c)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level2, game::rm_level2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level2_c, game::rm_level2_c)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level2_e, game::rm_level2_e)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_level3, game::rm_level3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_tblevel1, game::rm_tblevel1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1StepAllActive, rm_tblevel2, game::rm_tblevel2)
    ->Unit(benchmark::kMicrosecond);

void BM_Level1Frame(benchmark::State& state, int room) {
    Level1 l(room);
    bench::FrameCopy copy(l.r.gfx);
    bench::paired(
        state, [&] { engine::run_draw_stages(l.r, l.r.gfx); }, [&] { copy.run(); });
    l.report(state);
}
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level1, game::rm_level1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level1_c, game::rm_level1_c)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level2, game::rm_level2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level2_c, game::rm_level2_c)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level2_e, game::rm_level2_e)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_level3, game::rm_level3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_tblevel1, game::rm_tblevel1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Level1Frame, rm_tblevel2, game::rm_tblevel2)->Unit(benchmark::kMicrosecond);

}  // namespace
