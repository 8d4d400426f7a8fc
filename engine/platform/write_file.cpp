#include "engine/platform/write_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor once (the lock goes with it).
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now; false with errno set when the close reports an error.
    bool reset() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string why(const fs::path& path, const std::string& what, int err) {
    return path.string() + ": " + what + ": " + std::strerror(err);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Where a write of `path` lands: a symbolic link (and a chain of them) is followed to the
// file it names, so the link itself survives the rename.
std::optional<fs::path> through_links(fs::path path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) {
            error = path.string() + ": cannot follow the link: " + ec.message();
            return std::nullopt;
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    error = path.string() + ": too many levels of links";
    return std::nullopt;
}

std::string temporary_prefix(const fs::path& target) {
    return "." + target.filename().string() + ".";
}

// A temporary name of ours for `target`: the prefix and six letters or digits.
bool is_temporary_of(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Every writer of the folder holds its lock while its temporary file exists, so under the
// lock a temporary name of this target is a leftover of a writer that was killed.
void remove_leftovers(const fs::path& folder, const fs::path& target) {
    const std::string prefix = temporary_prefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (is_temporary_of(name, prefix) && fs::is_regular_file(it->symlink_status(ignored))) {
            fs::remove(it->path(), ignored);
        }
    }
}

// A new file beside `target`, created with the user's usual permissions (the umask applies).
int create_temporary(const fs::path& folder, const fs::path& target, fs::path& name) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<int> letter(0, 61);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string file = temporary_prefix(target);
        for (int i = 0; i < 6; ++i) file += kLetters[letter(pick)];
        name = folder / file;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Devices and pipes take the bytes where they are; nothing can be renamed over them.
bool write_in_place(const fs::path& path, std::string_view bytes, std::string& error) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = why(path, "cannot open", errno);
        return false;
    }
    if (!write_all(fd.get(), bytes) || !fd.reset()) {
        error = why(path, "cannot write", errno);
        return false;
    }
    return true;
}

bool replace(const fs::path& path, const std::function<bool(const fs::path&, std::string&)>& write,
             std::string& error) {
    const std::optional<fs::path> found = through_links(path, error);
    if (!found) return false;
    const fs::path& target = *found;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    Fd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0) {
        error = why(path, "cannot write into its folder", errno);
        return false;
    }
    while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        error = path.string() + ": a folder, not a file";
        return false;
    }
    // Permissions do not stop the owner's rename, nor root: the mode says what the owner meant.
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        error = path.string() + ": the file is read-only, so it is left as it is";
        return false;
    }
    remove_leftovers(folder, target);
    return write(target, error);
}

bool commit(const fs::path& path, const fs::path& target, std::string_view bytes,
            std::string& error) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    fs::path tmp;
    Fd fd(create_temporary(folder, target, tmp));
    if (fd.get() < 0) {
        error = why(path, "cannot create a temporary file beside it", errno);
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);
    const bool written = write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0 && fd.reset();
    if (!written || std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        fd.reset();
        ::unlink(tmp.c_str());
        error = why(path, written ? "cannot replace it" : "cannot write", err);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

}  // namespace

bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error) {
    std::string problem;
    struct stat st {};
    bool ok = false;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ok = write_in_place(path, bytes, problem);
    } else {
        ok = replace(
            path,
            [&](const fs::path& target, std::string& e) { return commit(path, target, bytes, e); },
            problem);
    }
    if (!ok && error) *error = std::move(problem);
    return ok;
}

bool update_file_atomic(const fs::path& path, std::size_t max_bytes, const FileUpdate& make,
                        std::string* error) {
    std::string problem;
    const bool ok = replace(
        path,
        [&](const fs::path& target, std::string& e) {
            const std::optional<std::string> bytes = make(read_file_capped(target, max_bytes), e);
            if (!bytes) return e.empty();
            return commit(path, target, *bytes, e);
        },
        problem);
    if (!ok && error) *error = std::move(problem);
    return ok;
}

}  // namespace engine
