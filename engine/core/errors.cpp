#include "engine/core/errors.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "engine/runner/runner.h"

namespace engine {

void ErrorLog::report(const std::string& message) {
    bool seen = std::find(messages_.begin(), messages_.end(), message) != messages_.end();
    messages_.push_back(message);
    if (!seen && !quiet) std::cerr << "runner error: " << message << '\n';
    if (strict) throw std::runtime_error(message);
}

void runner_error(const std::string& message) {
    if (has_runner()) {
        runner().errors.report(message);
    } else {
        std::cerr << "runner error: " << message << '\n';
    }
}

}  // namespace engine
