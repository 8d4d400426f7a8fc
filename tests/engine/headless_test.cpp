// Command line, input scripts and the state dump of the headless driver.
#include "engine/runner/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "tests/temp_dir.h"

using namespace engine;

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    const char* good[] = {"tarnwick",     "--headless", "--room",       "rm_level1",
                          "--selection",  "2",          "--seed",       "42",
                          "--steps",      "100",        "--dump",       "out.json",
                          "--screenshot", "10:a.png",   "--screenshot", "20:b.png"};
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(parse_command_line(std::size(good), good, cl, err)) << err;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.room, "rm_level1");
    EXPECT_EQ(*cl.selection, 2);
    EXPECT_EQ(*cl.seed, 42u);
    EXPECT_EQ(*cl.steps, 100);
    ASSERT_EQ(cl.screenshots.size(), 2u);
    EXPECT_EQ(cl.screenshots[1].first, 20);
    EXPECT_EQ(cl.screenshots[1].second, "b.png");
    EXPECT_EQ(cl.trace_every, 0) << "no trace unless asked for";
    EXPECT_EQ(cl.exit_wait, std::chrono::seconds(10)) << "the exit wait unless asked for";

    const char* waiting[] = {"tarnwick", "--exit-wait", "600"};  // with the window too
    ASSERT_TRUE(parse_command_line(std::size(waiting), waiting, cl, err)) << err;
    EXPECT_EQ(cl.exit_wait, std::chrono::seconds(600));

    const char* traced[] = {"tarnwick", "--headless", "--trace", "30:t.txt"};
    ASSERT_TRUE(parse_command_line(std::size(traced), traced, cl, err)) << err;
    EXPECT_EQ(cl.trace_every, 30);
    EXPECT_EQ(cl.trace_file, "t.txt");

    const std::vector<std::vector<const char*>> bad = {{"t", "--steps"},
                                                       {"t", "--steps", "-1"},
                                                       {"t", "--steps", "12x"},
                                                       {"t", "--selection", "3"},
                                                       {"t", "--screenshot", "abc"},
                                                       {"t", "--screenshot", "5:"},
                                                       {"t", "--frobnicate"},
                                                       {"t", "--seed", "-4"},
                                                       {"t", "--settings-dir", ""},
                                                       {"t", "--trace", "30:t.txt"},
                                                       {"t", "--headless", "--trace", "0:t.txt"},
                                                       {"t", "--headless", "--trace", "t.txt"},
                                                       {"t", "--headless", "--trace", "30:"},
                                                       {"t", "--exit-wait"},
                                                       {"t", "--exit-wait", "-1"},
                                                       {"t", "--exit-wait", "1.5"},
                                                       {"t", "--exit-wait", "86401"}};
    for (const auto& args : bad) {
        CommandLine c;
        std::string e;
        EXPECT_FALSE(parse_command_line(static_cast<int>(args.size()), args.data(), c, e))
            << args[1];
        EXPECT_FALSE(e.empty());
    }
}

TEST(InputScript, ParsesLinesAndNamesTheBadLine) {
    std::vector<ScriptedKey> keys;
    std::string err;
    ASSERT_TRUE(parse_input_script(
        "# jump test\n3 press 32\n\n5 release 32  # let go\n1 press 39\n", keys, err));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].step, 1);  // sorted by step
    EXPECT_EQ(keys[1].code, 32);
    EXPECT_TRUE(keys[1].down);
    EXPECT_FALSE(keys[2].down);

    const char* bad[] = {"1 press\n",          "1 hold 32\n",   "x press 32\n", "1 press 300\n",
                         "1 press 32 extra\n", "-2 press 32\n", "0 press 32\n", "0 release 16\n"};
    for (const char* text : bad) {
        std::vector<ScriptedKey> k;
        std::string e;
        std::string script = std::string("1 press 1\n") + text;
        EXPECT_FALSE(parse_input_script(script, k, e)) << text;
        EXPECT_NE(e.find("line 2"), std::string::npos) << e;
    }
    // Steps start at 1, the first step a run plays: step 0 would never be played as written.
    std::string e;
    EXPECT_FALSE(parse_input_script("0 press 32\n", keys, e));
    EXPECT_NE(e.find("steps start at 1"), std::string::npos) << e;

    // A script saved with a byte-order mark is told as that, not as a bad first line.
    std::vector<ScriptedKey> k;
    EXPECT_FALSE(
        parse_input_script("\xEF\xBB\xBF"
                           "1 press 32\n",
                           k, err));
    EXPECT_NE(err.find("byte-order mark"), std::string::npos) << err;
}

TEST(StateDump, NumbersAreExactAndKeysStable) {
    EXPECT_EQ(json_number(0.1), "0.1");
    EXPECT_EQ(json_number(100000), "100000");
    EXPECT_EQ(json_number(-2.5), "-2.5");
    EXPECT_EQ(json_number(1.0 / 3.0), "0.3333333333333333");
}

namespace {
// A small deterministic world: walkers that drift by key input and the generator.
struct Walker : Instance {
    double vx = 0;
    void step() {
        vx += keyboard_check(vk_right) - keyboard_check(vk_left);
        x += vx + static_cast<double>(runner().rng.state() % 3);
        runner().rng.seed(runner().rng.state() * 6364136223846793005ULL + 1442695040888963407ULL);
        if (x > 200) instance_destroy();
    }
    void describe(VarSink& out) const override { out.number("vx", vx); }
};

void start_world(Runner& r, std::uint64_t seed) {
    Handlers<Walker>(r.objects.add<Walker>(0, "obj_walker")).on(EventType::Step, &Walker::step);
    r.objects.seal();
    RoomDef room;
    room.name = "rm_test";
    for (int i = 0; i < 5; ++i) {
        PlacedInstance p;
        p.object = 0;
        p.id = 100001 + i;
        p.x = i * 10;
        room.instances.push_back(p);
    }
    r.rooms.push_back(room);
    r.rng.seed(seed);
    r.start(0);
}

std::string run_world(std::uint64_t seed, const std::string& script) {
    Runner r;
    RunnerScope s(r);
    start_world(r, seed);
    std::vector<ScriptedKey> keys;
    std::string err;
    EXPECT_TRUE(parse_input_script(script, keys, err));
    InputScript in(keys);
    for (long step = 1; step <= 60; ++step) {
        in.apply(r, step);
        r.step();
    }
    return state_dump(r);
}
}  // namespace

TEST(StateDump, EqualRunsGiveEqualDumps) {
    const std::string script = "2 press 39\n10 release 39\n12 press 37\n";
    std::string a = run_world(7, script);
    EXPECT_EQ(a, run_world(7, script));
    EXPECT_NE(a, run_world(8, script));
    EXPECT_NE(a.find("\"object\":\"obj_walker\""), std::string::npos);
    EXPECT_NE(a.find("\"vars\":{\"vx\":"), std::string::npos);
}

// The trace of a run: every N steps (and at the last) the running hash of all steps so far and
// a short hash of each step since the line before, so a state that differed for a single step
// between two lines shows at the next line, at its own place.
TEST(StateDump, TraceFoldsEveryStep) {
    const auto dir = test_support::fresh_test_dir("trace");
    std::filesystem::create_directories(dir);
    struct Line {
        long step = 0;
        std::string hash, steps;
        bool operator==(const Line&) const = default;
    };
    // `tweak` sees the runner after each step.
    const auto trace = [&](long steps, const std::function<void(Runner&)>& tweak) {
        Runner r;
        RunnerScope s(r);
        start_world(r, 7);
        CommandLine cl;
        cl.headless = true;
        cl.steps = steps;
        cl.trace_every = 20;
        cl.trace_file = (dir / "trace.txt").string();
        std::vector<ScriptedKey> keys;
        std::string err;
        EXPECT_TRUE(parse_input_script("2 press 39\n10 release 39\n", keys, err));
        EXPECT_EQ(run_headless(r, cl, keys, tweak, err), 0) << err;
        std::ifstream in(cl.trace_file);
        std::vector<Line> lines;
        for (std::string text; std::getline(in, text);) {
            std::istringstream words(text);
            Line line;
            words >> line.step >> line.hash >> line.steps;
            lines.push_back(line);
        }
        return std::pair{lines, state_dump(r)};
    };
    const auto [walk, walk_dump] = trace(65, nullptr);
    ASSERT_EQ(walk.size(), 4u);
    const long steps[] = {20, 40, 60, 65};
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i].step, steps[i]);
        EXPECT_EQ(walk[i].hash.size(), 16u);
        EXPECT_EQ(walk[i].steps.size(), i < 3 ? 80u : 20u) << "4 hex digits a step";
        EXPECT_EQ((walk[i].hash + walk[i].steps).find_first_not_of("0123456789abcdef"),
                  std::string::npos);
    }
    EXPECT_NE(walk[0].hash, walk[1].hash);
    EXPECT_EQ(trace(65, nullptr).first, walk) << "the same run, the same trace";

    // One walker's depth, which its steps never read, changed in step 5 alone: the final
    // state is the same, yet every line from step 20 on differs, and the step hashes differ
    // at the fifth step of the first line only.
    const auto [blip, blip_dump] = trace(65, [](Runner& r) {
        if (r.step_count == 5 || r.step_count == 6) {
            find_id(100003)->depth = r.step_count == 5 ? 1 : 0;
        }
    });
    EXPECT_EQ(blip_dump, walk_dump);
    ASSERT_EQ(blip.size(), walk.size());
    for (std::size_t i = 0; i < blip.size(); ++i) EXPECT_NE(blip[i].hash, walk[i].hash);
    for (std::size_t at = 0; at < 80; at += 4) {
        EXPECT_EQ(blip[0].steps.substr(at, 4) == walk[0].steps.substr(at, 4), at != 16)
            << "step " << at / 4 + 1;
    }
    EXPECT_EQ(blip[1].steps, walk[1].steps);
}

// Presses of letters, digits and space type as the window's text input does (capitals while
// Shift is held) and Backspace takes the last character away; other keys and releases type
// nothing, and the key state is kept as well.
TEST(InputScript, LetterDigitAndSpacePressesType) {
    Runner r;
    RunnerScope scope(r);
    r.objects.seal();
    RoomDef room;
    room.name = "rm_text";
    r.rooms.push_back(room);
    r.start(0);
    std::vector<ScriptedKey> keys;
    std::string err;
    ASSERT_TRUE(
        parse_input_script("1 press 16\n1 press 65\n2 release 16\n2 release 65\n"
                           "3 press 66\n3 press 55\n3 press 32\n4 press 37\n"
                           "4 press 13\n4 press 186\n5 release 66\n6 press 8\n",
                           keys, err))
        << err;
    InputScript in(keys);
    std::vector<std::string> typed;
    for (long step = 1; step <= 6; ++step) {
        in.apply(r, step);
        r.step();
        typed.push_back(r.input.keyboard_string);
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"A", "A", "Ab7 ", "Ab7 ", "Ab7 ", "Ab7"}));
    EXPECT_TRUE(r.input.check(55));
}
