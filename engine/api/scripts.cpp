/*
 * Runs a script on the current runner's script table, passing the arguments through unchanged.
 */
#include "engine/api/scripts.h"

#include "engine/core/scripts.h"
#include "engine/runner/runner.h"

namespace engine {

Value script_execute_args(const Value& index, std::span<const Value> args) {
    return script_execute_on(runner().scripts, index, args);
}

}  // namespace engine
