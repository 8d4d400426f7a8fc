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
// - writers of one folder take turns under an advisory lock on the folder, so a
//   read-change-write of one program never undoes another's. A writer waits for it only a
//   few milliseconds; an update that finds it busy says so and is tried again by its caller
//   (the settings writer, engine/settings/writer.h, does that on its own thread);
// - temporary files that a killed writer left behind (only names of our own fixed shape) are
//   removed by the next writer that really holds the lock. Where the file system has no lock
//   (flock fails with ENOLCK and the like) only those a day old are, as another writer may
//   still be using a younger one;
// - the file's extended attributes (and with them its ACL) go over to the new file.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/read_file.h"

namespace engine {

// Replaces `path` with `bytes`. False with `error` ("<file>: <why>") when it could not; the
// old file is then as it was. When another program holds the folder's lock past the brief
// wait, the file is replaced without it (the rename is whole either way). A pipe or device
// gets at most kPipeWriteLimit in all, however slowly its reader takes the bytes.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);
// The same, reached through `folder` (the handle of the file's folder, held open) when it is
// given, never by the folder's name; by `path` when it is null.
bool write_file_atomic(const FolderHandle* folder, const std::filesystem::path& path,
                       std::string_view bytes, std::string* error = nullptr);

// Builds the new contents from the file as it is now (read with a cap of `max_bytes`) while
// holding the folder's lock, then replaces the file as write_file_atomic does. `make`
// returns nothing to leave the file alone (setting its `error` to say why, or leaving it
// empty when nothing needs to be written); the call then returns whether `error` is empty.
// When another program holds the folder's lock past the brief wait, nothing is written and
// `busy` (when given) is set, unless `even_if_busy`: then the update is made without the lock.
using FileUpdate =
    std::function<std::optional<std::string>(const FileText& now, std::string& error)>;
bool update_file_atomic(const std::filesystem::path& path, std::size_t max_bytes,
                        const FileUpdate& make, std::string* error = nullptr, bool* busy = nullptr,
                        bool even_if_busy = false);
bool update_file_atomic(const FolderHandle* folder, const std::filesystem::path& path,
                        std::size_t max_bytes, const FileUpdate& make, std::string* error = nullptr,
                        bool* busy = nullptr, bool even_if_busy = false);

// How long a pipe's reader may take the bytes of one write, in all.
inline constexpr std::chrono::seconds kPipeWriteLimit{10};

// The calls the writer makes that a file system may not support, and the bound on a pipe's
// reader, replaceable so that tests can play a file system without them.
struct WriteCalls {
    int (*lock)(int fd, int operation) = nullptr;              // flock
    int (*reserve)(int fd, off_t at, off_t length) = nullptr;  // posix_fallocate
    std::chrono::milliseconds pipe_limit = kPipeWriteLimit;
};
WriteCalls& write_calls();

}  // namespace engine
