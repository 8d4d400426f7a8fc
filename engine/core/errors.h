// The runner's error display: errors that game code causes (wrong operand kinds, bad
// indices, missing assets) are reported here and play goes on with a defined fallback.
#pragma once
#include <string>
#include <vector>

namespace engine {

class ErrorLog {
public:
    // Records the message and prints it to stderr (once per distinct text, so a
    // per-step error does not flood the terminal).
    void report(const std::string& message);
    const std::vector<std::string>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    // When strict, report() throws std::runtime_error: tests use it to fail on any error.
    bool strict = false;
    bool quiet = false;

private:
    std::vector<std::string> messages_;
};

// Reports on the current runner's error display (or stderr when no runner is current).
void runner_error(const std::string& message);

}  // namespace engine
