#include "engine/platform/save_area.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // No home at all (a bare service account): keep settings out of the working folder.
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path save_area_root() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;  // relative values are to be ignored
    return home_folder() / ".local" / "share";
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
    return save_area_root() / sanitize_program_name(program_name, kGameName);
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
