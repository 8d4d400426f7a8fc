/*
 * Carries out the headless driver: it parses the command line and input scripts, runs fixed-rate
 * steps, and serializes the runner's state either as JSON or as a hash. state_dump and
 * state_hash_value walk the same values in the same order: room name, score, globals through the
 * game's describe, data structures, then each instance not destroyed. run_headless ties these
 * together. For each step it applies the InputScript keys, steps the runner, calls the hook,
 * writes due screenshots and feeds TraceWriter, whose text is written once at the end.
 */
#include "engine/runner/headless.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>

#include "engine/gfx/renderer.h"
#include "engine/platform/read_file.h"
#include "engine/platform/write_file.h"

namespace engine {

namespace {

bool parse_long(const std::string& s, long& out) {
    // from_chars must consume every character, so "12x", " 12" and "+12" fail, as do values beyond
    // the range of long.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Unlike parse_long, no sign is accepted, so "-1" fails instead of becoming a huge seed.
bool parse_u64(const std::string& s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "STEP:FILE" with a step of at least `least` and a file name.
bool parse_step_file(const std::string& v, long least, long& step, std::string& file) {
    // The first colon splits the text, so "5:a:b.png" is step 5 with file "a:b.png". "5:" (no
    // file), ":x" (no step) and a step below `least` fail.
    const auto colon = v.find(':');
    if (colon == std::string::npos || !parse_long(v.substr(0, colon), step) || step < least ||
        colon + 1 >= v.size()) {
        return false;
    }
    file = v.substr(colon + 1);
    return true;
}

std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast keeps bytes from 0x80 up out of this branch, since a signed char would
                // put them below 0x20. UTF-8 text therefore passes through unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Collects name/value pairs as JSON text; later names replace earlier ones, and the
// output is sorted by name so the key order is stable.
class JsonVars : public VarSink {
public:
    // Values become JSON text as they arrive. The std::map drops the earlier value of a repeated
    // name and hands str() the names in byte order.
    void number(std::string_view name, double value) override {
        vars_[std::string(name)] = json_number(value);
    }
    void text(std::string_view name, std::string_view value) override {
        vars_[std::string(name)] = json_string(value);
    }
    std::string str() const {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : vars_) {
            if (!first) out += ",";
            first = false;
            out += json_string(k) + ":" + v;
        }
        return out + "}";
    }

private:
    std::map<std::string, std::string> vars_;
};

}  // namespace

std::string json_number(double v) {
    // NaN and the infinities have no JSON form and become null.
    if (std::isnan(v) || std::isinf(v)) return "null";
    char buf[64];
    // Plain decimals in the everyday range, exponents only for extremes.
    const double a = std::abs(v);
    // Examples: 0.1 prints "0.1", 1e15 switches to general and prints "1e+15", and 1e-7 prints
    // "1e-07". to_chars without a precision gives the shortest text that reads back to the same
    // double.
    auto fmt =
        (a == 0 || (a >= 1e-6 && a < 1e15)) ? std::chars_format::fixed : std::chars_format::general;
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, fmt);
    // Should to_chars fail for any reason, the value still comes out as null rather than as
    // partial text.
    return ec == std::errc() ? std::string(buf, p) : "null";
}

const char* command_line_help() {
    return "usage: tarnwick [options]\n"
           "  --headless            run without window or sound, as fast as possible\n"
           "  --room NAME           start in room NAME instead of the first room\n"
           "  --room-file FILE      start in a room loaded from a room file (.tmj); repeated, the\n"
           "                        later files are loaded as further rooms\n"
           "  --selection N         set the mission (0, 1 or 2) before the room starts\n"
           "  --seed N              seed the random generator\n"
           "  --steps N             run N steps, then exit (also with the window)\n"
           "  --input FILE          input script: lines 'STEP press CODE' / 'STEP release CODE'\n"
           "  --settings-dir DIR    folder of the settings file (default: the save area)\n"
           "  --dump FILE           write a JSON state dump at exit\n"
           "  --screenshot STEP:FILE  write the frame of STEP as PNG (repeatable); only a run\n"
           "                        with screenshots draws its frames\n"
           "  --trace EVERY:FILE    write the running hash of the state every EVERY steps\n"
           "  --exit-wait SECONDS   on ending, wait up to SECONDS (default 10, 0: not at all)\n"
           "                        for another program to let go of the settings folder's lock\n"
           "  --help                show this text\n";
}

bool parse_command_line(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    // value() takes the next argument as the option's value and moves i past it. An option at the
    // very end fails with "needs a value". A value that looks like an option, as in "--room
    // --headless", is still taken as the value.
    auto value = [&](int& i, std::string& v) {
        if (i + 1 >= argc) {
            error = std::string(argv[i]) + " needs a value";
            return false;
        }
        v = argv[++i];
        return true;
    };
    // Repeating a single-valued option keeps the last one, while --room-file and --screenshot
    // accumulate.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--room") {
            if (!value(i, out.room)) return false;
        } else if (a == "--room-file") {
            if (!value(i, v)) return false;
            out.room_files.push_back(v);
        } else if (a == "--selection") {
            long n = 0;
            if (!value(i, v)) return false;
            if (!parse_long(v, n) || n < 0 || n > 2) {
                error = "--selection takes 0, 1 or 2, not '" + v + "'";
                return false;
            }
            out.selection = static_cast<int>(n);
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!value(i, v)) return false;
            if (!parse_u64(v, n)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return false;
            }
            out.seed = n;
        } else if (a == "--steps") {
            long n = 0;
            if (!value(i, v)) return false;
            if (!parse_long(v, n) || n < 0) {
                error = "--steps takes a whole number of steps, not '" + v + "'";
                return false;
            }
            out.steps = n;
        } else if (a == "--exit-wait") {
            long n = 0;
            if (!value(i, v)) return false;
            // The range is checked on the long before building std::chrono::seconds, so every
            // accepted value lies from 0 to kLongestExitWait.
            if (!parse_long(v, n) || n < 0 || n > kLongestExitWait.count()) {
                error = "--exit-wait takes a whole number of seconds from 0 to " +
                        std::to_string(kLongestExitWait.count()) + ", not '" + v + "'";
                return false;
            }
            out.exit_wait = std::chrono::seconds(n);
        } else if (a == "--input") {
            if (!value(i, out.input_file)) return false;
        } else if (a == "--settings-dir") {
            if (!value(i, out.settings_dir)) return false;
            // An unset shell variable: taking it as no option would write the real save area.
            if (out.settings_dir.empty()) {
                error = "--settings-dir needs a folder, not an empty text";
                return false;
            }
        } else if (a == "--dump") {
            if (!value(i, out.dump_file)) return false;
        } else if (a == "--screenshot") {
            if (!value(i, v)) return false;
            long step = 0;
            std::string file;
            if (!parse_step_file(v, 0, step, file)) {
                error = "--screenshot takes STEP:FILE, not '" + v + "'";
                return false;
            }
            out.screenshots.emplace_back(step, file);
        } else if (a == "--trace") {
            if (!value(i, v)) return false;
            if (!parse_step_file(v, 1, out.trace_every, out.trace_file)) {
                error = "--trace takes EVERY:FILE with EVERY at least 1, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // These checks run after the loop, so the order of options does not matter. --help skips only
    // this one; the screenshot range check still applies.
    if (!out.headless && !out.help &&
        (!out.input_file.empty() || !out.dump_file.empty() || !out.trace_file.empty() ||
         !out.screenshots.empty())) {
        error = "--input, --dump, --trace and --screenshot need --headless";
        return false;
    }
    // Screenshot steps are checked against the run's length, which is kDefaultHeadlessSteps
    // without --steps. With --steps 100, "--screenshot 150:a.png" is refused, as is step 0, which
    // parse_step_file let through.
    const long steps = out.steps.value_or(kDefaultHeadlessSteps);
    for (const auto& [step, file] : out.screenshots) {
        if (step < 1 || step > steps) {
            error = "--screenshot " + std::to_string(step) + ":" + file +
                    " lies outside the run (steps 1 to " + std::to_string(steps) + ")";
            return false;
        }
    }
    return true;
}

void apply_platform_options(Runner& r, const CommandLine& cl, int argc, const char* const* argv) {
    r.platform.set_command_line(argc, argv);
    r.platform.set_headless(cl.headless);
    // The settings folder is handed on only when given, so without --settings-dir the platform
    // keeps its own default.
    if (!cl.settings_dir.empty()) r.platform.set_settings_dir(cl.settings_dir);
}

bool parse_input_script(const std::string& text, std::vector<ScriptedKey>& out,
                        std::string& error) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        error = "line 1: starts with a byte-order mark; save the script as plain text without one";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        // Everything from the first '#' on is dropped, so "10 press 65 # fire" is a valid line.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string step_s, verb, code_s, extra;
        if (!(words >> step_s)) continue;  // blank or comment line
        long step = 0, code = 0;
        words >> verb >> code_s;
        // A line needs exactly three words, a known verb and a code from 0 to 255. "3 press 300"
        // and "3 tap 65" fail, while "3 press 65" gives {3, 65, true}. A step that parses but is
        // below 1, such as "-2", gets its own message below.
        bool ok = parse_long(step_s, step) && (verb == "press" || verb == "release") &&
                  parse_long(code_s, code) && code >= 0 && code <= 255 && !(words >> extra);
        if (ok && step < 1) {
            error = "line " + std::to_string(line_no) + ": step " + step_s +
                    ": steps start at 1 (the first step the run plays)";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(line_no) +
                    ": expected 'STEP press CODE' or 'STEP release CODE' (CODE 0-255)";
            return false;
        }
        out.push_back({step, static_cast<int>(code), verb == "press"});
    }
    // Lines need not come in step order. The stable sort orders them by step and keeps file order
    // within a step, so a press and a release on the same step stay as written.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.step < b.step; });
    return true;
}

bool read_input_script(const std::string& file, std::vector<ScriptedKey>& out, std::string& error) {
    // Far more than any run needs: a line per key change.
    constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;
    const FileText script = read_file_capped(file, kMaxInputScriptBytes);
    // whole() is false both for an unreadable file and for one over the cap; the message comes
    // from file_problem.
    if (!script.whole()) {
        error = "cannot read input script " + file_problem(file, script);
        return false;
    }
    if (!parse_input_script(script.text, out, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

int run_headless(Runner& r, const CommandLine& cl, std::vector<ScriptedKey> keys,
                 const std::function<void(Runner&)>& after, std::string& error) {
    // One step of a 60-per-second clock in microseconds, about 16666.7, however long the step
    // really takes.
    constexpr double kStepUs = 1e6 / 60;
    InputScript script(std::move(keys));
    // Pictures are drawn only for screenshots, then every frame as the window draws them;
    // without, nothing the game keeps depends on them and drawing would cost most of a step.
    r.gfx.set_rasterize(!cl.screenshots.empty());
    const long steps = cl.steps.value_or(kDefaultHeadlessSteps);
    // With no trace file the writer gets 0 and add is never called, so no per-step hashing is
    // done.
    TraceWriter trace(cl.trace_file.empty() ? 0 : cl.trace_every);
    // An output that cannot be written is named, and the others are still made.
    std::string failed;
    const auto fail = [&failed](const std::string& problem) {
        failed += (failed.empty() ? "" : "; ") + problem;
    };
    // s outlives the loop: afterwards s - 1 is the last step played.
    long s = 1;
    // The loop also ends early once the runner stops running, for example when the game ends
    // itself.
    for (; s <= steps && r.running(); ++s) {
        script.apply(r, s);
        r.step(kStepUs);
        if (after) after(r);
        for (const auto& [at, file] : cl.screenshots) {
            // A screenshot listed twice for one step is written at each listing. A failed write is
            // collected and the run goes on.
            if (std::string why; at == s && !save_png(r.gfx.shown_frame(), file, &why)) {
                fail("cannot write screenshot " + why);
            }
        }
        if (!cl.trace_file.empty()) trace.add(r, s);
    }
    if (!cl.trace_file.empty()) {
        // finish adds the pending line of the last steps, so a 650-step run with EVERY 100 ends
        // with a line for step 650.
        if (std::string why; !write_file_atomic(cl.trace_file, trace.finish(), &why)) {
            fail("cannot write trace " + why);
        }
    }
    for (const auto& [at, file] : cl.screenshots) {
        // If the game ends during step 40 of 600, s is 41: step 40's screenshot was written, and
        // any of step 41 or later is reported.
        if (at >= s) {
            fail("the run ended after step " + std::to_string(s - 1) + ", before screenshot " +
                 file + " of step " + std::to_string(at));
        }
    }
    if (failed.empty()) return 0;
    error = failed;
    return 1;
}

void InputScript::apply(Runner& r, long step) {
    // keys_ is sorted by step, so next_ only moves forward. Keys of earlier steps not yet posted
    // go out on this call.
    while (next_ < keys_.size() && keys_[next_].step <= step) {
        const ScriptedKey& k = keys_[next_++];
        r.input.post_key(k.code, k.down);
        // Shift is tracked from the script's own presses and releases, not from the runner's input
        // state.
        if (k.code == vk_shift) shift_ = k.down;
        if (!k.down) continue;
        if (k.code == vk_backspace) r.input.post_backspace();
        // Codes are the capital ASCII values: 65 types "a", or "A" while Shift is down. Digits and
        // space are never changed by Shift.
        const bool letter = k.code >= 'A' && k.code <= 'Z';
        if (letter || (k.code >= '0' && k.code <= '9') || k.code == vk_space) {
            const char ch = static_cast<char>(letter && !shift_ ? k.code - 'A' + 'a' : k.code);
            r.input.post_text(std::string(1, ch));
        }
    }
}

std::string state_dump(const Runner& r) {
    std::string out = "{\"step\":" + std::to_string(r.step_count);
    // The room name is empty when the room index lies outside rooms.
    std::string room_name = r.room.index >= 0 && r.room.index < static_cast<int>(r.rooms.size())
                                ? r.rooms[r.room.index].name
                                : "";
    out += ",\"room\":" + json_string(room_name);
    out += ",\"score\":" + json_number(r.score);
    JsonVars globals;
    if (r.game) r.game->describe(globals);
    out += ",\"globals\":" + globals.str();
    // The data structures by kind and id, with their contents.
    JsonVars ds;
    r.ds.describe(ds);
    out += ",\"ds\":" + ds.str();
    out += ",\"instances\":[";
    bool first = true;
    // Instances appear in instance_list order, and destroyed ones are left out, as in
    // state_hash_value.
    for (const auto& i : r.instance_list()) {
        if (i->destroyed()) continue;
        if (!first) out += ",";
        first = false;
        JsonVars vars;
        i->describe(vars);
        out += "{\"id\":" + std::to_string(i->id);
        out += ",\"object\":" + json_string(r.objects.get(i->object_index).name);
        out += ",\"x\":" + json_number(i->x) + ",\"y\":" + json_number(i->y);
        out += ",\"depth\":" + json_number(i->depth);
        out += std::string(",\"active\":") + (i->active() ? "true" : "false");
        out += ",\"vars\":" + vars.str() + "}";
    }
    return out + "]}\n";
}

namespace {

// This matches the start value of TraceWriter::running_, so the trace's fold also starts from the
// offset.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;

// FNV-1a taken a 64-bit word at a time, each product turned so that its high bits, which every
// input bit reaches, come back to the low bits: a step's hash costs little beside the step.
class Fnv {
public:
    explicit Fnv(std::uint64_t h = kFnvOffset) : h_(h) {}
    void u64(std::uint64_t v) { h_ = std::rotl((h_ ^ v) * 1099511628211ULL, 29); }
    void number(double v) {
        // As the dump prints them: every NaN and infinity alike, -0 apart from 0.
        if (std::isnan(v) || std::isinf(v)) v = std::numeric_limits<double>::quiet_NaN();
        // bit_cast keeps -0 and 0 apart because their sign bits differ.
        u64(std::bit_cast<std::uint64_t>(v));
    }
    void text(std::string_view s) {
        // Text goes in as 8-byte words in memory order, then the zero-padded tail (one word even
        // for empty text), then the length. So "ab" and "ab\0" differ.
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, 8);
            u64(w);
        }
        std::uint64_t w = 0;
        if (i < s.size()) std::memcpy(&w, s.data() + i, s.size() - i);
        u64(w);
        u64(s.size());
    }
    // The low bits of the running product see only the inputs' low bits: mix all before use.
    std::uint64_t value() const {
        std::uint64_t z = h_;
        // Each xor-shift and multiply moves high bits downward, so the low 16 bits that
        // TraceWriter prints depend on all of h_.
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t h_;
};

class HashVars : public VarSink {
public:
    explicit HashVars(Fnv& h) : h_(h) {}
    // The names come in the same order every time: the values alone tell the state.
    void number(std::string_view, double value) override { h_.number(value); }
    void text(std::string_view, std::string_view value) override { h_.text(value); }

private:
    Fnv& h_;
};

// The value is masked to `digits` hex digits first, so hex(v, 4) shows the low 16 bits. 16 digits
// is treated apart because shifting 1ULL by 64 is undefined.
std::string hex(std::uint64_t v, int digits) {
    char buf[17];
    std::snprintf(
        buf, sizeof buf, "%0*llx", digits,
        static_cast<unsigned long long>(v & (digits >= 16 ? ~0ULL : (1ULL << 4 * digits) - 1)));
    return buf;
}

}  // namespace

std::uint64_t state_hash_value(const Runner& r) {
    Fnv h;
    h.text(r.room.index >= 0 && r.room.index < static_cast<int>(r.rooms.size())
               ? r.rooms[r.room.index].name
               : "");
    h.number(r.score);
    HashVars vars(h);
    if (r.game) r.game->describe(vars);
    // The tags 2 and 3 mark where globals end and each instance begins, so values moved from one
    // section to the next do not hash alike.
    h.u64(2);
    r.ds.describe(vars);
    for (const auto& i : r.instance_list()) {
        if (i->destroyed()) continue;
        h.u64(3);
        h.u64(static_cast<std::uint64_t>(i->id));
        h.text(r.objects.get(i->object_index).name);
        // The active flag goes through number as 1.0 or 0.0, like the other fields.
        for (double v : {i->x, i->y, i->depth, i->active() ? 1.0 : 0.0}) h.number(v);
        i->describe(vars);
    }
    return h.value();
}

std::string state_hash(const Runner& r) { return hex(state_hash_value(r), 16); }

void TraceWriter::add(const Runner& r, long step) {
    // Each call folds this step's hash into running_ through a fresh Fnv seeded with it, so
    // running_ depends on every earlier step in order. Only with every_ above 0 are the 4-digit
    // step hashes kept and lines written.
    const std::uint64_t now = state_hash_value(r);
    Fnv fold(running_);
    fold.u64(now);
    running_ = fold.value();
    if (every_ <= 0) return;
    steps_ += hex(now, 4);
    last_ = step;
    // With every_ 100, steps 1 to 100 make the line "100 RUNNING" followed by 100 four-digit
    // hashes.
    if (step % every_ == 0) finish();
}

const std::string& TraceWriter::finish() {
    // With nothing pending, finish only returns the text. A 600-step run with EVERY 100 therefore
    // gets no extra line from run_headless's final call.
    if (!steps_.empty()) {
        text_ += std::to_string(last_) + " " + hex(running_, 16) + " " + steps_ + "\n";
        steps_.clear();
    }
    return text_;
}

}  // namespace engine
