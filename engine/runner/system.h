// The runner's command-line and system built-ins, read from runner().platform.
#pragma once
#include <string>

namespace engine {

double parameter_count();  // the program's own path counts (parameter 0)
std::string parameter_string(double index);
std::string program_directory();
std::string working_directory();  // the folder where bare file names resolve
std::string temp_directory();
double os_type();  // os_linux here; os_windows is 0
// Opens a web address in the user's browser; 1 when the browser could be asked.
double url_open(const std::string& address);

}  // namespace engine
