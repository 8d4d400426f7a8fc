// The headless driver: command-line options, input scripts and the JSON state dump.
// Used by `tarnwick --headless` and by tests that run rooms step by step.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runner/runner.h"

namespace engine {

inline constexpr long kDefaultHeadlessSteps = 600;

// How long a program that ends waits for settings held for another program's lock, unless
// --exit-wait says otherwise, and the longest it may say.
inline constexpr std::chrono::seconds kExitWait{10};
inline constexpr std::chrono::seconds kLongestExitWait{86400};

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::string room;  // --room NAME
    // --room-file FILE, repeatable: the first is the start room, the others are loaded too so
    // that the game can change to them.
    std::vector<std::string> room_files;
    std::optional<int> selection;
    std::optional<std::uint64_t> seed;
    std::optional<long> steps;
    std::string input_file;
    std::string settings_dir;
    std::string dump_file;
    std::vector<std::pair<long, std::string>> screenshots;  // step, PNG file
    // --trace EVERY:FILE: a line every EVERY-th step with the running hash of all steps so far
    // and a short hash of each step since the line before (see TraceWriter).
    long trace_every = 0;
    std::string trace_file;
    std::chrono::seconds exit_wait = kExitWait;  // --exit-wait SECONDS
};

// Parses argv (argv[0] is the program). On a bad option returns false with a message: also
// for --input, --dump, --trace or --screenshot without --headless, and a screenshot step
// outside the run.
bool parse_command_line(int argc, const char* const* argv, CommandLine& out, std::string& error);
const char* command_line_help();

// Hands the runner's platform what every program of the runner takes from its command line:
// the arguments themselves, headless or not, and the settings folder.
void apply_platform_options(Runner& r, const CommandLine& cl, int argc, const char* const* argv);

// The last thing every program of the runner does: settings still waiting for another
// program's lock are waited for up to `limit` (none at 0), saying so on stderr, in the
// window's title and over the last picture. Any close of the window but the one that ended
// play, whether it came before the wait or during it, ends the wait at once; so do SIGTERM,
// SIGINT and SIGHUP during it, unless the program was started with them ignored (nohup).
// What is still not written is named in one message, and a `status` of 0 becomes 1.
int finish_saving(Runner& r, std::string_view program, int status,
                  std::chrono::milliseconds limit = kExitWait);

// One scripted key change: applied at the start of `step` (steps count from 1).
struct ScriptedKey {
    long step = 0;
    int code = 0;
    bool down = false;
};

// Parses "STEP press CODE" / "STEP release CODE" lines; '#' starts a comment. On a bad
// line returns false with a message naming the line number.
bool parse_input_script(const std::string& text, std::vector<ScriptedKey>& out, std::string& error);

// Writes {"step", "room", "score", "globals", "instances"} as JSON with stable key order
// and numbers printed exactly (shortest text that reads back to the same double).
std::string state_dump(const Runner& r);
std::string json_number(double v);

// A 64-bit hash of the values `--dump` would write (the step number aside), taken directly
// rather than through the dump's text: equal states, equal hashes.
std::uint64_t state_hash_value(const Runner& r);
// state_hash_value as 16 hex digits.
std::string state_hash(const Runner& r);

// The trace of a run. Every step's state hash is folded into a running hash, so a difference
// in any step shows in every line after it. Every EVERY-th step a line "STEP RUNNING STEPS":
// the running hash in 16 hex digits, then the low 16 bits of each step's own hash since the
// line before, 4 hex digits a step, which find the first step that differs. The last step of a
// run gets a line too.
class TraceWriter {
public:
    explicit TraceWriter(long every) : every_(every) {}
    // Called after each step, `step` counting from 1.
    void add(const Runner& r, long step);
    // The text, with the line of the last step added.
    const std::string& finish();

private:
    long every_;
    std::uint64_t running_ = 14695981039346656037ULL;
    long last_ = 0;
    std::string steps_;
    std::string text_;
};

// Reads and parses the --input file (a regular file of at most 16 MiB). False with a
// message naming the file on a problem.
bool read_input_script(const std::string& file, std::vector<ScriptedKey>& out, std::string& error);

// The steps of a headless run of a started runner: the keys of each step, the step, then
// `after`, the screenshots and the trace line of that step. The renderer rasterizes only when
// there are screenshots. 0 when done or ended; 1 with a message when a screenshot or the trace
// cannot be written or the run ended before a screenshot's step.
int run_headless(Runner& r, const CommandLine& cl, std::vector<ScriptedKey> keys,
                 const std::function<void(Runner&)>& after, std::string& error);

// Feeds a key script into a runner step by step.
class InputScript {
public:
    explicit InputScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}
    // Posts the keys of `step` (call just before running that step). A press of a letter,
    // digit or space also types its character, and Backspace takes the last one away, as the
    // window's text input does; letters are capitals while Shift is held.
    void apply(Runner& r, long step);

private:
    std::vector<ScriptedKey> keys_;
    std::size_t next_ = 0;
    bool shift_ = false;
};

}  // namespace engine
