// Reading a user's file without trusting it: only regular files are read (a directory, a
// device such as /dev/zero or a pipe is refused), and never more than a cap.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

class FolderHandle;

struct FileText {
    enum class Status { Whole, Cut, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;   // the file, or its first max_bytes when Cut
    std::string error;  // why it is Missing or Unreadable, or how large a Cut file is
    bool whole() const { return status == Status::Whole; }
};

FileText read_file_capped(const std::filesystem::path& path, std::size_t max_bytes);
// `name` relative to the folder `dir` (a descriptor, or AT_FDCWD), not by the folder's name.
FileText read_file_at(int dir, const std::filesystem::path& name, std::size_t max_bytes);
// Through `folder` (the handle of the file's folder) when it is given, else by `path`.
FileText read_file_capped(const FolderHandle* folder, const std::filesystem::path& path,
                          std::size_t max_bytes);

// A name that is missing is looked up this many times more before it counts as missing, at
// the look-up and at the open after it: a file system may show no file for a moment while
// another program renames over it.
inline constexpr int kMissingRetries = 3;

// The calls the reader makes, replaceable so that tests can play such a file system.
struct ReadCalls {
    int (*stat_at)(int dir, const char* name, struct stat* st, int flags) = nullptr;
    int (*open_at)(int dir, const char* name, int flags) = nullptr;
    ssize_t (*read)(int fd, void* buffer, std::size_t size) = nullptr;
};
ReadCalls& read_calls();

// Why `path` cannot be read as a file ("missing file", "a folder, not a file", "not a regular
// file", "cannot read: Permission denied", ...); empty when it can.
std::string unreadable_file(const std::filesystem::path& path);

// The message for a file that was not read whole, e.g. "/x/keys.txt: not a regular file".
std::string file_problem(const std::filesystem::path& path, const FileText& f);

}  // namespace engine
