// The runner's error display: errors that game code causes (wrong operand kinds, bad
// indices, missing assets) are reported here and play goes on with a defined fallback.
//
// A report shows in the picture (engine/gfx/renderer.h draws it over the finished frame)
// from the step it was made in until kErrorShowSteps steps after the last report of the
// same text; the newest text is on top. Steps, not wall time, so a run repeats exactly.
#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

inline constexpr std::uint64_t kErrorShowSteps = 300;  // 5 seconds at 60 steps per second

// What the error display shows: the newest pending text and how many others are pending.
struct ErrorNotice {
    std::string_view text;
    int more = 0;
};

class ErrorLog {
public:
    // The most recent reports that messages() keeps, and the distinct texts remembered for
    // counting, printing once and showing. A per-step error in a long run holds its memory.
    static constexpr std::size_t kKeptMessages = 1000;
    static constexpr std::size_t kKeptTexts = 256;

    // Records the message as reported during `step` and prints it to stderr (once per
    // distinct text, so a per-step error does not flood the terminal; a text pushed out by
    // kKeptTexts newer ones counts as new again).
    void report(const std::string& message, std::uint64_t step = 0);
    // The latest reports, oldest first (at most kKeptMessages).
    const std::deque<std::string>& messages() const { return messages_; }
    // Every report since the last clear(), also those messages() no longer holds.
    std::uint64_t total() const { return total_; }
    // Reports of this text (0 when never reported or no longer remembered).
    std::uint64_t count(std::string_view text) const;
    std::size_t distinct() const { return texts_.size(); }
    // What the picture of `step` shows; nothing when no text was reported within
    // kErrorShowSteps steps.
    bool showing(std::uint64_t step) const {
        return total_ > 0 && step >= latest_ && step - latest_ < kErrorShowSteps;
    }
    ErrorNotice notice(std::uint64_t step) const;
    void clear();
    // When strict, report() throws std::runtime_error: tests use it to fail on any error.
    bool strict = false;
    bool quiet = false;

private:
    struct Text {
        std::string text;
        std::uint64_t count = 0;
        std::uint64_t last = 0;  // step of its last report
    };
    bool pending(const Text& t, std::uint64_t step) const {
        return step >= t.last && step - t.last < kErrorShowSteps;
    }

    std::deque<std::string> messages_;
    std::uint64_t total_ = 0;
    // Newest showing first; the index finds a text's entry.
    std::list<Text> texts_;
    std::unordered_map<std::string_view, std::list<Text>::iterator> index_;
    std::uint64_t latest_ = 0;  // step of the last report of any text
};

// Reports on the current runner's error display (or stderr when no runner is current).
void runner_error(const std::string& message);

}  // namespace engine
