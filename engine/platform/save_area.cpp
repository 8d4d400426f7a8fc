#include "engine/platform/save_area.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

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
    if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are to be ignored
    const std::filesystem::path home = home_folder();
    return home.empty() ? home : home / ".local" / "share";
}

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
    return root.empty() ? root : root / sanitize_program_name(program_name, kGameName);
}

std::string save_folder_problem(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return "there is no save area (no XDG_DATA_HOME and no home folder), so settings and "
               "saves are not kept; name a folder with --settings-dir";
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return {};  // made user-only at the first write
    std::string why;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if (!S_ISDIR(st.st_mode)) {
        why = "is not a folder";
    } else if (st.st_uid != ::geteuid()) {
        why = "belongs to uid " + std::to_string(st.st_uid) + ", not to you";
    } else if ((st.st_mode & 022) != 0) {
        why = std::string("may be written by others (mode ") + mode + ")";
    } else {
        return {};
    }
    return "the save folder " + folder.string() + " " + why +
           ", so nothing is read or written there; make it yours and user-only (chmod go-w), "
           "or name another folder with --settings-dir";
}

std::filesystem::path resolve_folder_text(std::string_view text) {
    for (std::string_view root :
         {std::string_view("%localappdata%"), std::string_view("%appdata%")}) {
        if (starts_with_nocase(text, root)) return save_area_for(text.substr(root.size()));
    }
    if (!text.empty() && text.front() == '/') return std::filesystem::path(text).lexically_normal();
    return {};
}

bool ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !ensure_private_folder(folder.parent_path())) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    return std::filesystem::is_directory(folder, ec);  // made by someone else meanwhile
}

std::filesystem::path resolve_bare_name(const std::filesystem::path& folder,
                                        std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    std::filesystem::path rel(name);
    if (rel.is_absolute()) return {};
    for (const auto& part : rel) {
        if (part == "..") return {};
    }
    return folder / rel;
}

}  // namespace engine
