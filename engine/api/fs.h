// The file-system extension's functions, with their own names, and the runner's buffers,
// which read and write files. Bare file names resolve in runner().platform's working folder
// (the save area), never in the process's working directory; a name that would leave it is
// refused on the error display. The settings functions give 0, which the game ignores.
// Pictures, sounds and 3D models from and to files are in assets.h, under the same rules.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

double FS_ini_open(const std::string& name);
double FS_ini_read_real(const std::string& section, const std::string& key, double fallback);
double FS_ini_write_real(const std::string& section, const std::string& key, double value);
double FS_ini_section_exists(const std::string& section);  // 1 or 0
double FS_ini_close();
// The text stored under section/key in the settings file FS_ini_open opened, as written
// (FS_ini_read_real gives the fallback for text that is no number); none when no file is
// open or the key is absent.
std::optional<std::string> ini_stored_text(const std::string& section, const std::string& key);
// Why the settings file's last FS_ini_close that had writes did not save them, without the
// file's path; "" after one that saved them.
std::string ini_last_error();
// Whether the settings file's writes wait for another program's lock on its folder: the file
// then reads as written, but what is held is not on disk yet.
bool ini_held();
double FS_file_exists(const std::string& name);  // 1 for an existing regular file
double FS_set_game_save_area(const std::string& folder);
double FS_set_working_directory(const std::string& folder);
double FS_clean_temporary();

// Temporary files: they live in the runner's temporary folder, which FS_clean_temporary
// removes. A failure is reported and gives "" (names) or 0 (exports); success gives 1.
//
// A fresh name in the temporary folder ending in `ending` (a plain name part, or "").
std::string FS_unique_fname(const std::string& prefix, const std::string& ending);
// A temporary copy of the save-area file `name`, for the runner's load functions.
std::string FS_copy_fast(const std::string& name);
// A temporary PNG of the save-area image `name` (PNG or BMP), read and checked first.
std::string FS_import_image(const std::string& name);
// Puts the temporary file at the save-area name `target`, replacing what is there in one
// step: as it is (raw) or re-encoded as PNG once it reads as an image. The option of the
// _adv export has no use here.
double FS_export_raw(const std::string& temporary, const std::string& target);
double FS_export_image(const std::string& temporary, const std::string& target);
double FS_export_image_adv(const std::string& temporary, const std::string& target, double option);
// Declared by the extension but unused by the game: it reports "unsupported".
double FS_export_sound(const std::string& temporary, const std::string& target);

// ---- buffers: blocks of bytes by id ---------------------------------------------------------
inline constexpr int buffer_fixed = 0;
inline constexpr int buffer_u8 = 1;
// A zero-filled buffer of `size` bytes (0 to 64 MiB); -1 for another size.
int buffer_create(double size, int type, double alignment);
void buffer_delete(int buffer);
bool buffer_exists(int buffer);
double buffer_get_size(int buffer);
// One byte (buffer_u8) at `offset`; outside the buffer: no write, and a read of 0.
void buffer_poke(int buffer, double offset, int type, double value);
double buffer_peek(int buffer, double offset, int type);
// Saves the buffer (or `size` bytes of it from `offset`) to a file: a bare name in the save
// area, or a name from FS_unique_fname. False on failure (reported).
bool buffer_save(int buffer, const std::string& name);
bool buffer_save_ext(int buffer, const std::string& name, double offset, double size);
// A new buffer holding the file; -1 on failure (reported).
int buffer_load(const std::string& name);
// Reads the file into `buffer` from `offset`, as far as the buffer reaches.
void buffer_load_ext(int buffer, const std::string& name, double offset);

}  // namespace engine
