// The current runner, set by RunnerScope: the only global state.
#include <cstdio>
#include <cstdlib>

#include "engine/runner/runner.h"

namespace engine {

namespace {
Runner* g_current = nullptr;
}

Runner& runner() {
    if (g_current == nullptr) {
        std::fputs("internal error: no current runner\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool has_runner() { return g_current != nullptr; }

RunnerScope::RunnerScope(Runner& r) : previous_(g_current) { g_current = &r; }
RunnerScope::~RunnerScope() { g_current = previous_; }

}  // namespace engine
