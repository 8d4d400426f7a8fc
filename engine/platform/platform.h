// Operating-system services of one runner: command line, the save area and the folder
// where bare file names resolve, the per-run temporary folder, outside programs and URLs,
// and gamepad device 0.
//
// A new Platform is headless: outside programs and URLs are only recorded. The real
// programs call set_headless(false) at start.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/gamepad.h"
#include "engine/platform/launcher.h"
#include "engine/platform/save_area.h"

namespace engine {

inline constexpr int os_windows = 0;
inline constexpr int os_linux = 6;

class Platform {
public:
    Platform();
    ~Platform();  // removes the temporary folder
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    void set_headless(bool headless) { launcher.record_only = headless; }
    bool headless() const { return launcher.record_only; }

    // ---- command line ----------------------------------------------------------------
    void set_command_line(int argc, const char* const* argv);
    void set_command_line(std::vector<std::string> args) { args_ = std::move(args); }
    // The program's own path is parameter 0 and counts: a program started without
    // options has a count of 1.
    int parameter_count() const { return static_cast<int>(args_.size()); }
    std::string parameter_string(int i) const;

    // ---- folders (texts end with "/") -------------------------------------------------
    std::string program_directory() const;
    std::string working_directory() const;
    std::string temp_directory();  // created on first use
    void set_program_folder(std::filesystem::path folder) { program_folder_ = std::move(folder); }
    const std::filesystem::path& program_folder() const { return program_folder_; }

    // --settings-dir: while set, this folder is the save area and the working directory,
    // whatever the game asks for.
    void set_settings_dir(std::filesystem::path folder);
    // The save area of `program_name` before the game names one.
    void set_default_program(std::string_view program_name);
    // FS_set_game_save_area / FS_set_working_directory: "%localappdata%/Name" or an
    // absolute path. False (and nothing changes) for any other text.
    bool set_save_area(std::string_view text);
    bool set_working_folder(std::string_view text);
    const std::filesystem::path& save_area() const { return save_area_; }
    const std::filesystem::path& working_folder() const { return working_; }
    // A bare name in the working folder; empty (with a runner error) when it would leave it,
    // or when a default working folder may not be used (told once). In that last case
    // `refused`, when given, says why (unless there is no folder at all).
    std::filesystem::path resolve(std::string_view name, std::string_view caller,
                                  std::string* refused = nullptr) const;
    // The working folder held open, when `path` (as resolve() gave it) is a file directly in
    // it; null otherwise, or before the folder exists. Opened once and checked through the
    // handle, so the folder's name is not followed again.
    std::shared_ptr<const FolderHandle> folder_of(const std::filesystem::path& path) const;
    // FS_clean_temporary.
    void clean_temporary();

    // ---- outside programs --------------------------------------------------------------
    // Starts `name` from the program folder; the failure is reported and returned.
    LaunchError start_program(std::string_view name, const std::vector<std::string>& args);
    bool program_exists(std::string_view name) const;
    bool url_open(std::string_view address);

    Launcher launcher;
    Gamepad gamepad;

private:
    std::filesystem::path folder_from_text(std::string_view text, std::string_view caller) const;
    std::vector<std::string> args_;
    std::filesystem::path program_folder_;
    std::filesystem::path settings_override_;
    std::filesystem::path save_area_;
    std::filesystem::path working_;
    std::filesystem::path temp_;
    mutable std::string told_folder_;
    mutable std::shared_ptr<const FolderHandle> handle_;  // of working_, once opened
};

}  // namespace engine
