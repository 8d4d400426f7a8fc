/*
 * Holds the runner's command line and folders: the program folder, a save area, a working folder
 * that file names resolve into, and a temporary folder made on first request. A settings folder
 * given to set_settings_dir overrides the save area and working folder and turns off the folder
 * checks. Otherwise resolve() keeps one open FolderHandle for the working folder and reopens it
 * when the folder changes or is gone. Folder problems pass through tell_once and told_folder_, so
 * a repeated problem is reported once, until a successful resolve clears it. Program starts and
 * addresses go to the launcher, rooted at the executable's folder.
 */
#include "engine/platform/platform.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/errors.h"
#include "engine/platform/save_area.h"

namespace engine {

namespace {
// A problem of the save folder, told once while it stays the same.
void tell_once(std::string& told, const std::string& problem) {
    // Equal text is not reported again; a different problem is reported and replaces the
    // remembered one.
    if (problem != told) runner_error(problem);
    told = problem;
}

// Adds a trailing slash for callers that append file names: "/home/a" gives "/home/a/", and an
// empty path stays empty.
std::string folder_text(const std::filesystem::path& p) {
    std::string s = p.string();
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}
}  // namespace

Platform::Platform() : program_folder_(executable_folder()) {
    set_headless(true);
    set_default_program(kGameName);
}

Platform::~Platform() { clean_temporary(); }

void Platform::set_command_line(int argc, const char* const* argv) {
    args_.clear();
    // A null entry is stored as an empty string, so indexes stay aligned with argv.
    for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

// An index out of range, negative included, gives an empty string.
std::string Platform::parameter_string(int i) const {
    return i >= 0 && i < parameter_count() ? args_[static_cast<std::size_t>(i)] : std::string();
}

std::string Platform::program_directory() const { return folder_text(program_folder_); }
std::string Platform::working_directory() const { return folder_text(working_); }

// The folder is made once per Platform and then reused. mkdtemp rewrites the XXXXXX in place,
// which is why the pattern is a writable string. On failure temp_ stays empty, so the next call
// tries again.
std::string Platform::temp_directory() {
    if (temp_.empty()) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "tarnwick-XXXXXX").string();
        if (ec) pattern = "/tmp/tarnwick-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            runner_error("temp_directory: cannot create a temporary folder");
            return {};
        }
        temp_ = pattern;
    }
    return folder_text(temp_);
}

void Platform::clean_temporary() {
    if (temp_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing, and temp_ is cleared even when
    // removal fails.
    std::filesystem::remove_all(temp_, ec);
    temp_.clear();
}

// An empty folder drops the override but leaves the current save area and working folder as they
// are. A folder that cannot be made is reported, yet it is still used.
void Platform::set_settings_dir(std::filesystem::path folder) {
    settings_override_ = std::move(folder);
    if (settings_override_.empty()) return;
    save_area_ = working_ = settings_override_;
    if (!ensure_private_folder(settings_override_)) {
        runner_error("cannot create the settings folder " + settings_override_.string());
    }
}

// Ignored while a settings folder overrides, so the command-line choice survives a later call.
void Platform::set_default_program(std::string_view program_name) {
    if (!settings_override_.empty()) return;
    save_area_ = working_ = save_area_for(program_name);
}

std::filesystem::path Platform::folder_from_text(std::string_view text,
                                                 std::string_view caller) const {
    if (!settings_override_.empty()) return settings_override_;
    std::filesystem::path folder = resolve_folder_text(text);
    // A '%' text that resolved to nothing while there is no save root means there is no home
    // folder. That case goes through tell_once instead of producing an error on every call.
    if (folder.empty() && !text.empty() && text.front() == '%' && save_area_root().empty()) {
        tell_once(told_folder_, save_folder_problem({}));  // no home: said once, whoever asks
        return {};
    }
    if (folder.empty()) {
        runner_error(std::string(caller) + ": not a folder this system can use: \"" +
                     std::string(text) + "\"");
        return {};
    }
    if (!ensure_private_folder(folder)) {
        // Told as its first use would tell it, so the save area's trouble is one message.
        tell_once(told_folder_, unmade_folder_problem(folder));
    }
    return folder;
}

bool Platform::set_save_area(std::string_view text) {
    std::filesystem::path folder = folder_from_text(text, "FS_set_game_save_area");
    if (folder.empty()) return false;
    save_area_ = folder;
    return true;
}

bool Platform::set_working_folder(std::string_view text) {
    std::filesystem::path folder = folder_from_text(text, "FS_set_working_directory");
    if (folder.empty()) return false;
    working_ = folder;
    return true;
}

std::filesystem::path Platform::resolve(std::string_view name, std::string_view caller,
                                        std::string* refused) const {
    // A folder given on the command line is the user's choice; a default one is checked, on
    // the handle that every later access goes through.
    const bool checked = settings_override_.empty();
    // `refused` receives the problem only when a working folder is set.
    const auto refuse = [&](const std::string& problem) {
        tell_once(told_folder_, problem);
        if (refused != nullptr && !working_.empty()) *refused = problem;
        return std::filesystem::path();
    };
    // A folder deleted meanwhile (a player clearing the settings) is made and opened again
    // by name, under the same checks; one renamed away is still the one written.
    if (handle_ && handle_->gone()) handle_.reset();
    if (!handle_ || handle_->path() != working_) {
        handle_.reset();
        if (checked && !working_.empty() && !ensure_private_folder(working_)) {
            return refuse(unmade_folder_problem(working_));
        }
        struct stat st {};
        // lstat tests that the folder itself exists without following a final link, and an empty
        // working folder is passed to open as well. Without checks, a folder that fails to open is
        // still used, just with no handle.
        if (::lstat(working_.c_str(), &st) == 0 || working_.empty()) {
            std::string problem;
            FolderHandle opened = FolderHandle::open(working_, checked, problem);
            if (!opened.valid() && checked) return refuse(problem);
            if (opened.valid()) handle_ = std::make_shared<const FolderHandle>(std::move(opened));
        }
    } else if (checked) {
        // Its owner or mode may have changed since: asked again, of the handle.
        if (std::string problem = handle_->problem(); !problem.empty()) return refuse(problem);
    }
    told_folder_.clear();  // trouble that comes back once mended is told again
    // resolve_bare_name gives an empty path for a name that is not a bare file name, and the
    // caller then gets that empty path.
    std::filesystem::path p = resolve_bare_name(working_, name);
    if (p.empty()) {
        runner_error(std::string(caller) + ": \"" + std::string(name) +
                     "\" is not a file name inside the working directory");
    }
    return p;
}

// The shared handle is given only for a file directly inside the current working folder, and only
// while the handle was opened for that folder; any other case gets null.
std::shared_ptr<const FolderHandle> Platform::folder_of(const std::filesystem::path& path) const {
    if (handle_ && handle_->path() == working_ && path.parent_path() == working_) return handle_;
    return nullptr;
}

// Programs are looked for only next to the executable. A failure is reported with its reason, for
// example: cannot start "x": no such program.
LaunchError Platform::start_program(std::string_view name, const std::vector<std::string>& args) {
    LaunchError e = launcher.start(program_folder_, name, args);
    if (e != LaunchError::None) {
        runner_error("cannot start \"" + std::string(name) + "\": " + launch_error_text(e));
    }
    return e;
}

bool Platform::program_exists(std::string_view name) const {
    return Launcher::check(program_folder_, name) == LaunchError::None;
}

bool Platform::url_open(std::string_view address) { return launcher.open_url(address); }

}  // namespace engine
