// A settings folder of the tool's own in the temporary folder, `<prefix>_<pid>`: created empty
// and removed again with the object, so a run never reads or leaves the player's save area.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix)
        : path_(std::filesystem::temp_directory_path() /
                (std::string(prefix) + "_" + std::to_string(::getpid()))) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tools
