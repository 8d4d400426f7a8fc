// Writing a file so that a failure never costs the old one. Every file the programs write
// (settings, screenshots, state dumps, saves) goes through here:
// - the new text goes to a temporary file beside the target (unnamed where the system offers
//   it), is flushed, checked and synced, then renamed over the target, so a full disk or a
//   kill leaves the old file whole; the new file keeps the old one's owner, group and mode;
// - a file with other hard links, or whose owner this process may not keep, is written in
//   place (room for the new text is taken first, so a full disk still leaves the old text);
// - a symbolic link is written through: its target is replaced and the link stays;
// - a file without write permission is refused and left as it is, with the cause (its mode,
//   its owner, its folder) in the message;
// - a device or pipe (/dev/stdout, /dev/full) is written in place without blocking: a pipe
//   nobody reads, or one whose reader stops taking bytes, is reported; a disk device is refused;
// - writers of one folder take turns under an advisory lock on the folder, waited for a short
//   bounded time, so a read-change-write of one program never undoes another's; temporary
//   files that a killed writer left behind (only names of our own fixed shape) are removed
//   by the next writer that holds the lock.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/read_file.h"

namespace engine {

// Replaces `path` with `bytes`. False with `error` ("<file>: <why>") when it could not; the
// old file is then as it was. When another program holds the folder's lock past the wait,
// the file is replaced without it (the rename is whole either way).
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

// Builds the new contents from the file as it is now (read with a cap of `max_bytes`) while
// holding the folder's lock, then replaces the file as write_file_atomic does. `make`
// returns nothing to leave the file alone (setting its `error` to say why, or leaving it
// empty when nothing needs to be written); the call then returns whether `error` is empty.
// When another program holds the folder's lock past the wait, nothing is written, and
// `busy` (when given) is set.
using FileUpdate =
    std::function<std::optional<std::string>(const FileText& now, std::string& error)>;
bool update_file_atomic(const std::filesystem::path& path, std::size_t max_bytes,
                        const FileUpdate& make, std::string* error = nullptr, bool* busy = nullptr);

}  // namespace engine
