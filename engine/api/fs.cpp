// The file functions of fs.h, and assets.h's loading and saving of pictures, sounds and 3D
// models, which share their name rules, temporary files and file state.
#include "engine/api/fs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/api/assets.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "engine/core/printable.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/read_file.h"
#include "engine/platform/save_area.h"
#include "engine/platform/write_file.h"
#include "engine/runner/models.h"
#include "engine/runner/runner.h"

namespace engine {

namespace {

// Shorthands for the runner's platform and settings file, used by every function below.
Platform& plat() { return runner().platform; }
IniFile& settings_file() { return runner().ini; }

// Section and key names that cannot break the file's line structure.
bool plain_name(const std::string& s, bool section) {
    // A line break or NUL would split the stored line, and ']' would end a section header early or
    // '=' would end a key early. So "a=b" is refused as a key but is allowed as a section.
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\0') return false;
        if (section ? c == ']' : c == '=') return false;
    }
    // An empty section passes, but an empty key does not: plain_name("", true) is true and
    // plain_name("", false) is false.
    return section || !s.empty();
}

// Files the buffer and export functions read: far larger than anything the game keeps.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// The buffers, the models and the counter of temporary names of one runner.
struct FileState : ExtensionState {
    // Buffers are keyed by id, and ids come from next_buffer, which only grows. A deleted id is
    // therefore never handed out again, and later calls with it are reported as unknown.
    std::map<int, std::vector<std::uint8_t>> buffers;
    int next_buffer = 0;
    // Models are kept the same way as buffers: ids from next_model are never reused after
    // d3d_model_destroy.
    std::map<int, Model> models;
    int next_model = 0;
    // One counter serves every prefix and ending that FS_unique_fname is given. It is bumped on
    // each try, including tries that hit a name already taken.
    long next_temporary = 0;
    // The last FS_ini_open found no file it may use there and has said why: the reads and
    // writes that follow say nothing more.
    bool ini_refused = false;
};
// The file state attached to the runner as an extension, holding the buffers, models and counters
// above.
FileState& files() { return runner().extension<FileState>(); }

// What the settings file has to tell after a call: its problem on the error display, and a wait
// for another program's lock as a note, as it is no error (the change is written once the lock
// is free).
void tell_settings(const char* caller, const std::string& problem) {
    // An empty problem reports nothing. Any pending lock wait that take_wait gives is passed on as
    // a note, never as an error.
    if (!problem.empty()) runner_error(std::string(caller) + ": " + problem);
    if (const std::string wait = settings_file().take_wait(); !wait.empty()) runner().note(wait);
}

bool ini_ready(const char* caller) {
    // When the last FS_ini_open was refused, it has already said why, so this returns false
    // silently. Otherwise each read or write without an open file is reported.
    if (settings_file().is_open()) return true;
    if (!files().ini_refused) runner_error(std::string(caller) + ": no settings file is open");
    return false;
}

// A name that FS_unique_fname gave: a plain file inside the temporary folder.
std::filesystem::path temporary_path(std::string_view name) {
    // The name must start with the temporary folder's text and have something after it. The
    // remainder is then resolved as a bare name inside that folder. An empty folder, or a name
    // that is only the folder, gives an empty path.
    const std::string folder = plat().temp_directory();
    if (folder.empty() || name.size() <= folder.size() || name.substr(0, folder.size()) != folder) {
        return {};
    }
    return resolve_bare_name(folder, name.substr(folder.size()));
}

// Where a runner file function reads or writes `name`: a temporary name as it is, anything
// else as a bare name in the save area. Empty (reported) for a name that leaves both.
std::filesystem::path file_path(const std::string& name, const char* caller) {
    // Temporary names are tried first. Any other name goes through plat().resolve, which reports a
    // refused name under `caller`.
    std::filesystem::path p = temporary_path(name);
    return p.empty() ? plat().resolve(name, caller) : p;
}

// Returns false so callers can write `return done || fail(...)`. In the functions that return
// double, that false becomes 0.
bool fail(const std::string& message) {
    runner_error(message);
    return false;
}

// The whole file, or nothing (reported).
std::optional<std::string> read_whole(const std::filesystem::path& path, const char* caller) {
    // The read stops at kMaxFileBytes. Anything short of a whole read is reported with
    // file_problem's text, and the caller gets nothing.
    const FileText f = read_file_capped(plat().folder_of(path).get(), path, kMaxFileBytes);
    if (!f.whole()) {
        runner_error(std::string(caller) + ": cannot read " + file_problem(path, f));
        return std::nullopt;
    }
    return f.text;
}

bool write_whole(const std::filesystem::path& path, std::string_view bytes, const char* caller) {
    // The parent folder is made first so the atomic write has somewhere to put the file. A failed
    // write reports the writer's error text after the caller's name.
    ensure_private_folder(path.parent_path());
    std::string error;
    return write_file_atomic(plat().folder_of(path).get(), path, bytes, &error) ||
           fail(std::string(caller) + ": " + error);
}

std::vector<std::uint8_t>* buffer_of(int buffer, const char* caller) {
    // An unknown id is reported under the caller's name, and nullptr is returned so the caller can
    // stop.
    auto it = files().buffers.find(buffer);
    if (it != files().buffers.end()) return &it->second;
    runner_error(std::string(caller) + ": no buffer " + std::to_string(buffer));
    return nullptr;
}

// A byte position or count as a whole number within [0, limit].
std::size_t clamp_count(double v, std::size_t limit) {
    // The test !(v > 0) catches negatives, zero and NaN alike. For example, with limit 10: 3.7
    // gives 3, 1e20 gives 10, -2 gives 0, NaN gives 0.
    if (!(v > 0)) return 0;
    // Taking the minimum with the limit before the cast keeps the result within [0, limit] even
    // for +infinity.
    return static_cast<std::size_t>(std::min(std::floor(v), static_cast<double>(limit)));
}

// A loader's problem with `path` as the error display takes it: the loader's text names the
// file printably already, and the display escapes what it is given, so the name is given as
// it is (escaped twice, a backslash would double again).
void report_load_problem(const char* caller, const std::filesystem::path& path,
                         const std::exception& e) {
    // When the loader's message begins with the escaped path followed by ": ", that prefix is
    // replaced by the raw path so the display escapes it only once. Any other message is passed on
    // whole.
    const std::string text = e.what();
    const std::string named = printable(path.string()) + ": ";
    const bool names_it = text.compare(0, named.size(), named) == 0;
    runner_error(std::string(caller) + ": " +
                 (names_it ? path.string() + ": " + text.substr(named.size()) : text));
}

// An image file's pixels, or nothing (reported).
std::optional<Image> read_image(const std::filesystem::path& path, const char* caller) {
    try {
        // Exceptions from load_png are turned into a report plus an empty result, so no exception
        // reaches the game.
        return load_png(path);
    } catch (const std::exception& e) {
        report_load_problem(caller, path, e);
        return std::nullopt;
    }
}

double export_image(const std::string& temporary, const std::string& target, const char* caller) {
    // The source must be a name from FS_unique_fname, while the target must be a save-area name. A
    // refused target has already been reported by resolve, so it just gives 0.
    const std::filesystem::path from = temporary_path(temporary);
    if (from.empty()) return fail(std::string(caller) + ": not a temporary file: " + temporary);
    const std::filesystem::path to = plat().resolve(target, caller);
    if (to.empty()) return 0;
    // The temporary file is decoded as an image and then written out fresh as PNG, so a file that
    // does not read as an image exports nothing.
    const std::optional<Image> img = read_image(from, caller);
    if (!img) return 0;
    ensure_private_folder(to.parent_path());
    std::string error;
    return save_png(*img, to.string(), &error) ? 1 : fail(std::string(caller) + ": " + error);
}

// Reports the named function as unsupported and gives 0.
double unsupported(const char* name) {
    runner_error(std::string(name) + " is unsupported");
    return 0;
}

}  // namespace

double FS_ini_open(const std::string& name) {
    IniFile& ini = settings_file();
    // Closing first also saves the earlier file's pending writes before the new file is opened.
    if (ini.is_open()) FS_ini_close();  // one file at a time: finish the earlier access
    // A save folder that may not be used is told once, by resolve(); the file in it still takes
    // the changes, to name them as not saved at the end.
    std::string refused;
    std::filesystem::path path = plat().resolve(name, "FS_ini_open", &refused);
    // When the save folder is refused, the name is placed in the working folder instead, so the
    // refused file still has a path to name when its changes are reported as unsaved.
    if (!refused.empty()) path = resolve_bare_name(plat().working_folder(), name);
    // An empty path here has already been reported by resolve. The flag keeps the reads and writes
    // that follow from repeating that report.
    files().ini_refused = path.empty();
    if (path.empty()) return 0;
    if (refused.empty()) {
        // Only an accepted path is really opened. A refused one goes to refuse(), which is given
        // the reason for the refusal.
        ini.open(path, plat().folder_of(path));
    } else {
        ini.refuse(path, refused);
    }
    tell_settings("FS_ini_open", ini.take_warning());
    return 0;
}

double FS_ini_read_real(const std::string& section, const std::string& key, double fallback) {
    // With no file open, the game gets its own fallback back.
    if (!ini_ready("FS_ini_read_real")) return fallback;
    return settings_file().read_real(section, key, fallback);
}

double FS_ini_write_real(const std::string& section, const std::string& key, double value) {
    if (!ini_ready("FS_ini_write_real")) return 0;
    // Names are checked before anything is stored, so a bad name changes nothing in the file. The
    // result is 0 either way.
    if (!plain_name(section, true) || !plain_name(key, false)) {
        runner_error("FS_ini_write_real: unusable section or key name");
        return 0;
    }
    settings_file().write_real(section, key, value);
    return 0;
}

std::optional<std::string> ini_stored_text(const std::string& section, const std::string& key) {
    // Unlike the FS_ functions, this reports nothing: a closed file and an absent key both give
    // none.
    const IniFile& ini = settings_file();
    if (!ini.is_open()) return std::nullopt;
    return ini.document().get(section, key);
}

std::string ini_last_error() {
    const IniFile& ini = settings_file();
    // Strips a leading "path: " from the error text. For example, with path "/s/game.ini", the
    // text "/s/game.ini: disk full" becomes "disk full". Text without that prefix is returned as
    // it is.
    std::string why = ini.last_error();
    const std::string path = ini.path().string() + ": ";
    if (why.rfind(path, 0) == 0) why.erase(0, path.size());
    return why;
}

bool ini_held() { return settings_file().held(); }

double FS_ini_section_exists(const std::string& section) {
    // This does not go through ini_ready, so asking while no file is open is not reported.
    return settings_file().section_exists(section) ? 1 : 0;
}

double FS_ini_close() {
    IniFile& ini = settings_file();
    // Closing when nothing is open does nothing and reports nothing.
    if (!ini.is_open()) return 0;
    // The folder is made before close(), because close() is where the held writes go to disk.
    ensure_private_folder(ini.path().parent_path());
    // Only a headless run waits for the disk here, so that its results never hang on it.
    ini.set_realtime(!plat().headless());
    std::string error;
    // A close error and any lock wait are both passed to tell_settings, which reports the error
    // and notes the wait.
    ini.close(&error);
    tell_settings("FS_ini_close", error);
    return 0;
}

double FS_file_exists(const std::string& name) {
    // A refused name gives an empty path and 0. The error_code overload makes a failed status
    // check give 0 rather than throw.
    std::filesystem::path path = plat().resolve(name, "FS_file_exists");
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) ? 1 : 0;
}

double FS_set_game_save_area(const std::string& folder) {
    // Delegates to the platform, which decides where later bare names resolve.
    plat().set_save_area(folder);
    return 0;
}

double FS_set_working_directory(const std::string& folder) {
    plat().set_working_folder(folder);
    return 0;
}

double FS_clean_temporary() {
    // Delegates to the platform. Names given out earlier may stop existing after this.
    plat().clean_temporary();
    return 0;
}

std::string FS_unique_fname(const std::string& prefix, const std::string& ending) {
    // A part may not contain a path separator or be "." or "..", so the result always stays
    // directly inside the temporary folder.
    const auto plain = [](const std::string& part) {
        return part.find_first_of("/\\") == std::string::npos && part != "." && part != "..";
    };
    if (!plain(prefix) || !plain(ending)) {
        runner_error("FS_unique_fname: not a plain name part: \"" + prefix + "\", \"" + ending +
                     "\"");
        return {};
    }
    const std::string folder = plat().temp_directory();
    // A missing temporary folder gives "" without a report here.
    if (folder.empty()) return {};
    std::error_code ec;
    for (;;) {
        // Names are built as folder + prefix + "tmp" + counter + ending. For example, prefix "a",
        // ending ".png" and counter 4 give folder + "atmp4.png". An existing file makes the loop
        // try the next number.
        std::string name =
            folder + prefix + "tmp" + std::to_string(files().next_temporary++) + ending;
        // Only existence is checked and no file is made here, so the counter alone keeps later
        // calls in this runner from repeating a name.
        if (!std::filesystem::exists(name, ec)) return name;
    }
}

std::string FS_copy_fast(const std::string& name) {
    const std::filesystem::path from = plat().resolve(name, "FS_copy_fast");
    if (from.empty()) return {};
    const std::optional<std::string> bytes = read_whole(from, "FS_copy_fast");
    if (!bytes) return {};
    // The copy keeps the source's extension, so "save.dat" gets a temporary name ending ".dat".
    std::string to = FS_unique_fname("", from.extension().string());
    if (to.empty() || !write_whole(to, *bytes, "FS_copy_fast")) return {};
    return to;
}

std::string FS_import_image(const std::string& name) {
    const std::filesystem::path from = plat().resolve(name, "FS_import_image");
    if (from.empty()) return {};
    // The image is decoded before any temporary name is taken, so an unreadable picture uses no
    // counter value.
    const std::optional<Image> img = read_image(from, "FS_import_image");
    if (!img) return {};
    std::string to = FS_unique_fname("", ".png");
    if (to.empty()) return {};
    // The decoded pixels are written out again as PNG, whatever format the source file had.
    if (std::string error; !save_png(*img, to, &error)) {
        runner_error("FS_import_image: " + error);
        return {};
    }
    return to;
}

double FS_export_raw(const std::string& temporary, const std::string& target) {
    // Same order of checks as export_image, but the bytes are copied unchanged, up to
    // kMaxFileBytes.
    const std::filesystem::path from = temporary_path(temporary);
    if (from.empty()) return fail("FS_export_raw: not a temporary file: " + temporary);
    const std::filesystem::path to = plat().resolve(target, "FS_export_raw");
    if (to.empty()) return 0;
    const std::optional<std::string> bytes = read_whole(from, "FS_export_raw");
    return bytes && write_whole(to, *bytes, "FS_export_raw") ? 1 : 0;
}

double FS_export_image(const std::string& temporary, const std::string& target) {
    return export_image(temporary, target, "FS_export_image");
}

double FS_export_image_adv(const std::string& temporary, const std::string& target, double) {
    // The option argument is ignored, so this behaves exactly like FS_export_image.
    return export_image(temporary, target, "FS_export_image_adv");
}

double FS_export_sound(const std::string&, const std::string&) {
    return unsupported("FS_export_sound");
}

// ---- buffers ---------------------------------------------------------------------------------

namespace {
// Kept as a double so it can be compared directly with the double sizes the game passes.
constexpr double kMaxBufferBytes = 64.0 * 1024 * 1024;
}

int buffer_create(double size, int, double) {
    // The negated range test also refuses NaN. The type and alignment arguments are ignored.
    if (!(size >= 0 && size <= kMaxBufferBytes)) {
        runner_error("buffer_create: size out of range");
        return -1;
    }
    FileState& f = files();
    const int id = f.next_buffer++;
    // A fractional size is cut down, so 10.9 makes a 10-byte buffer, filled with zeros.
    f.buffers[id].assign(static_cast<std::size_t>(size), 0);
    return id;
}

void buffer_delete(int buffer) {
    // An unknown id is reported by buffer_of, and nothing is erased.
    if (buffer_of(buffer, "buffer_delete") != nullptr) files().buffers.erase(buffer);
}

bool buffer_exists(int buffer) { return files().buffers.count(buffer) > 0; }

double buffer_get_size(int buffer) {
    const auto* b = buffer_of(buffer, "buffer_get_size");
    return b != nullptr ? static_cast<double>(b->size()) : 0;
}

void buffer_poke(int buffer, double offset, int, double value) {
    auto* b = buffer_of(buffer, "buffer_poke");
    // Offsets are checked as doubles, so negatives, NaN and values past the end write nothing.
    // In-range fractions are cut down, so 2.9 writes byte 2.
    if (b == nullptr || !(offset >= 0 && offset < static_cast<double>(b->size()))) return;
    (*b)[static_cast<std::size_t>(offset)] =
        static_cast<std::uint8_t>(static_cast<long long>(value) & 0xFF);
}

double buffer_peek(int buffer, double offset, int) {
    const auto* b = buffer_of(buffer, "buffer_peek");
    // An out-of-range read gives 0, which looks the same as a stored zero byte.
    if (b == nullptr || !(offset >= 0 && offset < static_cast<double>(b->size()))) return 0;
    return (*b)[static_cast<std::size_t>(offset)];
}

bool buffer_save(int buffer, const std::string& name) {
    // Passing the largest buffer size means clamp_count trims it to the whole buffer.
    return buffer_save_ext(buffer, name, 0, kMaxBufferBytes);
}

bool buffer_save_ext(int buffer, const std::string& name, double offset, double size) {
    const auto* b = buffer_of(buffer, "buffer_save");
    if (b == nullptr) return false;
    const std::filesystem::path path = file_path(name, "buffer_save");
    if (path.empty()) return false;
    // The offset is clamped first, and the count is then clamped to what remains after it. For
    // example, a 100-byte buffer with offset 90 and size 50 saves bytes 90 to 99.
    const std::size_t from = clamp_count(offset, b->size());
    const std::size_t count = clamp_count(size, b->size() - from);
    const std::string_view bytes(reinterpret_cast<const char*>(b->data()) + from, count);
    return write_whole(path, bytes, "buffer_save");
}

int buffer_load(const std::string& name) {
    // Temporary names are accepted as well as save-area names, so FS_copy_fast results can be
    // loaded here.
    const std::filesystem::path path = file_path(name, "buffer_load");
    if (path.empty()) return -1;
    const std::optional<std::string> bytes = read_whole(path, "buffer_load");
    if (!bytes) return -1;
    // buffer_create(0, ...) only claims a fresh id. Its empty byte block is then replaced by the
    // file's bytes, which read_whole caps at the same 64 MiB.
    const int id = buffer_create(0, buffer_fixed, 1);
    files().buffers[id].assign(bytes->begin(), bytes->end());
    return id;
}

void buffer_load_ext(int buffer, const std::string& name, double offset) {
    auto* b = buffer_of(buffer, "buffer_load_ext");
    if (b == nullptr) return;
    const std::filesystem::path path = file_path(name, "buffer_load_ext");
    if (path.empty()) return;
    const std::optional<std::string> bytes = read_whole(path, "buffer_load_ext");
    if (!bytes) return;
    // The buffer never grows. For example, a 100-byte buffer at offset 96 takes only the first 4
    // bytes of a 10-byte file.
    const std::size_t from = clamp_count(offset, b->size());
    const std::size_t count = std::min(bytes->size(), b->size() - from);
    std::copy_n(bytes->begin(), count, b->begin() + static_cast<std::ptrdiff_t>(from));
}

// ---- images from and to files -----------------------------------------------------------------

namespace {

// Pictures read from files are kept to a size the drawing code handles easily.
constexpr int kMaxImageSide = 8192;

std::optional<Image> image_file(const std::string& name, bool removeback, const char* caller) {
    // The size limit is checked before removeback, so an oversized picture is refused before any
    // pixel work.
    const std::filesystem::path path = file_path(name, caller);
    if (path.empty()) return std::nullopt;
    std::optional<Image> img = read_image(path, caller);
    if (!img) return std::nullopt;
    if (img->width > kMaxImageSide || img->height > kMaxImageSide) {
        runner_error(std::string(caller) + ": " + path.string() + " is larger than " +
                     std::to_string(kMaxImageSide) + " pixels a side");
        return std::nullopt;
    }
    if (removeback && img->width > 0 && img->height > 0) {
        // The bottom-left pixel is the background colour. Every pixel equal to it, anywhere in the
        // picture, is set to 0.
        const std::uint32_t back = img->at(0, img->height - 1);
        for (std::uint32_t& px : img->pixels) {
            if (px == back) px = 0;
        }
    }
    return img;
}

bool save_image(const Image& img, const std::string& name, const char* caller) {
    const std::filesystem::path path = file_path(name, caller);
    if (path.empty()) return false;
    // The path is resolved first, so a refused name is reported by resolve before the picture's
    // size is checked.
    if (img.width <= 0 || img.height <= 0) return fail(std::string(caller) + ": an empty picture");
    ensure_private_folder(path.parent_path());
    std::string error;
    return save_png(img, plat().folder_of(path).get(), path.string(), &error) ||
           fail(std::string(caller) + ": " + error);
}

Image crop(const Image& from, int x, int y, int w, int h) {
    // Negative sizes give an empty part. Pixels that fall outside `from` are not copied and keep
    // whatever Image's constructor gave them.
    Image part(std::max(w, 0), std::max(h, 0));
    for (int j = 0; j < part.height; ++j) {
        for (int i = 0; i < part.width; ++i) {
            const int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < from.width && sy < from.height) {
                part.at(i, j) = from.at(sx, sy);
            }
        }
    }
    return part;
}

int to_int(double v) {
    // v == v is false only for NaN, which becomes 0. Other values are clamped to int's range
    // before the cast.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// A sprite of `count` frames cut from `img`, with a box mask over the whole frame.
std::optional<SpriteAsset> sprite_from(Image img, double count, double xorig, double yorig,
                                       const char* caller) {
    const int n = to_int(count);
    // The check n < 1 also prevents the modulo by zero. For example, width 96 with count 3 gives
    // 32-pixel frames, while width 100 with count 3 is refused.
    if (n < 1 || n > img.width || img.width % n != 0) {
        runner_error(std::string(caller) + ": the picture does not split into " +
                     std::to_string(n) + " frames");
        return std::nullopt;
    }
    SpriteAsset s;
    s.width = img.width / n;
    s.height = img.height;
    s.xorigin = to_int(xorig);
    s.yorigin = to_int(yorig);
    // Frames are cut left to right from one row, each the full picture height.
    for (int f = 0; f < n; ++f) s.frames.push_back(crop(img, f * s.width, 0, s.width, s.height));
    s.bbox_left = s.bbox_top = 0;
    s.bbox_right = s.width - 1;
    s.bbox_bottom = s.height - 1;
    return s;
}

template <class List>
bool valid_index(const List& list, int index, const char* caller) {
    // Shared by the background, sprite and sound tables. The index is checked before any file is
    // read.
    if (index >= 0 && index < static_cast<int>(list.size())) return true;
    return fail(std::string(caller) + ": no asset " + std::to_string(index));
}

}  // namespace

int background_add(const std::string& name, bool removeback, bool) {
    std::optional<Image> img = image_file(name, removeback, "background_add");
    if (!img) return -1;
    auto& list = runner().assets.backgrounds;
    BackgroundAsset b;
    // The name uses the index the asset is about to take. For example, adding to a list of 5 names
    // it "__newbackground5" and returns 5.
    b.name = "__newbackground" + std::to_string(list.size());
    b.set_image(std::move(*img));
    list.push_back(std::move(b));
    return static_cast<int>(list.size()) - 1;
}

bool background_replace(int background, const std::string& name, bool removeback, bool) {
    auto& list = runner().assets.backgrounds;
    if (!valid_index(list, background, "background_replace")) return false;
    std::optional<Image> img = image_file(name, removeback, "background_replace");
    if (!img) return false;
    // The background keeps its place and name; only its pixels change.
    BackgroundAsset& b = list[static_cast<std::size_t>(background)];
    b.set_image(std::move(*img));
    return true;
}

bool background_save(int background, const std::string& name) {
    const auto& list = runner().assets.backgrounds;
    if (!valid_index(list, background, "background_save")) return false;
    return save_image(list[static_cast<std::size_t>(background)].pixels(), name, "background_save");
}

int sprite_add(const std::string& name, double count, bool removeback, bool, double xorig,
               double yorig) {
    std::optional<Image> img = image_file(name, removeback, "sprite_add");
    if (!img) return -1;
    // The asset is named only after the split succeeds, with the index it then takes.
    std::optional<SpriteAsset> s = sprite_from(std::move(*img), count, xorig, yorig, "sprite_add");
    if (!s) return -1;
    auto& list = runner().assets.sprites;
    s->name = "__newsprite" + std::to_string(list.size());
    list.push_back(std::move(*s));
    return static_cast<int>(list.size()) - 1;
}

bool sprite_replace(int sprite, const std::string& name, double count, bool removeback, bool,
                    double xorig, double yorig) {
    auto& list = runner().assets.sprites;
    if (!valid_index(list, sprite, "sprite_replace")) return false;
    std::optional<Image> img = image_file(name, removeback, "sprite_replace");
    if (!img) return false;
    std::optional<SpriteAsset> s =
        sprite_from(std::move(*img), count, xorig, yorig, "sprite_replace");
    if (!s) return false;
    SpriteAsset& old = list[static_cast<std::size_t>(sprite)];
    // The new sprite takes over the old one's name, then replaces it whole, including its origin
    // and bounding box.
    s->name = old.name;
    old = std::move(*s);
    return true;
}

bool sprite_save(int sprite, double subimage, const std::string& name) {
    const auto& list = runner().assets.sprites;
    if (!valid_index(list, sprite, "sprite_save")) return false;
    const SpriteAsset& s = list[static_cast<std::size_t>(sprite)];
    const int n = static_cast<int>(s.frames.size());
    const int f = to_int(subimage);
    // The empty check comes before the modulo so it never divides by zero.
    if (n == 0) return fail("sprite_save: the sprite has no frames");
    // The subimage wraps both ways. With 4 frames, -1 gives frame 3 and 9 gives frame 1.
    return save_image(s.frames[static_cast<std::size_t>(((f % n) + n) % n)], name, "sprite_save");
}

bool sprite_save_strip(int sprite, const std::string& name) {
    const auto& list = runner().assets.sprites;
    if (!valid_index(list, sprite, "sprite_save_strip")) return false;
    const SpriteAsset& s = list[static_cast<std::size_t>(sprite)];
    const int n = static_cast<int>(s.frames.size());
    // The frames are laid side by side. A sprite with no frames gives a 0-wide strip, which
    // save_image refuses as empty.
    Image strip(s.width * n, s.height);
    for (int f = 0; f < n; ++f) {
        const Image& frame = s.frames[static_cast<std::size_t>(f)];
        // The copy is bounded by both the frame's size and the sprite's size, so a frame that
        // differs from the sprite's size neither overruns nor is skipped.
        for (int y = 0; y < std::min(frame.height, s.height); ++y) {
            for (int x = 0; x < std::min(frame.width, s.width); ++x) {
                strip.at(f * s.width + x, y) = frame.at(x, y);
            }
        }
    }
    return save_image(strip, name, "sprite_save_strip");
}

bool surface_save(int surface, const std::string& name) {
    // A null result means there is no such surface, which is reported by its number.
    const Image* img = runner().gfx.surface(surface);
    if (img == nullptr) return fail("surface_save: no surface " + std::to_string(surface));
    return save_image(*img, name, "surface_save");
}

bool surface_save_part(int surface, const std::string& name, double x, double y, double w,
                       double h) {
    const Image* img = runner().gfx.surface(surface);
    if (img == nullptr) return fail("surface_save_part: no surface " + std::to_string(surface));
    // The size is checked as doubles, before to_int, so NaN and fractions below 1 are refused. The
    // x and y may be anywhere, and the parts outside the surface are left as crop builds them.
    if (!(w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide)) {
        return fail("surface_save_part: an empty or oversized part");
    }
    return save_image(crop(*img, to_int(x), to_int(y), to_int(w), to_int(h)), name,
                      "surface_save_part");
}

// ---- sounds from files ------------------------------------------------------------------------

namespace {

std::optional<SoundAsset> sound_file(const std::string& name, double kind, const char* caller) {
    const std::filesystem::path path = file_path(name, caller);
    if (path.empty()) return std::nullopt;
    // The readability check and the 64 MiB size cap come before decoding, so read_wav never sees a
    // file that fails either.
    if (const std::string problem = unreadable_file(path); !problem.empty()) {
        runner_error(std::string(caller) + ": cannot read " + path.string() + ": " + problem);
        return std::nullopt;
    }
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        runner_error(std::string(caller) + ": " + path.string() + " is larger than 64 MiB");
        return std::nullopt;
    }
    SoundAsset s;
    try {
        // Decoder exceptions are turned into a report the same way as picture loads.
        read_wav(path, s);
    } catch (const std::exception& e) {
        report_load_problem(caller, path, e);
        return std::nullopt;
    }
    // A file that decodes but holds no sample frames is refused.
    if (s.frame_count() == 0) {
        runner_error(std::string(caller) + ": " + path.string() + ": no samples");
        return std::nullopt;
    }
    // Kinds 1 and 3 become music, and every other value, NaN included, becomes an effect.
    s.kind = kind == 1 || kind == 3 ? SoundKind::Music : SoundKind::Effect;
    return s;
}

}  // namespace

int sound_add(const std::string& name, double kind, bool) {
    std::optional<SoundAsset> s = sound_file(name, kind, "sound_add");
    if (!s) return -1;
    SoundTable& list = runner().assets.sounds;
    s->name = "__newsound" + std::to_string(list.size());
    // Returns whatever index list.add gives the new sound.
    return list.add(std::move(*s));
}

bool sound_replace(int sound, const std::string& name, double kind, bool) {
    SoundTable& list = runner().assets.sounds;
    if (!valid_index(list, sound, "sound_replace")) return false;
    std::optional<SoundAsset> s = sound_file(name, kind, "sound_replace");
    if (!s) return false;
    // The new sound keeps the name of the sound it replaces.
    s->name = list[static_cast<std::size_t>(sound)].name;
    list.replace(static_cast<std::size_t>(sound), std::move(*s));
    return true;
}

// ---- 3D models --------------------------------------------------------------------------------

namespace {

Model* model_of(int model, const char* caller) {
    // An unknown model id is reported and gives nullptr, the same way as buffer_of.
    auto it = files().models.find(model);
    if (it != files().models.end()) return &it->second;
    runner_error(std::string(caller) + ": no model " + std::to_string(model));
    return nullptr;
}

}  // namespace

int d3d_model_create() {
    FileState& f = files();
    const int id = f.next_model++;
    // Each id starts out as an empty Model.
    f.models[id] = Model{};
    return id;
}

void d3d_model_destroy(int model) {
    if (model_of(model, "d3d_model_destroy") != nullptr) files().models.erase(model);
}

bool d3d_model_load(int model, const std::string& name) {
    // The model must already exist; loading into an id does not create it.
    Model* m = model_of(model, "d3d_model_load");
    if (m == nullptr) return false;
    const std::filesystem::path path = file_path(name, "d3d_model_load");
    if (path.empty()) return false;
    const std::optional<std::string> text = read_whole(path, "d3d_model_load");
    if (!text) return false;
    std::string error;
    // Parse errors are reported with the resolved path put in front.
    if (!parse_model(*text, *m, error)) {
        return fail("d3d_model_load: " + path.string() + ": " + error);
    }
    return true;
}

bool d3d_model_save(int model, const std::string& name) {
    const Model* m = model_of(model, "d3d_model_save");
    if (m == nullptr) return false;
    const std::filesystem::path path = file_path(name, "d3d_model_save");
    if (path.empty()) return false;
    // The model is turned into text and written in one atomic step, like the buffer saves.
    return write_whole(path, format_model(*m), "d3d_model_save");
}

}  // namespace engine
