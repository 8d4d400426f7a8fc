/*
 * Finds the per-user folder that holds settings and saves, decides whether it may be used, and
 * opens it so later file access goes through a descriptor rather than its name. save_area_root and
 * save_area_for turn the environment and a program name into a path, and resolve_folder_text maps
 * the game's folder texts onto that path. save_folder_problem and FolderHandle::open apply the
 * same rules: the folder must be a directory, owned by the effective uid, not writable by group or
 * others, and reached through no link owned by someone else. reopened_if_gone and
 * ensure_private_folder re-create a held folder that was deleted and open it under the same
 * checks.
 */
#include "engine/platform/save_area.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Only the text's letters are lowered, so the prefix must already be lower case: "%LocalAppData%"
// matches "%localappdata%", but a prefix holding capitals never matches.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// HOME counts only when it is absolute; otherwise the password entry of the real uid is asked. An
// entry too large for the 16384-byte buffer makes getpwuid_r fail, and the result is then empty.
std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    // No home at all (a bare service account): no save area. A shared folder such as the
    // temporary one would let other users plant files and links where settings are written.
    return {};
}

}  // namespace

std::filesystem::path save_area_root() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // With no XDG_DATA_HOME and HOME=/home/a, the result is /home/a/.local/share.
    if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are to be ignored
    const std::filesystem::path home = home_folder();
    return home.empty() ? home : home / ".local" / "share";
}

// Takes the text after the last slash or backslash: "C:\Games\Foo" gives "Foo", while "", "dir/.."
// or a name with a control character gives the fallback, which is returned without these checks.
std::string sanitize_program_name(std::string_view text, std::string_view fallback) {
    std::size_t cut = text.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
    bool ok = !name.empty() && name != "." && name != "..";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) ok = false;
    }
    return std::string(ok ? name : fallback);
}

std::filesystem::path save_area_for(std::string_view program_name) {
    const std::filesystem::path root = save_area_root();
    // An empty root stays empty, so a missing home never becomes a folder relative to the working
    // directory.
    return root.empty() ? root : root / sanitize_program_name(program_name, kGameName);
}

namespace {

std::string no_save_area() {
    return "there is no save area (no XDG_DATA_HOME and no home folder), so settings and "
           "saves are not kept; name a folder with --settings-dir";
}

std::string folder_refused(const std::filesystem::path& folder, const std::string& why,
                           const std::string& advice = "make it yours and user-only (chmod go-w)") {
    return "the save folder " + folder.string() + " " + why +
           ", so nothing is read or written there; " + advice +
           ", or name another folder with --settings-dir";
}

// Why a folder with these properties may not be used; empty when it may.
std::string stat_problem(const std::filesystem::path& folder, const struct stat& st) {
    char mode[8];
    // The mode goes into the message as four octal digits. The checks run in order: not a folder,
    // then an owner other than the effective uid, then any group or other write bit. For example,
    // 0755 passes and 0775 is refused.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if (!S_ISDIR(st.st_mode)) {
        return folder_refused(folder, "is not a folder (a file of that name is in its place)",
                              "move that file away");
    }
    if (st.st_uid != ::geteuid()) {
        return folder_refused(folder,
                              "belongs to uid " + std::to_string(st.st_uid) + ", not to you");
    }
    if ((st.st_mode & 022) != 0) {
        return folder_refused(folder, std::string("may be written by others (mode ") + mode + ")");
    }
    return {};
}

// A link in the folder's place that another user owns could be pointed anywhere by them.
std::string link_problem(const std::filesystem::path& folder, const struct stat& link) {
    // Non-links and links the user owns raise no objection; only the link's owner is judged here,
    // not its target.
    if (!S_ISLNK(link.st_mode) || link.st_uid == ::geteuid()) return {};
    return folder_refused(folder,
                          "is a link that uid " + std::to_string(link.st_uid) + " owns, not you");
}

std::string cannot_open(const std::filesystem::path& folder, int err) {
    return folder.string() + ": cannot open the folder: " + std::strerror(err);
}

}  // namespace

std::string save_folder_problem(const std::filesystem::path& folder) {
    if (folder.empty()) return no_save_area();
    struct stat link {};
    // lstat first, so a link is judged before it is followed; a stat that then fails means the
    // link points nowhere.
    if (::lstat(folder.c_str(), &link) != 0) return {};  // made user-only at the first write
    if (std::string problem = link_problem(folder, link); !problem.empty()) return problem;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return folder_refused(folder, "is a link to nowhere");
    return stat_problem(folder, st);
}

std::string unmade_folder_problem(const std::filesystem::path& folder) {
    std::string problem = save_folder_problem(folder);
    // When nothing is in the way, the only thing left to report is that creation failed.
    if (!problem.empty()) return problem;
    return "the save folder " + folder.string() +
           " cannot be created, so nothing is read or written there; name another folder with "
           "--settings-dir";
}

std::string FolderHandle::problem() const {
    struct stat st {};
    // Judged through fstat on the held descriptor, so it is the folder actually opened that is
    // checked, not whatever its name leads to now.
    if (fd_.get() < 0 || ::fstat(fd_.get(), &st) != 0) {
        return cannot_open(path_, errno);
    }
    return stat_problem(path_, st);
}

bool FolderHandle::gone() const {
    struct stat st {};
    // A removed directory that is still held open has a link count of 0. An empty handle or a
    // failed fstat does not count as gone.
    return fd_.get() >= 0 && ::fstat(fd_.get(), &st) == 0 && st.st_nlink == 0;
}

std::shared_ptr<const FolderHandle> reopened_if_gone(std::shared_ptr<const FolderHandle> held,
                                                     std::string& problem) {
    problem.clear();
    // A null handle, or one whose folder still exists, is passed back unchanged.
    if (!held || !held->gone()) return held;
    // Deleted to reset the settings: made again, as the play thread makes it at its next access.
    if (!ensure_private_folder(held->path())) {
        problem = unmade_folder_problem(held->path());
        return nullptr;
    }
    // Reopened with the same checked flag, so a handle that was checked stays checked.
    FolderHandle again = FolderHandle::open(held->path(), held->checked(), problem);
    if (!again.valid()) return nullptr;
    return std::make_shared<const FolderHandle>(std::move(again));
}

FolderHandle FolderHandle::open(const std::filesystem::path& folder, bool checked,
                                std::string& problem) {
    FolderHandle h;
    problem.clear();
    if (folder.empty()) {
        problem = no_save_area();
        return h;
    }
    // A trailing slash leaves no filename: "/a/b/" is looked up and opened as "/a/b".
    const std::filesystem::path name = folder.has_filename() ? folder : folder.parent_path();
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0) {
        problem = cannot_open(folder, errno);
        return h;
    }
    if (std::string why = checked ? link_problem(folder, link) : std::string(); !why.empty()) {
        problem = std::move(why);
        return h;
    }
    if (!S_ISDIR(link.st_mode) && !S_ISLNK(link.st_mode)) {
        // The entry is neither a folder nor a link, so stat_problem reports "is not a folder".
        problem = stat_problem(folder, link);
        return h;
    }
    // What was checked as a folder must still be one when opened: no link slipped in between.
    const int nofollow = S_ISLNK(link.st_mode) ? 0 : O_NOFOLLOW;
    // For a plain folder, O_NOFOLLOW makes the open fail if a link was swapped in after the lstat.
    // A link is meant to be followed, so it is opened without that flag.
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | nofollow);
    if (fd < 0) {
        problem = cannot_open(folder, errno);
        return h;
    }
    h.fd_.assign(fd);
    h.path_ = folder;
    h.checked_ = checked;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = cannot_open(folder, errno);
    } else if (!S_ISLNK(link.st_mode) && (st.st_dev != link.st_dev || st.st_ino != link.st_ino)) {
        problem = folder.string() + ": the folder changed while it was opened";
    } else if (checked) {
        problem = h.problem();
    }
    // Whenever `problem` is set, the caller gets an invalid handle.
    if (!problem.empty()) h = FolderHandle();
    return h;
}

std::filesystem::path resolve_folder_text(std::string_view text) {
    for (std::string_view root :
         {std::string_view("%localappdata%"), std::string_view("%appdata%")}) {
        // "%LocalAppData%/Foo" gives root/"Foo". Because only the last component is kept,
        // "%localappdata%/x/y" gives root/"y".
        if (starts_with_nocase(text, root)) return save_area_for(text.substr(root.size()));
    }
    // "/a/./b/../c" becomes "/a/c"; a relative text gives an empty path.
    if (!text.empty() && text.front() == '/') return std::filesystem::path(text).lexically_normal();
    return {};
}

bool ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An existing folder is accepted whatever its permissions; those are judged by
    // save_folder_problem and FolderHandle::open.
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Parents are made first, by recursion that stops at the root, where parent_path equals the
    // path itself.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !ensure_private_folder(folder.parent_path())) {
        return false;
    }
    // Mode 0700 is further narrowed by the umask.
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    return std::filesystem::is_directory(folder, ec);  // made by someone else meanwhile
}

std::filesystem::path resolve_bare_name(const std::filesystem::path& folder,
                                        std::string_view name) {
    // An embedded NUL is refused because the path's C string would end early.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    std::filesystem::path rel(name);
    if (rel.is_absolute()) return {};
    // Any ".." component is refused, while "sub/file" is accepted and reaches a subfolder.
    for (const auto& part : rel) {
        if (part == "..") return {};
    }
    return folder / rel;
}

}  // namespace engine
