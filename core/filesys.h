// The file-system extension's start-up scripts: the save area and working directory are
// "%localappdata%/" + the program's file name without folder and extension, set before
// the first room (and again at each restart) so bare file names such as qelt.ini resolve
// there. The outside functions themselves are engine/runner/fs.h.
#pragma once
#include <string>

namespace game {

// 1-based position of the last occurrence of `sub` in `str` (occurrences may overlap);
// 0 when it does not occur.
double _string_rpos(const std::string& sub, const std::string& str);
// The program's file name without folder and extension, from the command line (for the
// development runner "Runner.exe -game FILE": the game file's). Empty without parameters.
std::string _guess_project_filename();
// Sets the save area and working directory under "%localappdata%" (use_local true) or
// "%appdata%"; gives 0.
double _filesys_initialize(double use_local);
// The extension's start-up function: _filesys_initialize(1).
double FS_filesys_initialize_detail();

}  // namespace game
