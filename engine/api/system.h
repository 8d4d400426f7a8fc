// The runner's command-line and system built-ins, read from runner().platform.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

double parameter_count();  // the program's own path counts (parameter 0)
std::string parameter_string(double index);
std::string program_directory();
std::string working_directory();  // the folder where bare file names resolve
std::string temp_directory();
double os_type();  // os_linux here; os_windows is 0
// Opens a web address in the user's browser; 1 when the browser could be asked.
double url_open(const std::string& address);

// The folder name a program keeps its save area under: its file name when that is one plain
// name (no separators, not empty, "." or ".."), else the game's own name.
std::string save_area_name(std::string_view program_name);
// The save area: the folder of the settings file and of every file the game names itself.
std::string save_area_directory();
// A bare file name in the working folder; "" (with a runner error naming the caller) when
// the name would lead out of it.
std::string working_file(std::string_view name, std::string_view caller);
// Outside programs sit next to the game's own executable (never found through PATH).
bool program_exists(std::string_view name);
// Starts one with an argument vector, without waiting; a failure is reported on the
// runner's error display. True when it started (or, recording, would have).
bool program_start(std::string_view name, const std::vector<std::string>& args);

}  // namespace engine
