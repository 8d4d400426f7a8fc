/*
 * Works out the game's save folder from its own command line and routes the runner's file
 * functions through it. _string_rpos finds the last separator or dot, _guess_project_filename
 * strips folder and extension from parameter 0 (or from the game file handed to the development
 * runner), and _filesys_initialize points both the save area and the working directory at a folder
 * of that name under an app-data root. Every save wrapper lets the runner write a temporary name
 * and then exports that file to the caller's name. Loads hand the runner a copy from FS_copy_fast
 * or an image from FS_import_image.
 */
#include "core/filesys.h"

#include <algorithm>

#include "engine/api/assets.h"
#include "engine/api/draw.h"
#include "engine/api/fs.h"
#include "engine/api/scripts.h"
#include "engine/api/system.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"

namespace game {

double _string_rpos(const std::string& sub, const std::string& str) {
    double pos = 0;
    double found = 0;
    std::string rest = str;
    // Each pass cuts the text just after the start of the next match and adds that offset to pos,
    // so pos ends at the last match: "/" in "a/b/c" finds 2, then 2 in "b/c", giving 4; cutting
    // after the first character of a match is what lets "aa" in "aaa" give 2.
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
    // The later of the two separators wins, so mixed paths work: "C:\games/x.exe" cuts 8
    // characters, giving "x.exe"; with no separator cut is 0 and the path comes back whole.
    double cut = std::max(_string_rpos("\\", path), _string_rpos("/", path));
    return engine::string_delete(path, 1, cut);
}

}  // namespace

std::string _guess_project_filename() {
    double n = engine::parameter_count();
    if (n < 1) return "";
    std::string name = file_name(engine::parameter_string(0));
    // The game file is taken only when both the runner name and the "-game" flag match; otherwise
    // parameter 0's name stands.
    if (name == "Runner.exe" && n >= 3 && engine::parameter_string(1) == "-game") {
        name = file_name(engine::parameter_string(2));
    }
    // A name without a dot is already without extension.
    double dot = _string_rpos(".", name);
    if (dot <= 0) return name;
    // Everything before the last dot is kept: "tarnwick.exe" gives "tarnwick", "a.b.exe" gives
    // "a.b", and a name whose only dot is first, such as ".ini", gives "".
    return engine::string_copy(name, 1, dot - 1);
}

double _filesys_initialize(double use_local) {
    // The name becomes a folder inside the save area.
    std::string name = engine::save_area_name(_guess_project_filename());
    // Any true use_local picks the local root; the start-up hook always passes 1.
    std::string root = engine::is_true(use_local) ? "%localappdata%" : "%appdata%";
    engine::FS_set_game_save_area(root + "/" + name);
    // Save area and working directory are set to the same folder, so bare names in the wrappers
    // below resolve in the save area.
    engine::FS_set_working_directory(root + "/" + name);
    return 0;
}

double FS_filesys_initialize_detail() { return _filesys_initialize(1); }

// ---- wrappers --------------------------------------------------------------------------------

namespace {

// Saves through a temporary file: `save` writes the name it is given, then the file is
// exported to `f`.
template <class Save>
double save_raw(const std::string& f, const char* ending, Save save) {
    // The temporary name carries `ending` as its suffix: ".bmp" for screen and surface, ".png" for
    // sprites and backgrounds, ".txt" for models, none for buffers and scripts.
    const std::string t = engine::FS_unique_fname("", ending);
    save(t);
    // The saver's own outcome is not looked at; only the export's result reaches the caller.
    return engine::FS_export_raw(t, f);
}

template <class Save>
double save_image(const std::string& f, const char* ending, Save save) {
    const std::string t = engine::FS_unique_fname("", ending);
    save(t);
    return engine::FS_export_image(t, f);
}

template <class Save>
double save_image_adv(const std::string& f, const char* ending, double x, Save save) {
    const std::string t = engine::FS_unique_fname("", ending);
    save(t);
    // Differs from save_image only in handing `x` on to FS_export_image_adv.
    return engine::FS_export_image_adv(t, f, x);
}

// A screen coordinate as the runner's int; out-of-range values are cut to the int range.
int whole(double v) {
    // NaN fails v == v and becomes 0; other values are clamped, then truncated toward zero: 1e12
    // gives 2147483647, -3.7 gives -3.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

double _buffer_save(int buffer, const std::string& f) {
    // Capturing by reference holds because save_raw calls the lambda before it returns.
    return save_raw(f, "", [&](const std::string& t) { engine::buffer_save(buffer, t); });
}

double _buffer_save_ext(int buffer, const std::string& f, double offset, double size) {
    return save_raw(
        f, "", [&](const std::string& t) { engine::buffer_save_ext(buffer, t, offset, size); });
}

// The runner loads the temporary copy, never `f` itself, and its buffer id is returned unchanged.
int _buffer_load(const std::string& f) { return engine::buffer_load(engine::FS_copy_fast(f)); }

double _buffer_load_ext(int buffer, const std::string& f, double offset) {
    engine::buffer_load_ext(buffer, engine::FS_copy_fast(f), offset);
    return 0;
}

double _screen_save(const std::string& f) {
    return save_image(f, ".bmp", [](const std::string& t) { engine::screen_save(t); });
}

double _screen_save_adv(const std::string& f, double x) {
    return save_image_adv(f, ".bmp", x, [](const std::string& t) { engine::screen_save(t); });
}

double _screen_save_part(const std::string& f, double x, double y, double w, double h) {
    return save_image(f, ".bmp", [&](const std::string& t) {
        // Only the screen call's position and size go through whole; the surface part savers below
        // pass theirs unconverted.
        engine::screen_save_part(t, whole(x), whole(y), whole(w), whole(h));
    });
}

double _screen_save_part_adv(const std::string& f, double x, double y, double w, double h,
                             double option) {
    return save_image_adv(f, ".bmp", option, [&](const std::string& t) {
        engine::screen_save_part(t, whole(x), whole(y), whole(w), whole(h));
    });
}

double _background_add(const std::string& f, double removeback, double smooth) {
    // The flags are reduced to bools through is_true; the image is imported before the runner adds
    // it.
    return engine::background_add(engine::FS_import_image(f), engine::is_true(removeback),
                                  engine::is_true(smooth));
}

double _background_replace(double background, const std::string& f, double removeback,
                           double smooth) {
    return engine::background_replace(whole(background), engine::FS_import_image(f),
                                      engine::is_true(removeback), engine::is_true(smooth));
}

double _background_save(double background, const std::string& f) {
    return save_image(f, ".png",
                      [&](const std::string& t) { engine::background_save(whole(background), t); });
}

double _background_save_adv(double background, const std::string& f, double x) {
    return save_image_adv(
        f, ".png", x, [&](const std::string& t) { engine::background_save(whole(background), t); });
}

double _sprite_add(const std::string& f, double count, double removeback, double smooth,
                   double xorig, double yorig) {
    return engine::sprite_add(engine::FS_import_image(f), count, engine::is_true(removeback),
                              engine::is_true(smooth), xorig, yorig);
}

double _sprite_replace(double sprite, const std::string& f, double count, double removeback,
                       double smooth, double xorig, double yorig) {
    return engine::sprite_replace(whole(sprite), engine::FS_import_image(f), count,
                                  engine::is_true(removeback), engine::is_true(smooth), xorig,
                                  yorig);
}

double _sprite_save(double sprite, double subimage, const std::string& f) {
    return save_image(
        f, ".png", [&](const std::string& t) { engine::sprite_save(whole(sprite), subimage, t); });
}

double _sprite_save_adv(double sprite, double subimage, const std::string& f, double x) {
    return save_image_adv(f, ".png", x, [&](const std::string& t) {
        engine::sprite_save(whole(sprite), subimage, t);
    });
}

double _sprite_save_strip(double sprite, const std::string& f) {
    return save_image(f, ".png",
                      [&](const std::string& t) { engine::sprite_save_strip(whole(sprite), t); });
}

double _sprite_save_strip_adv(double sprite, const std::string& f, double x) {
    return save_image_adv(
        f, ".png", x, [&](const std::string& t) { engine::sprite_save_strip(whole(sprite), t); });
}

double _surface_save(double surface, const std::string& f) {
    return save_image(f, ".bmp",
                      [&](const std::string& t) { engine::surface_save(whole(surface), t); });
}

double _surface_save_adv(double surface, const std::string& f, double x) {
    return save_image_adv(f, ".bmp", x,
                          [&](const std::string& t) { engine::surface_save(whole(surface), t); });
}

double _surface_save_part(double surface, const std::string& f, double x, double y, double w,
                          double h) {
    return save_image(f, ".bmp", [&](const std::string& t) {
        // Only the surface id is converted here; x, y, w and h reach surface_save_part as given.
        engine::surface_save_part(whole(surface), t, x, y, w, h);
    });
}

double _surface_save_part_adv(double surface, const std::string& f, double x, double y, double w,
                              double h, double option) {
    return save_image_adv(f, ".bmp", option, [&](const std::string& t) {
        engine::surface_save_part(whole(surface), t, x, y, w, h);
    });
}

double _sound_add(const std::string& f, double kind, double preload) {
    // Sounds skip image import and load from a plain copy, like buffers and models.
    return engine::sound_add(engine::FS_copy_fast(f), kind, engine::is_true(preload));
}

double _sound_replace(double sound, const std::string& f, double kind, double preload) {
    return engine::sound_replace(whole(sound), engine::FS_copy_fast(f), kind,
                                 engine::is_true(preload));
}

double _d3d_model_load(double model, const std::string& f) {
    return engine::d3d_model_load(whole(model), engine::FS_copy_fast(f));
}

double _d3d_model_save(double model, const std::string& f) {
    return save_raw(f, ".txt",
                    [&](const std::string& t) { engine::d3d_model_save(whole(model), t); });
}

engine::Value _std_load(double s, const std::string& f) {
    // The script gets the temporary copy's name as its argument and its return value is passed
    // back as is.
    return engine::script_execute(s, engine::FS_copy_fast(f));
}

engine::Value _std_load_arg(double s, const std::string& f, const engine::Value& a2) {
    return engine::script_execute(s, engine::FS_copy_fast(f), a2);
}

double _std_save(const std::string& f, double s) {
    // The script writes to the temporary name; its return value is dropped and the export's result
    // is returned instead.
    return save_raw(f, "", [&](const std::string& t) { engine::script_execute(s, t); });
}

double _std_save_arg(double s, const std::string& f, const engine::Value& a2) {
    return save_raw(f, "", [&](const std::string& t) { engine::script_execute(s, t, a2); });
}

}  // namespace game
