#include "core/filesys.h"

#include <algorithm>

#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "engine/platform/save_area.h"
#include "engine/runner/fs.h"
#include "engine/runner/system.h"

namespace game {

double _string_rpos(const std::string& sub, const std::string& str) {
    double pos = 0;
    double found = 0;
    std::string rest = str;
    do {
        pos += found;
        found = engine::string_pos(sub, rest);
        rest = engine::string_delete(rest, 1, found);
    } while (found > 0);
    return pos;
}

namespace {

// The file name of a path: after its last backslash (the separator the command lines of
// the original platform use) or slash (ours).
std::string file_name(const std::string& path) {
    double cut = std::max(_string_rpos("\\", path), _string_rpos("/", path));
    return engine::string_delete(path, 1, cut);
}

}  // namespace

std::string _guess_project_filename() {
    double n = engine::parameter_count();
    if (n < 1) return "";
    std::string name = file_name(engine::parameter_string(0));
    if (name == "Runner.exe" && n >= 3 && engine::parameter_string(1) == "-game") {
        name = file_name(engine::parameter_string(2));
    }
    // A name without a dot is already without extension.
    double dot = _string_rpos(".", name);
    if (dot <= 0) return name;
    return engine::string_copy(name, 1, dot - 1);
}

double _filesys_initialize(double use_local) {
    // The name becomes a folder inside the save area: only a plain single name may pass
    // (no separators, not empty, "." or ".."); anything else gives the game's own name.
    std::string name = engine::sanitize_program_name(_guess_project_filename(), engine::kGameName);
    std::string root = engine::is_true(use_local) ? "%localappdata%" : "%appdata%";
    engine::FS_set_game_save_area(root + "/" + name);
    engine::FS_set_working_directory(root + "/" + name);
    return 0;
}

double FS_filesys_initialize_detail() { return _filesys_initialize(1); }

}  // namespace game
