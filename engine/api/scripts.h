// script_execute on the current runner's script table.
#pragma once
#include <span>

#include "engine/core/value.h"

namespace engine {

Value script_execute_args(const Value& index, std::span<const Value> args);

// script_execute(index, args...): runs a script by index (fraction cut off) with any
// number of arguments. Arguments are evaluated before the call, in unspecified order, as
// for any C++ call.
template <class... A>
Value script_execute(const Value& index, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return script_execute_args(index, {});
    } else {
        const Value list[] = {Value(args)...};
        return script_execute_args(index, list);
    }
}

}  // namespace engine
