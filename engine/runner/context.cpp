// The current runner, set by RunnerScope: the only global state; and runner_error, which
// reports to it.
#include <cstdio>
#include <cstdlib>
#include <iostream>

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

// Errors go to the current runner's error log, stamped with its step.
void runner_error(const std::string& message) {
    if (has_runner()) {
        Runner& r = runner();
        r.errors.report(message, r.step_count);
    } else {
        std::cerr << "runner error: " << message << '\n';
    }
}

RunnerScope::RunnerScope(Runner& r) : previous_(g_current) { g_current = &r; }
RunnerScope::~RunnerScope() { g_current = previous_; }

}  // namespace engine
