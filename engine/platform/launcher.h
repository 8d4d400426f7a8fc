// Starting outside programs (orvane) and opening web addresses. Programs are only ever
// started from one folder given by absolute path (next to our own executable), with an
// argument vector and no shell; the game does not wait for them, and finished children are
// reaped on later calls so none stays a zombie.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LaunchError { None, BadName, Missing, NotExecutable, SpawnFailed };
const char* launch_error_text(LaunchError e);

// One call as the recording mode keeps it.
struct LaunchRecord {
    enum class Kind { Program, Url } kind = Kind::Program;
    std::string target;  // program path or address
    std::vector<std::string> args;
};

class Launcher {
public:
    Launcher() = default;
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // When set, calls are checked and recorded but nothing is started.
    bool record_only = false;
    const std::vector<LaunchRecord>& records() const { return records_; }

    // Starts `folder`/`name` (name: one file name, no separators) with argv
    // [full path, args...]. `folder` must be absolute.
    LaunchError start(const std::filesystem::path& folder, std::string_view name,
                      const std::vector<std::string>& args);
    // Whether start() would find a regular executable file there.
    static LaunchError check(const std::filesystem::path& folder, std::string_view name);

    // Hands an http(s) address to xdg-open. False when it could not be started; its exit
    // status is ignored.
    bool open_url(std::string_view address);

    // Collects finished children without blocking.
    void reap();
    std::size_t running_children() const { return children_.size(); }

private:
    LaunchError spawn(const std::string& path, const std::vector<std::string>& args);
    std::vector<pid_t> children_;
    std::vector<LaunchRecord> records_;
};

// The folder holding our own executable (from /proc/self/exe); empty when unknown.
std::filesystem::path executable_folder();

}  // namespace engine
