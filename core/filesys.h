// The file-system extension's start-up scripts: the save area and working directory are
// "%localappdata%/" + the program's file name without folder and extension, set before
// the first room (and again at each restart) so bare file names such as qelt.ini resolve
// there. The outside functions themselves are engine/api/fs.h. The wrappers below reach
// the runner's file functions through the extension.
#pragma once
#include <string>

#include "engine/core/value.h"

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

// Wrappers of the runner's file functions: the caller's file name `f` is a bare name in the
// save area. A save lets the runner write a temporary file and exports it to `f`, giving
// the export's 1 or 0; a load gets a temporary copy of `f` first and gives the runner's
// result. Nothing is checked here: a failure anywhere shows in the result.
double _buffer_save(int buffer, const std::string& f);
double _buffer_save_ext(int buffer, const std::string& f, double offset, double size);
int _buffer_load(const std::string& f);
double _buffer_load_ext(int buffer, const std::string& f, double offset);  // always 0
double _screen_save(const std::string& f);
double _screen_save_adv(const std::string& f, double x);
double _screen_save_part(const std::string& f, double x, double y, double w, double h);
double _screen_save_part_adv(const std::string& f, double x, double y, double w, double h,
                             double option);
// Pictures: a load imports `f` as a checked image first.
double _background_add(const std::string& f, double removeback, double smooth);
double _background_replace(double background, const std::string& f, double removeback,
                           double smooth);
double _background_save(double background, const std::string& f);
double _background_save_adv(double background, const std::string& f, double x);
double _sprite_add(const std::string& f, double count, double removeback, double smooth,
                   double xorig, double yorig);
double _sprite_replace(double sprite, const std::string& f, double count, double removeback,
                       double smooth, double xorig, double yorig);
double _sprite_save(double sprite, double subimage, const std::string& f);
double _sprite_save_adv(double sprite, double subimage, const std::string& f, double x);
double _sprite_save_strip(double sprite, const std::string& f);
double _sprite_save_strip_adv(double sprite, const std::string& f, double x);
double _surface_save(double surface, const std::string& f);
double _surface_save_adv(double surface, const std::string& f, double x);
double _surface_save_part(double surface, const std::string& f, double x, double y, double w,
                          double h);
double _surface_save_part_adv(double surface, const std::string& f, double x, double y, double w,
                              double h, double option);
// Sounds load through a copy; the 3D model save asks for a ".txt" temporary name.
double _sound_add(const std::string& f, double kind, double preload);
double _sound_replace(double sound, const std::string& f, double kind, double preload);
double _d3d_model_load(double model, const std::string& f);
double _d3d_model_save(double model, const std::string& f);
// Run script `s` with a file name (and one more argument): a load gets the temporary copy
// of `f`, a save writes a temporary file that is then exported to `f`. _std_save alone
// takes the file name first.
engine::Value _std_load(double s, const std::string& f);
engine::Value _std_load_arg(double s, const std::string& f, const engine::Value& a2);
double _std_save(const std::string& f, double s);
double _std_save_arg(double s, const std::string& f, const engine::Value& a2);

}  // namespace game
