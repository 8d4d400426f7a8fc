/*
 * Forwards the runner's command-line, folder, program-launch and web built-ins to the current
 * runner's platform, turning script numbers into ints and platform results into the values scripts
 * see.
 */
#include "engine/api/system.h"

#include <cmath>

#include "engine/platform/save_area.h"
#include "engine/runner/runner.h"

namespace engine {

double parameter_count() { return runner().platform.parameter_count(); }

std::string parameter_string(double index) {
    if (!std::isfinite(index)) return {};
    // The small nudge before flooring makes an index such as 2.9999999999 from a script's
    // arithmetic read as 3, not 2; a NaN or infinite index gives an empty string instead.
    return runner().platform.parameter_string(static_cast<int>(std::floor(index + 1e-10)));
}

std::string program_directory() { return runner().platform.program_directory(); }
std::string working_directory() { return runner().platform.working_directory(); }
std::string temp_directory() { return runner().platform.temp_directory(); }
double os_type() { return os_linux; }

std::string save_area_name(std::string_view program_name) {
    return sanitize_program_name(program_name, kGameName);
}

std::string save_area_directory() {
    // A default save area that may not be used is none (resolve says why, once).
    Platform& p = runner().platform;
    return p.resolve(".", "save_area_directory").empty() ? std::string() : p.save_area().string();
}

std::string working_file(std::string_view name, std::string_view caller) {
    return runner().platform.resolve(name, caller).string();
}

bool program_exists(std::string_view name) { return runner().platform.program_exists(name); }

bool program_start(std::string_view name, const std::vector<std::string>& args) {
    // Only LaunchError::None counts as started; every other launch error gives false.
    return runner().platform.start_program(name, args) == LaunchError::None;
}

double url_open(const std::string& address) {
    if (!runner().platform.url_open(address)) {
        runner_error("url_open: cannot open \"" + address + "\"");
        return 0;
    }
    return 1;
}

}  // namespace engine
