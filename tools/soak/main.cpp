// soak: plays the real game headless for a long time with seeded random key input and checks
// after every step that nothing has gone wrong: every instance's position, speeds and own
// number variables are finite, the instance count stays under a bound, the runner reported
// no error and the step did not throw. Play goes on wherever the game goes (death and
// restart, the result screen, the star select); a game that ends (a quit in a menu) starts
// again from the same room.
//
//   soak [--room NAME] [--selection N] [--seed N] [--steps N] [--keys-out FILE] [--no-draw]
//   soak --all [--seed N] [--steps N]      every reachable room (and mission) in turn
//   soak --list                            the reachable rooms, one "ROOM MISSION" a line
//
// On a failure it prints what failed and where, and how to replay it with the game program
// (--keys-out writes the key input of the failing run as an input script). Exit status 0
// when every step passed, 1 on a failure, 2 on bad options.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/headless_game.h"
#include "common/globals.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/screen_save.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/platform/write_file.h"
#include "engine/runner/headless.h"
#include "engine/runner/runner.h"
#include "tools/scratch_dir.h"

namespace {

// The rooms a player can reach from the first room, each level in each mission that leads
// to it: the front end, the first level and its cave in the missions whose pipe is there,
// and the second level, which only the star select's shortcut opens (in the first mission).
struct Target {
    const char* room;
    int selection;
};
constexpr Target kReachable[] = {
    {"rm_logo", 0},       {"rm_menu", 0},     {"rm_loading", 0}, {"rm_fileselect", 0},
    {"rm_starscreen", 0}, {"rm_level1", 0},   {"rm_level1", 1},  {"rm_level1", 2},
    {"rm_level1_c", 0},   {"rm_level1_c", 1}, {"rm_level2", 0},  {"rm_level2_c", 0},
    {"rm_level2_e", 0},
};

// The instance count may grow to this many times the room's placed instances, plus a margin
// for what the game makes (effects, particles drawn as instances, collect animations).
constexpr std::size_t kPlacedFactor = 4;
constexpr std::size_t kCountMargin = 2000;

struct Options {
    std::string room;  // empty: the first room
    int selection = 0;
    std::uint64_t seed = 1;
    long steps = 10000;
    bool all = false;
    bool list = false;
    bool draw = true;
    std::string keys_out;
    std::string dump;
    std::size_t bound = 0;  // 0: the bound from the room's placed instances
};

// ---- random keys ------------------------------------------------------------------------

// A small generator of our own: the same seed gives the same keys on every platform.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    long below(long n) {
        return n <= 1 ? 0 : static_cast<long>(next() % static_cast<std::uint64_t>(n));
    }
    long between(long lo, long hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// One key the soak presses: how often in a level room and elsewhere (weights out of the
// sum of all), and how long it is held (steps).
struct KeyKind {
    int code;
    int level_weight;
    int other_weight;
    long shortest;
    long longest;
};

// The game's bound keys (arrows, jump, spin jump, run, pause), the star select's Y, Escape,
// the window-size and screenshot keys, and letters, a digit and Backspace for the name entry. Alt
// is left out: Alt+F4 ends the game. Right weighs most in levels so that the player gets somewhere;
// pause presses are rare there, or the soak would spend its steps in the menu.
constexpr KeyKind kKeys[] = {
    {engine::vk_right, 40, 8, 10, 240},
    {engine::vk_left, 8, 8, 1, 40},
    {engine::vk_up, 5, 8, 1, 30},
    {engine::vk_down, 5, 8, 1, 60},
    {engine::vk_shift, 20, 8, 1, 40},
    {engine::vk_space, 6, 4, 1, 30},
    {engine::vk_control, 12, 2, 20, 300},
    {engine::vk_enter, 1, 6, 1, 6},
    {'Y', 1, 2, 1, 4},
    {engine::vk_escape, 1, 2, 1, 4},
    {engine::vk_f11, 0, 1, 1, 2},
    {engine::vk_f9, 0, 1, 1, 2},
    {'A', 0, 3, 1, 3},
    {'K', 0, 2, 1, 3},
    {'T', 0, 2, 1, 3},
    {'7', 0, 1, 1, 3},
    {engine::vk_backspace, 0, 1, 1, 3},
};

class RandomKeys {
public:
    explicit RandomKeys(std::uint64_t seed) : rng_(seed) {}

    // The key changes of one step: releases of keys held long enough, then perhaps a press.
    std::vector<engine::ScriptedKey> next(long step, bool level) {
        std::vector<engine::ScriptedKey> out;
        for (std::size_t i = 0; i < held_.size();) {
            if (held_[i].until <= step) {
                out.push_back({step, held_[i].code, false});
                held_.erase(held_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (rng_.below(level ? 5 : 8) != 0) return out;
        const KeyKind& k = pick(level);
        if (is_held(k.code)) return out;
        // A letter typed while Shift is down is a capital: each step's keys go through a
        // fresh input script, which starts with Shift up, so letters wait for Shift's release
        // and a replay of the keys types the same text.
        const bool types = (k.code >= 'A' && k.code <= 'Z') || (k.code >= '0' && k.code <= '9');
        if (types && is_held(engine::vk_shift)) return out;
        out.push_back({step, k.code, true});
        held_.push_back({k.code, step + rng_.between(k.shortest, k.longest)});
        return out;
    }

    // Releases every held key (a new run starts with none down).
    void forget() { held_.clear(); }

private:
    struct Held {
        int code;
        long until;
    };
    const KeyKind& pick(bool level) {
        long total = 0;
        for (const KeyKind& k : kKeys) total += level ? k.level_weight : k.other_weight;
        long roll = rng_.below(total);
        for (const KeyKind& k : kKeys) {
            roll -= level ? k.level_weight : k.other_weight;
            if (roll < 0) return k;
        }
        return kKeys[0];
    }
    bool is_held(int code) const {
        for (const Held& h : held_) {
            if (h.code == code) return true;
        }
        return false;
    }
    SplitMix rng_;
    std::vector<Held> held_;
};

// ---- checks -----------------------------------------------------------------------------

// Finds the first number variable of an instance that is not finite.
class FiniteCheck : public engine::VarSink {
public:
    void number(std::string_view name, double value) override {
        if (bad_.empty() && !std::isfinite(value)) {
            bad_ = name;
            value_ = value;
        }
    }
    void text(std::string_view, std::string_view) override {}
    void builtin(std::string_view name, double value) { number(name, value); }
    bool failed() const { return !bad_.empty(); }
    std::string what() const { return bad_ + " is " + std::to_string(value_); }

private:
    std::string bad_;
    double value_ = 0;
};

std::string room_name(const engine::Runner& r) {
    const int i = r.room.index;
    return i >= 0 && i < static_cast<int>(r.rooms.size()) ? r.rooms[i].name : "(no room)";
}

std::size_t count_bound(const engine::Runner& r, std::size_t fixed) {
    if (fixed > 0) return fixed;
    const int i = r.room.index;
    const std::size_t placed =
        i >= 0 && i < static_cast<int>(r.rooms.size()) ? r.rooms[i].instances.size() : 0;
    return kPlacedFactor * placed + kCountMargin;
}

// A report the game makes by design: a run that draws nothing has no picture for F9's
// screenshot, and says so, as the game program's undrawn headless run does.
bool expected_report(const std::string& message, bool drawn) {
    const std::string_view m = message, tail = engine::kNoPictureToSave;
    return !drawn && m.size() >= tail.size() && m.substr(m.size() - tail.size()) == tail;
}

// What went wrong after a step, or nothing.
std::optional<std::string> check(const engine::Runner& r, std::size_t fixed_bound, bool drawn) {
    for (const std::string& m : r.errors.messages()) {
        if (!expected_report(m, drawn)) return "runner error: " + m;
    }
    std::size_t live = 0;
    for (const auto& inst : r.instance_list()) {
        if (inst->destroyed()) continue;
        ++live;
        FiniteCheck c;
        c.builtin("x", inst->x);
        c.builtin("y", inst->y);
        c.builtin("xprevious", inst->xprevious);
        c.builtin("yprevious", inst->yprevious);
        c.builtin("hspeed", inst->hspeed);
        c.builtin("vspeed", inst->vspeed);
        c.builtin("image_xscale", inst->image_xscale);
        c.builtin("image_yscale", inst->image_yscale);
        c.builtin("image_angle", inst->image_angle);
        if (!c.failed()) inst->describe(c);
        if (c.failed()) {
            return r.objects.get(inst->object_index).name + " " + std::to_string(inst->id) + ": " +
                   c.what();
        }
    }
    if (const std::size_t bound = count_bound(r, fixed_bound); live > bound) {
        return std::to_string(live) + " instances, over the bound of " + std::to_string(bound) +
               (fixed_bound > 0 ? "" : " (4 x the room's placed instances + 2000)");
    }
    return std::nullopt;
}

// ---- one soak ---------------------------------------------------------------------------

bool is_level(const engine::Runner& r) { return room_name(r).rfind("rm_level", 0) == 0; }

void write_out(const std::string& file, const std::string& text) {
    if (std::string error; !engine::write_file_atomic(file, text, &error)) {
        std::cerr << "soak: cannot write " << error << '\n';
    }
}

void write_keys(const std::string& file, const std::vector<engine::ScriptedKey>& keys,
                const std::string& replay) {
    std::string text = "# soak keys; replay: " + replay + '\n';
    for (const engine::ScriptedKey& k : keys) {
        text += std::to_string(k.step) + (k.down ? " press " : " release ") +
                std::to_string(k.code) + '\n';
    }
    write_out(file, text);
}

struct Soak {
    const Options& opt;
    const std::filesystem::path& content;
    std::string room;  // where each run starts
    int selection;

    void write_dump(const engine::Runner& r) const {
        if (!opt.dump.empty()) write_out(opt.dump, engine::state_dump(r));
    }

    // Runs the steps: 0 when every step passed, 1 on a failure, 2 for a room of no such name.
    int run() {
        RandomKeys random(opt.seed);
        std::set<std::string> visited;
        std::size_t peak = 0;
        int runs = 0;
        long done = 0;
        while (done < opt.steps) {
            ++runs;
            random.forget();
            tools::ScratchDir scratch("tarnwick_soak_" + std::to_string(runs));
            engine::Runner r;
            engine::RunnerScope scope(r);
            r.errors.quiet = true;
            r.platform.set_headless(true);
            r.platform.set_settings_dir(scratch.path());
            std::vector<engine::ScriptedKey> fed;
            long step = 0;  // of this run, as the game program counts them
            const auto replay_command = [&] {
                return "tarnwick --headless --room " + room + " --selection " +
                       std::to_string(selection) + " --seed " + std::to_string(opt.seed) +
                       " --steps " + std::to_string(step) + " --settings-dir \"$(mktemp -d)\"" +
                       " --input " + (opt.keys_out.empty() ? "KEYS" : opt.keys_out);
            };
            const auto fail = [&](const std::string& what) {
                const std::string replay = replay_command();
                std::cout << "soak: FAILED in " << room_name(r) << " at step " << step << " of run "
                          << runs << " (soak step " << done << ", started in " << room
                          << ", mission " << selection << ", seed " << opt.seed << "): " << what
                          << "\nreplay: " << replay << '\n';
                if (!opt.keys_out.empty()) write_keys(opt.keys_out, fed, replay);
                write_dump(r);
                return 1;
            };
            try {
                // Started as the game program starts a headless run.
                engine::CommandLine cl;
                cl.headless = true;
                cl.room = room;
                cl.selection = selection;
                cl.seed = opt.seed;
                game::Launch launch;
                std::string error;
                if (int status = game::load_game(r, cl, content, std::nullopt, launch, error)) {
                    std::cerr << "soak: " << error << '\n';
                    return status;
                }
                game::start_game(r, cl, launch.first_room);
                // Undrawn as the game program's headless run without screenshots: every Draw
                // event still runs, only no pixel is put, so the run replays exactly.
                r.gfx.set_rasterize(opt.draw);
            } catch (const std::exception& e) {
                return fail(std::string("the start threw: ") + e.what());
            }
            while (done < opt.steps && r.running()) {
                ++step;
                ++done;
                std::vector<engine::ScriptedKey> keys = random.next(step, is_level(r));
                fed.insert(fed.end(), keys.begin(), keys.end());
                try {
                    engine::InputScript(std::move(keys)).apply(r, step);
                    r.step();
                    game::mix_step(r);  // as the game program's headless run
                } catch (const std::exception& e) {
                    return fail(std::string("the step threw: ") + e.what());
                }
                if (auto bad = check(r, opt.bound, opt.draw)) return fail(*bad);
                visited.insert(room_name(r));
                peak = std::max(peak, r.instance_list().size());
            }
            if (done >= opt.steps) {
                if (!opt.keys_out.empty()) write_keys(opt.keys_out, fed, replay_command());
                write_dump(r);
            }
        }
        std::cout << "soak: " << room << " mission " << selection << ", seed " << opt.seed << ": "
                  << done << " steps passed in " << runs << (runs == 1 ? " run" : " runs")
                  << ", peak " << peak << " instances; rooms:";
        for (const std::string& v : visited) std::cout << ' ' << v;
        std::cout << std::endl;
        return 0;
    }
};

// ---- command line -----------------------------------------------------------------------

template <class T>
bool parse_number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

constexpr const char* kUsage =
    "usage: soak [--room NAME] [--selection N] [--seed N] [--steps N] [--keys-out FILE] "
    "[--dump FILE] [--bound N] [--no-draw]\n"
    "       soak --all [--seed N] [--steps N] [--no-draw]\n"
    "       soak --list\n"
    "  --room NAME      start in that room (after the first room, as the game does)\n"
    "  --selection N    the mission, 0 to 2 (default 0)\n"
    "  --seed N         seeds the game and the random keys (default 1)\n"
    "  --steps N        steps per room (default 10000)\n"
    "  --all            soak every reachable room and mission in turn\n"
    "  --keys-out FILE  write the keys fed to the last run as an input script\n"
    "  --dump FILE      write the game's state dump after the last step (or the failure)\n"
    "  --bound N        fail above N instances (default: 4 x the room's placed + 2000)\n"
    "  --no-draw        put no pixels (faster; Draw events still run)\n"
    "  --list           print the reachable rooms and missions\n";

// 0 when parsed; otherwise the exit status (2 for a bad option, 0 for --help).
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        const std::string v = has_value ? argv[i + 1] : "";
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return -1;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--no-draw") {
            o.draw = false;
        } else if (a == "--room" && has_value) {
            o.room = v, ++i;
        } else if (a == "--keys-out" && has_value) {
            o.keys_out = v, ++i;
        } else if (a == "--dump" && has_value) {
            o.dump = v, ++i;
        } else if (a == "--selection" && has_value) {
            ok = parse_number(v, o.selection) && o.selection >= 0 && o.selection <= 2, ++i;
        } else if (a == "--seed" && has_value) {
            ok = parse_number(v, o.seed), ++i;
        } else if (a == "--bound" && has_value) {
            ok = parse_number(v, o.bound) && o.bound > 0, ++i;
        } else if (a == "--steps" && has_value) {
            ok = parse_number(v, o.steps) && o.steps >= 0, ++i;
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "soak: bad option '" << a << (has_value ? " " + v : "") << "'\n" << kUsage;
            return 2;
        }
    }
    if (o.all && !o.room.empty()) {
        std::cerr << "soak: --all and --room exclude each other\n";
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (const int status = parse(argc, argv, opt)) return status < 0 ? 0 : status;
    if (opt.list) {
        for (const Target& t : kReachable) std::cout << t.room << ' ' << t.selection << '\n';
        return 0;
    }
    try {
        const auto content = engine::find_content_dir(engine::current_executable_path());
        if (!opt.all) {
            Soak soak{opt, content, opt.room.empty() ? "rm_logo" : opt.room, opt.selection};
            return soak.run();
        }
        for (const Target& t : kReachable) {
            Soak soak{opt, content, t.room, t.selection};
            if (const int status = soak.run()) return status;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "soak: " << e.what() << '\n';
        return 1;
    }
}
