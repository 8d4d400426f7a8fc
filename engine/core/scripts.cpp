/*
 * Keeps scripts in a vector indexed by script number; an entry with an empty fn counts as no
 * script. set() grows the vector, and exists() guards every lookup. call() copies the function
 * before running it. script_execute_on turns a game Value into an index, rejecting non-reals and
 * out-of-range numbers before calling.
 */
#include "engine/core/scripts.h"

#include <cmath>

#include "engine/core/errors.h"
#include "engine/core/strings.h"

namespace engine {

void ScriptTable::set(int index, std::string name, ScriptFn fn) {
    if (index < 0) {
        runner_error("script table: negative index for " + name);
        return;
    }
    // The resize fills any gap with empty entries, which exists() treats as absent.
    if (static_cast<std::size_t>(index) >= entries_.size()) entries_.resize(index + 1);
    entries_[index] = Entry{std::move(name), std::move(fn)};
}

bool ScriptTable::exists(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries_.size() &&
           entries_[index].fn != nullptr;
}

int ScriptTable::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // The first match in index order wins; entries without a function are skipped even if they
        // hold a name.
        if (entries_[i].fn && entries_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& ScriptTable::name(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return exists(index) ? entries_[index].name : none;
}

Value ScriptTable::call(int index, std::span<const Value> args) const {
    if (!exists(index)) {
        runner_error("script_execute: no script with index " + std::to_string(index));
        return Value();
    }
    // Copy the function: a script may replace its own table entry while it runs.
    ScriptFn fn = entries_[index].fn;
    return fn(args);
}

Value script_execute_on(const ScriptTable& table, const Value& index, std::span<const Value> args) {
    if (!index.is_real()) {
        runner_error("script_execute: the script index is not a real: " + string(index));
        return Value();
    }
    double t = std::trunc(index.real());
    // NaN fails isfinite, and the 1e9 bound keeps the cast to int in range.
    if (!std::isfinite(t) || t < 0 || t > 1e9) {
        runner_error("script_execute: no script with index " + string(index));
        return Value();
    }
    return table.call(static_cast<int>(t), args);
}

}  // namespace engine
