// The file-system extension's functions, with their own names. Bare file names resolve in
// runner().platform's working folder (the save area), never in the process's working
// directory. Results the game ignores are 0.
#pragma once
#include <string>

namespace engine {

double FS_ini_open(const std::string& name);
double FS_ini_read_real(const std::string& section, const std::string& key, double fallback);
double FS_ini_write_real(const std::string& section, const std::string& key, double value);
double FS_ini_section_exists(const std::string& section);  // 1 or 0
double FS_ini_close();
double FS_file_exists(const std::string& name);  // 1 for an existing regular file
double FS_set_game_save_area(const std::string& folder);
double FS_set_working_directory(const std::string& folder);
double FS_clean_temporary();

// Declared by the extension but unused by the game: they report "unsupported".
std::string FS_unique_fname(const std::string& prefix, const std::string& ending);
std::string FS_copy_fast(const std::string& name);
std::string FS_import_image(const std::string& name);
double FS_export_raw(const std::string& temporary, const std::string& target);
double FS_export_image(const std::string& temporary, const std::string& target);
double FS_export_image_adv(const std::string& temporary, const std::string& target, double option);
double FS_export_sound(const std::string& temporary, const std::string& target);

}  // namespace engine
