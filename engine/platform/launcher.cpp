/*
 * Launches programs and http(s) addresses as child processes that nobody waits on, and keeps their
 * process ids until they finish. start() and open_url() both reap finished children first and then
 * validate their input. They then either append a LaunchRecord (record_only) or call spawn(), the
 * one place a process is created and a pid stored. The destructor reaps once more without
 * blocking, so children still running at that point are left alone.
 */
#include "engine/platform/launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

extern char** environ;

namespace engine {

const char* launch_error_text(LaunchError e) {
    switch (e) {
        case LaunchError::None:
            return "started";
        case LaunchError::BadName:
            return "not a plain program name";
        case LaunchError::Missing:
            return "no such program";
        case LaunchError::NotExecutable:
            return "not an executable file";
        case LaunchError::SpawnFailed:
            return "could not be started";
    }
    return "?";
}

Launcher::~Launcher() { reap(); }

// Before touching the disk, this rejects a relative folder and any name that could leave the
// folder or cut the path short: empty, ".", "..", or containing '/' or a NUL byte. After that,
// stat must succeed, the file must be regular, it must carry some execute bit, and access(X_OK)
// must pass for this process.
LaunchError Launcher::check(const std::filesystem::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
        !folder.is_absolute()) {
        return LaunchError::BadName;
    }
    std::filesystem::path path = folder / name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return LaunchError::Missing;
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0 ||
        ::access(path.c_str(), X_OK) != 0) {
        return LaunchError::NotExecutable;
    }
    return LaunchError::None;
}

// Record mode still runs check(), so every recorded call is one that would have found an
// executable.
LaunchError Launcher::start(const std::filesystem::path& folder, std::string_view name,
                            const std::vector<std::string>& args) {
    reap();
    LaunchError e = check(folder, name);
    if (e != LaunchError::None) return e;
    std::string path = (folder / name).string();
    if (record_only) {
        records_.push_back({LaunchRecord::Kind::Program, path, args});
        return LaunchError::None;
    }
    return spawn(path, args);
}

bool Launcher::open_url(std::string_view address) {
    reap();
    // Only web addresses: anything else could be read by xdg-open as a file or an option.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
    if (record_only) {
        records_.push_back({LaunchRecord::Kind::Url, std::string(address), {}});
        return true;
    }
    // The first opener that is executable is used; if spawning it fails, the remaining paths are
    // not tried.
    for (const char* opener : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"}) {
        if (::access(opener, X_OK) == 0) {
            return spawn(opener, {std::string(address)}) == LaunchError::None;
        }
    }
    return false;
}

// argv must stay valid until posix_spawn returns, so the strings are copied into `owned` and argv
// points into them. argv[0] is the full path, and the list ends with a null pointer. The child
// inherits this process's environment.
LaunchError Launcher::spawn(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(path);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn (not posix_spawnp): the path is used as given, PATH is never searched.
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return LaunchError::SpawnFailed;
    }
    children_.push_back(pid);
    return LaunchError::None;
}

// waitpid with WNOHANG returns 0 for a child still running, which keeps that child in the list.
void Launcher::reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       pid_t r = ::waitpid(pid, &status, WNOHANG);
                                       return r == pid || r < 0;  // finished, or not ours
                                   }),
                    children_.end());
}

// When the link cannot be read, the empty path makes check() refuse every name, because an empty
// path is not absolute.
std::filesystem::path executable_folder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

}  // namespace engine
