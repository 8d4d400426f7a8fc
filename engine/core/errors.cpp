#include "engine/core/errors.h"

#include <iostream>
#include <iterator>
#include <stdexcept>

#include "engine/core/printable.h"

namespace engine {

void ErrorLog::report(const std::string& text, std::uint64_t step) {
    // Names and values in a message may come from files: a control byte in one would cut
    // the message or drive the terminal.
    const std::string message = printable(text);
    if (total_ == 0 || step > latest_) latest_ = step;
    ++total_;
    messages_.push_back(message);
    if (messages_.size() > kKeptMessages) messages_.pop_front();
    if (auto it = index_.find(message); it != index_.end()) {
        Text& t = *it->second;
        // A text that had gone from the picture comes back on top.
        if (!pending(t, step)) texts_.splice(texts_.begin(), texts_, it->second);
        ++t.count;
        t.last = step;
    } else {
        if (texts_.size() >= kKeptTexts) {
            // Forget the text reported longest ago (the oldest showing among equals).
            auto oldest = std::prev(texts_.end());
            for (auto at = oldest; at != texts_.begin();) {
                --at;
                if (at->last < oldest->last) oldest = at;
            }
            index_.erase(oldest->text);
            texts_.erase(oldest);
        }
        texts_.push_front(Text{message, 1, step});
        index_.emplace(texts_.front().text, texts_.begin());
        if (!quiet) std::cerr << "runner error: " << message << '\n';
    }
    if (strict) throw std::runtime_error(message);
}

std::uint64_t ErrorLog::count(std::string_view text) const {
    auto it = index_.find(printable(text));
    return it == index_.end() ? 0 : it->second->count;
}

ErrorNotice ErrorLog::notice(std::uint64_t step) const {
    ErrorNotice n;
    if (!showing(step)) return n;
    bool first = true;
    for (const Text& t : texts_) {
        if (!pending(t, step)) continue;
        if (first) {
            n.text = t.text;
            first = false;
        } else {
            ++n.more;
        }
    }
    return n;
}

void ErrorLog::clear() {
    messages_.clear();
    index_.clear();
    texts_.clear();
    total_ = 0;
    latest_ = 0;
}

}  // namespace engine
