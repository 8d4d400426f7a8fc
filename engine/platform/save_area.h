// Where settings and saves live: the user's data folder ($XDG_DATA_HOME, else
// $HOME/.local/share) plus the program's name. The game and orvane both call
// save_area_for() so they reach the same qelt.ini.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/fd.h"

namespace engine {

// The program name both programs use for their save area.
inline constexpr std::string_view kGameName = "tarnwick";

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share (home from the password database when HOME is unset); empty when there
// is no home at all.
std::filesystem::path save_area_root();

// A safe single folder name from `text`: its last path component (after "/" or "\"); the
// fallback when that is empty, ".", "..", or holds control characters.
std::string sanitize_program_name(std::string_view text, std::string_view fallback);

// save_area_root() / sanitize_program_name(name, kGameName); empty without a root.
std::filesystem::path save_area_for(std::string_view program_name);

// Why a save folder the user did not name may not be used: there is none, it is not a
// folder, it is not the user's own, or others may write into it (and so plant links to the
// user's files). Empty when it may, also when it does not exist yet.
std::string save_folder_problem(const std::filesystem::path& folder);

// Why a save folder that could not be made may not be used, named as its first use would tell
// it where something is in the way (a file, a link), so the trouble is one message; else that
// it cannot be created.
std::string unmade_folder_problem(const std::filesystem::path& folder);

// A folder opened once and reached through that handle from then on: files are read and
// written relative to it, so renaming or relinking the folder by name afterwards redirects
// nothing. Owns its descriptor.
class FolderHandle {
public:
    // Opens `folder`. With `checked`, a link in its place is followed only when it is the
    // user's own, and the folder reached must be the user's own and written by no one else
    // (save_folder_problem's rules, checked on the open handle). Empty handle and `problem`
    // set when it may not be used.
    static FolderHandle open(const std::filesystem::path& folder, bool checked,
                             std::string& problem);

    bool valid() const { return fd_.get() >= 0; }
    // Why the folder held may not be used (as `checked` tells it), asked of the handle now.
    std::string problem() const;
    // Whether the folder held has been deleted (its name may lead to a new one by now).
    bool gone() const;
    bool checked() const { return checked_; }
    int fd() const { return fd_.get(); }
    // The name it was opened by, for messages.
    const std::filesystem::path& path() const { return path_; }

private:
    Fd fd_;
    std::filesystem::path path_;
    bool checked_ = false;
};

// `held`, or when its folder is gone, the folder at its name made again where nothing is, and
// opened again under the same checks; null with `problem` set when that one may not be used
// or cannot be made, naming what is there.
std::shared_ptr<const FolderHandle> reopened_if_gone(std::shared_ptr<const FolderHandle> held,
                                                     std::string& problem);

// Resolves a folder text as the game writes it: "%localappdata%/Name" (or "%appdata%/Name")
// is the save area of Name; an absolute path stays as it is. Empty for anything else.
std::filesystem::path resolve_folder_text(std::string_view text);

// Creates `folder` (and missing parents) with user-only permissions. False on failure.
bool ensure_private_folder(const std::filesystem::path& folder);

// Joins a bare file name to `folder`. Empty when the name is empty, absolute or has a ".."
// component, so a name can never leave the folder.
std::filesystem::path resolve_bare_name(const std::filesystem::path& folder, std::string_view name);

}  // namespace engine
