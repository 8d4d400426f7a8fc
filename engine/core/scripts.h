// The script table: game scripts called by index (script_execute, the tweening library's
// property setters, easing scripts and callbacks). The game registers each script under
// the index its content fixes.
//
// A script gets its arguments as a span; argument_count is args.size(). It runs in the
// caller's self/other: the table does not touch the runner's frame stack.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {

using ScriptFn = std::function<Value(std::span<const Value> args)>;

class ScriptTable {
public:
    // Registers (or replaces) the script at `index`; the table grows as needed.
    void set(int index, std::string name, ScriptFn fn);
    bool exists(int index) const;
    // Index of the script with this name; -1 when none.
    int find(std::string_view name) const;
    // Name of the script at `index`; "" when none.
    const std::string& name(int index) const;
    // Runs the script at `index`. An unknown index reports an error and gives 0.
    Value call(int index, std::span<const Value> args) const;
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        ScriptFn fn;
    };
    std::vector<Entry> entries_;
};

// Runs the script named by a real index (fraction cut off) on the given table; a bad
// index reports an error and gives 0.
Value script_execute_on(const ScriptTable& table, const Value& index, std::span<const Value> args);

}  // namespace engine
