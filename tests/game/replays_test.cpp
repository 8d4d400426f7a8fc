// The committed replays (tests/replays/) played as `tarnwick --headless` plays them, checking
// what their final dumps cannot show: the state on the way and the settings file left behind.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "common/globals.h"
#include "core/obj_persistent.h"
#include "core/settings.h"
#include "enemies/obj_holdable.h"
#include "enemies/obj_iceblock.h"
#include "engine/api/builtins.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/input/keys.h"
#include "engine/runner/headless.h"
#include "engine/settings/ini.h"
#include "player/obj_player.h"
#include "player/player_constants.h"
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

// The first step at which each named move or event of a replay showed; -1 for one never seen.
struct Moves {
    std::map<std::string, long> first;
    void saw(const std::string& what, long step) { first.try_emplace(what, step); }
    long at(const std::string& what) const {
        const auto it = first.find(what);
        return it == first.end() ? -1 : it->second;
    }
};

// The carried objects of one object index: whether one is held, and whether one moves free
// after one was held (thrown).
struct Carried {
    bool held = false;
    bool thrown = false;
    void look(int object) {
        bool held_now = false;
        engine::with(object, [&](engine::Instance& i) {
            const auto& h = static_cast<const obj_holdable&>(i);
            if (engine::is_true(h.held)) held_now = true;
            if (held && !engine::is_true(h.held) && h.xspeed != 0) thrown = true;
        });
        held = held || held_now;
    }
};

// The three move replays reach, each in its room, what no other replay does: a power-up
// taken, the jumps, the slide and the climbing, and every kind of throw. The trace then
// catches a change of play on the way; this checks that the way still passes through them.
TEST(Replays, TheMoveReplaysPassThroughEveryMove) {
    struct Case {
        const char* replay;
        std::vector<std::pair<const char*, long>> moves;  // and the step each first shows in
    };
    const Case cases[] = {
        {"blocks_moves.keys",
         {{"mushroom taken", 297},
          {"flower taken", 464},
          {"jump with the spin-jump key", 480},
          {"duck jump", 556},
          {"ground pound", 612},
          {"jump after a ground pound", 632}}},
        {"terrain_moves.keys",
         {{"belly slide", 128},
          {"climbing the net", 590},
          {"wall slide", 725},
          {"wall jump", 740}}},
        {"carry_throws.keys",
         {{"ice block thrown", 462},
          {"key thrown", 598},
          {"pockrel stomped", 714},
          {"pockrel thrown", 768}}},
    };
    for (const Case& c : cases) {
        engine::Runner r;
        engine::RunnerScope scope(r);
        Moves seen;
        long step = 0;
        double score = 0;
        bool mushroom = false, ice_held = false;
        Carried key, pockrel;
        play_replay(r, c.replay, test_support::fresh_test_dir("replay_moves"),
                    [&](engine::Runner&) {
                        ++step;
                        const double gained = engine::score() - score;
                        score = engine::score();
                        const bool mushroom_now = engine::instance_exists(ids::obj_mushroom);
                        if (mushroom && !mushroom_now && gained == 1000) {
                            seen.saw("mushroom taken", step);
                        }
                        mushroom = mushroom_now;
                        auto* p = engine::first<obj_player>();
                        if (p == nullptr) return;
                        if (p->powerup == 1 && gained == 1000) seen.saw("flower taken", step);
                        const bool spin_key = engine::keyboard_check(engine::vk_space) > 0.5 &&
                                              engine::keyboard_check(engine::vk_shift) < 0.5;
                        if (spin_key && p->yspeed < 0 && p->isjump == 1) {
                            seen.saw("jump with the spin-jump key", step);
                        }
                        if (p->isduck == 1 && p->yspeed == kDuckJump) seen.saw("duck jump", step);
                        if (p->poundspin == 1) seen.saw("ground pound", step);
                        if (p->newlygp == 1 && p->yspeed == kPoundJump) {
                            seen.saw("jump after a ground pound", step);
                        }
                        if (p->isslide == 1) seen.saw("belly slide", step);
                        if (p->isclimb == 1) seen.saw("climbing the net", step);
                        if (p->iswalljumpslide == 1) seen.saw("wall slide", step);
                        if (p->wjstep == 1 && p->yspeed < 0) seen.saw("wall jump", step);
                        if (engine::instance_exists(ids::obj_pockrel_reversed)) {
                            seen.saw("pockrel stomped", step);
                        }
                        // A held ice block is an obj_iceblockhold; thrown, an obj_iceblock
                        // sliding in its place.
                        if (engine::instance_exists(ids::obj_iceblockhold)) ice_held = true;
                        engine::with(ids::obj_iceblock, [&](engine::Instance& i) {
                            if (ice_held && static_cast<const obj_iceblock&>(i).xspeed != 0) {
                                seen.saw("ice block thrown", step);
                            }
                        });
                        key.look(ids::obj_key);
                        if (key.thrown) seen.saw("key thrown", step);
                        pockrel.look(ids::obj_pockrel_reversed);
                        if (pockrel.thrown) seen.saw("pockrel thrown", step);
                    });
        for (const auto& [what, want] : c.moves) {
            EXPECT_EQ(seen.at(what), want) << c.replay << ": " << what;
        }
    }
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
