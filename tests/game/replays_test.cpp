// The committed replays (tests/replays/) played as `tarnwick --headless` plays them, checking
// what their final dumps cannot show: the state on the way and the settings file left behind.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "common/globals.h"
#include "core/obj_persistent.h"
#include "core/settings.h"
#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/runner/headless.h"
#include "engine/settings/ini.h"
#include "player/obj_player.h"
#include "tests/game/game_fixture.h"
#include "tests/replay_args.h"
#include "tests/temp_dir.h"

namespace game::testing {
namespace {

std::filesystem::path replay_file(const std::string& name) {
    return std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/replays" / name;
}

// Plays tests/replays/`name` with a settings folder `settings` as the headless program does;
// `watch` sees the runner after each step. Fails the test on a runner error.
void play_replay(engine::Runner& r, const std::string& name, const std::filesystem::path& settings,
                 const std::function<void(engine::Runner&)>& watch) {
    const auto keys_file = replay_file(name);
    const auto replay = test_support::replay_args(keys_file);
    ASSERT_TRUE(replay) << keys_file << " has no '# args:' line";
    std::vector<std::string> args = {"tarnwick", "--headless"};
    args.insert(args.end(), replay->begin(), replay->end());
    for (const char* a : {"--settings-dir", settings.c_str(), "--input", keys_file.c_str()}) {
        args.emplace_back(a);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    engine::CommandLine cl;
    std::string error;
    ASSERT_TRUE(engine::parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error))
        << error;
    engine::apply_platform_options(r, cl, static_cast<int>(argv.size()), argv.data());
    r.errors.quiet = true;
    Launch launch;
    ASSERT_EQ(load_game(r, cl, content_dir(), shared_assets(), launch, error), 0) << error;
    start_game(r, cl, launch.first_room);
    const auto each_step = [&watch](engine::Runner& run) {
        mix_step(run);
        watch(run);
    };
    ASSERT_EQ(engine::run_headless(r, cl, std::move(launch.keys), each_step, error), 0) << error;
    EXPECT_TRUE(r.errors.messages().empty()) << r.errors.messages().front();
}

std::array<double, 3> grstar() { return global().grstar; }
std::array<double, 3> gstar() { return global().gstar; }

// What the level looked like when the first player after the death stood in it.
struct Restart {
    long step = -1;
    int room = -1;
    double x = 0, y = 0, coins = -1, score = -1, checkpoint = -1;
    std::array<double, 3> grstar{}, gstar{};
};

TEST(Replays, LevelTwoRestartsAtTheCheckpointAfterADeath) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    long died = -1;
    double checkpoint_at_death = -1;
    Restart back;
    long step = 0;
    play_replay(r, "level2.keys", test_support::fresh_test_dir("replay_level2"),
                [&](engine::Runner&) {
                    ++step;
                    auto* p = engine::first<obj_player>();
                    if (died < 0 && p == nullptr && engine::instance_exists(ids::obj_playerdead)) {
                        died = step;
                        checkpoint_at_death = global().checkpoint;
                    }
                    if (died >= 0 && back.step < 0 && p != nullptr) {
                        back = {step,
                                engine::room(),
                                p->x,
                                p->y,
                                global().coins,
                                engine::score(),
                                global().checkpoint,
                                grstar(),
                                gstar()};
                    }
                });
    ASSERT_GT(died, 0);
    EXPECT_EQ(checkpoint_at_death, 1);
    ASSERT_GT(back.step, died);
    // Beside the cave's flag with a new attempt's coins and score, the checkpoint kept.
    EXPECT_EQ(back.room, rm_level2_c);
    EXPECT_NEAR(back.x, 2240 - 16, 1);
    EXPECT_EQ(back.y, 160 + 16);
    EXPECT_EQ(back.coins, 0);
    EXPECT_EQ(back.score, 0);
    EXPECT_EQ(back.checkpoint, 1);
    EXPECT_EQ(back.grstar, back.gstar);
    // The lake's green star, the lumenite, the result screen and the curtain to the star
    // select, which clears the checkpoint.
    EXPECT_EQ(engine::room(), rm_starscreen);
    EXPECT_EQ(global().lumenite[0], 1);
    EXPECT_EQ(global().checkpoint, 0);
    EXPECT_EQ(gstar(), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(grstar(), (std::array<double, 3>{0, 0, 0}));
}

TEST(Replays, PauseOptionsWritesEveryChangedSettingAndQuits) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    const auto settings = test_support::fresh_test_dir("replay_pause_options");
    double hq = -1, pad = -1;
    long last = 0;
    play_replay(r, "pause_options.keys", settings, [&](engine::Runner& run) {
        last = static_cast<long>(run.step_count);
        if (auto* p = engine::first<obj_persistent>()) {
            hq = p->hq_active;
            pad = p->gamepadon;
        }
    });
    EXPECT_LT(last, 3000);  // "Quit Game" ended the game before the last step
    EXPECT_EQ(global().muvolume, 57);
    EXPECT_EQ(global().volume, 70);
    EXPECT_EQ(global().frameskip, 1);
    EXPECT_EQ(hq, 1);
    EXPECT_EQ(pad, 0);

    std::ifstream in(settings / kSettingsFile);
    ASSERT_TRUE(in) << "no settings file written";
    std::stringstream text;
    text << in.rdbuf();
    const engine::IniDocument ini(text.str());
    struct Written {
        const char* key;
        const char* value;
    };
    for (const Written& w :
         {Written{"muvolume", "57"}, Written{"volume", "70"}, Written{"hqshader", "1"},
          Written{"vsync", "1"}, Written{"gamepad", "0"}, Written{"intro", "1"}}) {
        EXPECT_EQ(ini.get("QELT", w.key).value_or("(none)"), w.value) << w.key;
    }

    // The help page and the key binding tool were asked for; headless only records them.
    bool help = false, tool = false;
    for (const auto& call : r.platform.launcher.records()) {
        help |= call.kind == engine::LaunchRecord::Kind::Url &&
                call.target.find("/qelthelp.html") != std::string::npos;
        tool |= call.kind == engine::LaunchRecord::Kind::Program;
    }
    EXPECT_TRUE(help);
    EXPECT_TRUE(tool);
}

}  // namespace
}  // namespace game::testing
