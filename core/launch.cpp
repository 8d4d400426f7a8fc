#include "core/launch.h"

#include "engine/api/fs.h"
#include "engine/api/system.h"
#include "engine/core/errors.h"

namespace game {

std::string tool_missing_text() {
    return "'" + engine::program_directory() + kOrvaneProgram + "' cannot be found.";
}

double FS_file_exists(const std::string& name) {
    if (name == kOrvaneName) return engine::program_exists(kOrvaneProgram) ? 1 : 0;
    return engine::FS_file_exists(name);
}

bool ExecuteShell(const std::string& file, double /*number*/) {
    if (file != kOrvaneName) {
        engine::runner_error("ExecuteShell: no program \"" + file + "\" to start");
        return false;
    }
    // Without a usable save area the tool finds (and refuses) the same default by itself.
    const std::string folder = engine::save_area_directory();
    if (folder.empty()) return engine::program_start(kOrvaneProgram, {});
    return engine::program_start(kOrvaneProgram, {"--settings-dir", folder});
}

}  // namespace game
