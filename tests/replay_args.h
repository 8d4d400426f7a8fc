// The headless options a replay (tests/replays/NAME.keys) gives on its "# args:" line, one of
// its leading comment lines, as tests/golden_dump_test.sh reads them.
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Nothing when the file has no such line.
inline std::optional<std::vector<std::string>> replay_args(const std::filesystem::path& keys) {
    std::ifstream in(keys);
    const std::string tag = "# args:";
    for (std::string line; std::getline(in, line) && line.rfind('#', 0) == 0;) {
        if (line.rfind(tag, 0) == 0) return words(line.substr(tag.size()));
    }
    return std::nullopt;
}

}  // namespace test_support
