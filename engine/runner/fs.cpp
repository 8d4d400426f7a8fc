/*
 * Implements the file-system extension's functions on the current runner's platform. Each call
 * looks up runner().platform afresh, resolves file names through it, and reports misuse through
 * runner_error instead of failing. The settings functions share the one IniFile the platform
 * holds. FS_ini_open must come before the reads and writes, and opening a second file first closes
 * the earlier one. The unsupported functions only report and return an empty text or 0.
 */
#include "engine/runner/fs.h"

#include <system_error>

#include "engine/platform/save_area.h"
#include "engine/runner/runner.h"

namespace engine {

namespace {

Platform& plat() { return runner().platform; }

// Section and key names that cannot break the file's line structure.
bool plain_name(const std::string& s, bool section) {
    // A section name may be empty but a key name may not. For example, "a=b" is refused as a key
    // and accepted as a section, and "x]" is the reverse.
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\0') return false;
        if (section ? c == ']' : c == '=') return false;
    }
    return section || !s.empty();
}

// A read or write with no open file reports once per call, then the caller returns its fallback or
// 0.
bool ini_ready(const char* caller) {
    if (plat().ini.is_open()) return true;
    runner_error(std::string(caller) + ": no settings file is open");
    return false;
}

std::string unsupported_text(const char* name) {
    runner_error(std::string(name) + " is unsupported");
    return {};
}

double unsupported(const char* name) {
    runner_error(std::string(name) + " is unsupported");
    return 0;
}

}  // namespace

double FS_ini_open(const std::string& name) {
    Platform& p = plat();
    if (p.ini.is_open()) FS_ini_close();  // one file at a time: finish the earlier access
    std::filesystem::path path = p.resolve(name, "FS_ini_open");
    // An empty path from resolve means no file could be named, so nothing is opened and the result
    // is still 0.
    if (path.empty()) return 0;
    p.ini.open(path);
    // A problem met while opening does not fail the call: it is passed on once as a runner error,
    // and the file stays open.
    if (std::string problem = p.ini.take_warning(); !problem.empty()) {
        runner_error("FS_ini_open: " + problem);
    }
    return 0;
}

double FS_ini_read_real(const std::string& section, const std::string& key, double fallback) {
    if (!ini_ready("FS_ini_read_real")) return fallback;
    return plat().ini.read_real(section, key, fallback);
}

double FS_ini_write_real(const std::string& section, const std::string& key, double value) {
    if (!ini_ready("FS_ini_write_real")) return 0;
    if (!plain_name(section, true) || !plain_name(key, false)) {
        runner_error("FS_ini_write_real: unusable section or key name");
        return 0;
    }
    plat().ini.write_real(section, key, value);
    return 0;
}

double FS_ini_section_exists(const std::string& section) {
    return plat().ini.section_exists(section) ? 1 : 0;
}

double FS_ini_close() {
    IniFile& ini = plat().ini;
    if (!ini.is_open()) return 0;
    ensure_private_folder(ini.path().parent_path());
    std::string error;
    if (!ini.close(&error)) runner_error("FS_ini_close: " + error);
    return 0;
}

double FS_file_exists(const std::string& name) {
    std::filesystem::path path = plat().resolve(name, "FS_file_exists");
    std::error_code ec;
    // Errors from the file system, such as a missing folder or no permission, land in ec instead
    // of throwing, so the result is simply 0.
    return !path.empty() && std::filesystem::is_regular_file(path, ec) ? 1 : 0;
}

double FS_set_game_save_area(const std::string& folder) {
    plat().set_save_area(folder);
    return 0;
}

double FS_set_working_directory(const std::string& folder) {
    plat().set_working_folder(folder);
    return 0;
}

double FS_clean_temporary() {
    plat().clean_temporary();
    return 0;
}

std::string FS_unique_fname(const std::string&, const std::string&) {
    return unsupported_text("FS_unique_fname");
}
std::string FS_copy_fast(const std::string&) { return unsupported_text("FS_copy_fast"); }
std::string FS_import_image(const std::string&) { return unsupported_text("FS_import_image"); }
double FS_export_raw(const std::string&, const std::string&) {
    return unsupported("FS_export_raw");
}
double FS_export_image(const std::string&, const std::string&) {
    return unsupported("FS_export_image");
}
double FS_export_image_adv(const std::string&, const std::string&, double) {
    return unsupported("FS_export_image_adv");
}
double FS_export_sound(const std::string&, const std::string&) {
    return unsupported("FS_export_sound");
}

}  // namespace engine
