// Writing a file so that a failure never costs the old one. Every file the programs write
// (settings, screenshots, state dumps, saves) goes through here:
// - the new text goes to a temporary file beside the target, is flushed, checked and synced,
//   then renamed over the target, so a full disk or a kill leaves the old file whole;
// - a symbolic link is written through: its target is replaced and the link stays;
// - a file without write permission (made read-only by its owner) is refused and left as it is;
// - a device or pipe (/dev/stdout, /dev/full) is written in place, with every error checked;
// - writers of one folder take turns under an advisory lock on the folder, so a read-change-
//   write of one program never undoes another's, and temporary files that a killed writer
//   left behind are removed at the next write of the same file.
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
// old file is then as it was.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

// Builds the new contents from the file as it is now (read with a cap of `max_bytes`) while
// holding the folder's lock, then replaces the file as write_file_atomic does. `make`
// returns nothing to leave the file alone (setting its `error` to say why, or leaving it
// empty when nothing needs to be written); the call then returns whether `error` is empty.
using FileUpdate =
    std::function<std::optional<std::string>(const FileText& now, std::string& error)>;
bool update_file_atomic(const std::filesystem::path& path, std::size_t max_bytes,
                        const FileUpdate& make, std::string* error = nullptr);

}  // namespace engine
