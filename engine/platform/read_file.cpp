#include "engine/platform/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/platform/fd.h"
#include "engine/platform/save_area.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string cannot_read(int err) { return std::string("cannot read: ") + std::strerror(err); }

// The file's type, or why it is no regular file (then `status` says Missing or Unreadable).
std::string type_problem(int dir, const fs::path& name, FileText::Status& status) {
    struct stat st {};
    int err = 0;
    for (int attempt = 0; attempt <= kMissingRetries; ++attempt) {
        err = read_calls().stat_at(dir, name.c_str(), &st, 0) == 0 ? 0 : errno;
        if (err != ENOENT) break;
    }
    if (err == ENOENT || err == ENOTDIR) {
        // A link to nowhere is there but cannot be read; a plain absent name is missing.
        struct stat link {};
        const bool dangling =
            ::fstatat(dir, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
        status = dangling ? FileText::Status::Unreadable : FileText::Status::Missing;
        return dangling ? "a link to a missing file" : "missing file";
    }
    status = FileText::Status::Unreadable;
    if (err != 0) return cannot_read(err);
    if (!S_ISREG(st.st_mode)) {
        return S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    }
    return {};
}

}  // namespace

ReadCalls& read_calls() {
    static ReadCalls calls{
        ::fstatat, [](int dir, const char* name, int flags) { return ::openat(dir, name, flags); },
        ::read};
    return calls;
}

std::string unreadable_file(const fs::path& path) {
    FileText::Status status{};
    if (std::string problem = type_problem(AT_FDCWD, path, status); !problem.empty()) {
        return problem;
    }
    const Fd in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return in.get() >= 0 ? std::string() : cannot_read(errno);
}

FileText read_file_capped(const fs::path& path, std::size_t max_bytes) {
    return read_file_at(AT_FDCWD, path, max_bytes);
}

FileText read_file_capped(const FolderHandle* folder, const fs::path& path, std::size_t max_bytes) {
    return folder ? read_file_at(folder->fd(), path.filename(), max_bytes)
                  : read_file_at(AT_FDCWD, path, max_bytes);
}

FileText read_file_at(int dir, const fs::path& name, std::size_t max_bytes) {
    FileText out;
    Fd in;
    for (int attempt = 0;; ++attempt) {
        out.error = type_problem(dir, name, out.status);
        if (!out.error.empty()) return out;
        in.assign(
            read_calls().open_at(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        // Gone again between the look-up and the open: another program's rename, looked up anew.
        if (in.get() >= 0 || errno != ENOENT || attempt == kMissingRetries) break;
    }
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        out.status = FileText::Status::Unreadable;
        out.error = cannot_read(errno);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {  // swapped since the look-up
        out.status = FileText::Status::Unreadable;
        out.error = "not a regular file";
        return out;
    }
    // Room for the size on disk and one byte more, so that a file takes one allocation of its
    // own size and the read into that last byte sees its end. Only a file larger than it said
    // (files in /proc, one growing while read) makes more room. One byte past the cap tells a
    // file of exactly max_bytes from a longer one.
    constexpr std::size_t kChunk = 64 * 1024;
    const std::size_t on_disk = st.st_size > 0
                                    ? static_cast<std::size_t>(std::min<std::uintmax_t>(
                                          static_cast<std::uintmax_t>(st.st_size), max_bytes))
                                    : std::min(kChunk - 1, max_bytes);
    out.text.resize(on_disk + 1);
    std::size_t had = 0;
    while (had <= max_bytes) {
        if (had == out.text.size()) out.text.resize(std::min(had + kChunk, max_bytes + 1));
        const ssize_t n = read_calls().read(in.get(), out.text.data() + had, out.text.size() - had);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.text.clear();
            out.status = FileText::Status::Unreadable;
            out.error = cannot_read(errno);
            return out;
        }
        if (n == 0) break;
        had += static_cast<std::size_t>(n);
    }
    out.text.resize(had);
    if (out.text.size() > max_bytes) {
        out.text.resize(max_bytes);
        out.status = FileText::Status::Cut;
        out.error = "larger than " + std::to_string(max_bytes) + " bytes";
        return out;
    }
    out.status = FileText::Status::Whole;
    return out;
}

std::string file_problem(const fs::path& path, const FileText& f) {
    return path.string() + ": " + (f.whole() ? std::string("read") : f.error);
}

}  // namespace engine
