#include "engine/platform/write_file.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// How long a writer waits for another holder of the folder's lock: well under a second of
// play, far more than a write of settings or a screenshot takes.
constexpr std::chrono::milliseconds kLockWait{400};
// How long a pipe's reader may leave it full before the write gives up.
constexpr int kPipeWaitMs = 1000;

// Our temporary names: a tag nobody types by chance and a long random part. Only this exact
// shape is ever removed as a leftover. It does not hold the target's name, so it fits beside
// a target of any legal length.
constexpr std::string_view kTemporaryTag = ".tarnwick-write-";
constexpr std::size_t kTemporaryRandom = 24;
constexpr char kTemporaryLetters[] = "0123456789abcdef";

// Closes a descriptor once (the lock goes with it).
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void assign(int fd) {
        reset();
        fd_ = fd;
    }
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

// "0644"
std::string mode_text(mode_t mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
    return buf;
}

std::string user_text(uid_t uid) {
    if (uid == ::geteuid()) return "you";
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
        return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
    }
    return "uid " + std::to_string(uid);
}

// Writes everything; a descriptor opened without blocking (a pipe) waits a bounded time for
// room, so a reader that stops reading cannot stop the program.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kPipeWaitMs);
            if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
            errno = ready == 0 ? ETIMEDOUT : errno;
            return false;
        }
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

fs::path folder_of(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string random_temporary_name() {
    std::random_device seed;
    std::mt19937_64 pick((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    std::uniform_int_distribution<int> letter(0, 15);
    std::string name(kTemporaryTag);
    for (std::size_t i = 0; i < kTemporaryRandom; ++i) name += kTemporaryLetters[letter(pick)];
    return name;
}

bool is_temporary_name(std::string_view name) {
    if (name.size() != kTemporaryTag.size() + kTemporaryRandom ||
        name.substr(0, kTemporaryTag.size()) != kTemporaryTag) {
        return false;
    }
    for (char c : name.substr(kTemporaryTag.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Every writer of the folder holds its lock while a named temporary of its exists, so under
// the lock a name of that shape is a leftover of a writer that was killed.
void remove_leftovers(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (is_temporary_name(it->path().filename().string()) &&
            fs::is_regular_file(it->symlink_status(ignored))) {
            fs::remove(it->path(), ignored);
        }
    }
}

enum class Locked { Yes, Busy };

// The folder's lock, waited for a bounded time. The wait is a blocking flock, which the
// kernel ends the moment the lock is free (trying again and again could keep missing it while
// another writer takes it back at once); it runs on a helper thread that, when the time is
// up, is left to take the lock and let it go.
Locked lock_folder(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        return Locked::Yes;  // no lock on this file system: as before, go on
    }
    struct Wait {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool abandoned = false;
    };
    const auto wait = std::make_shared<Wait>();
    // The same open folder: its lock is the caller's.
    const int same = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (same < 0) return Locked::Busy;
    std::thread([wait, same] {
        while (::flock(same, LOCK_EX) != 0 && errno == EINTR) {
        }
        const std::lock_guard<std::mutex> hold(wait->m);
        if (wait->abandoned) ::flock(same, LOCK_UN);
        ::close(same);
        wait->done = true;
        wait->cv.notify_one();
    }).detach();
    std::unique_lock<std::mutex> hold(wait->m);
    if (wait->cv.wait_for(hold, kLockWait, [&] { return wait->done; })) return Locked::Yes;
    wait->abandoned = true;
    return Locked::Busy;
}

// Why this process may not replace the existing file: read-only, another user's, a folder.
std::string refusal(const fs::path& path, const fs::path& target, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return path.string() + ": a folder, not a file";
    // Permissions do not stop the owner's rename, nor root: the mode says what the owner meant.
    if ((st.st_mode & 0222) == 0) {
        return path.string() + ": the file is read-only (mode " + mode_text(st.st_mode) +
               "), so it is left as it is";
    }
    if (::access(target.c_str(), W_OK) == 0) return {};
    const int err = errno;
    if (err != EACCES) return why(path, "cannot write the file", err);
    return path.string() + ": the file belongs to " + user_text(st.st_uid) + " and its mode " +
           mode_text(st.st_mode) + " does not let you write it, so it is left as it is";
}

// Why a file cannot be made in `folder`, naming its owner and mode when permissions stop it.
std::string folder_refusal(const fs::path& path, const fs::path& folder, int err) {
    std::string text = why(path, "cannot create a file in its folder " + folder.string(), err);
    struct stat st {};
    if (err == EACCES && ::stat(folder.c_str(), &st) == 0) {
        text += " (the folder belongs to " + user_text(st.st_uid) + ", mode " +
                mode_text(st.st_mode) + ")";
    }
    return text;
}

// Writes in place into a file that is kept as it is (its inode, links and owner). Room for the
// new bytes is taken first, so a full disk leaves the old text; a kill half-way does not.
bool write_into(const fs::path& path, const fs::path& target, std::string_view bytes,
                std::string& error) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        error = why(path, "cannot open", errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path.string() + ": no longer a regular file, so it is left as it is";
        return false;
    }
    const auto size = static_cast<off_t>(bytes.size());
    if (size > st.st_size) {
        const int err = ::posix_fallocate(fd.get(), 0, size);
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            error = why(path, "cannot write", err);
            return false;
        }
    }
    if (!write_all(fd.get(), bytes) || ::ftruncate(fd.get(), size) != 0 || ::fsync(fd.get()) != 0 ||
        !fd.reset()) {
        error = why(path, "cannot write", errno);
        return false;
    }
    return true;
}

// A new file beside its target that has no name yet (O_TMPFILE, where `unnamed` and the
// system allow it), else one under a temporary name; created with the user's usual
// permissions (the umask applies).
int create_temporary(const fs::path& folder, bool unnamed, fs::path& name) {
    name.clear();
#ifdef O_TMPFILE
    if (unnamed) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder / random_temporary_name();
        const int named = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (named >= 0 || errno != EEXIST) return named;
    }
    errno = EEXIST;
    return -1;
}

// Gives an unnamed file a temporary name beside its target.
bool name_temporary(int fd, const fs::path& folder, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder / random_temporary_name();
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno == EEXIST) continue;
        // Without the right to link by descriptor, through its /proc name.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

// Devices and pipes take the bytes where they are; nothing can be renamed over them. They are
// opened without blocking: a pipe nobody reads is refused instead of waited for.
bool write_in_place(const fs::path& path, std::string_view bytes, std::string& error) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno == ENXIO ? path.string() + ": a pipe or device that nothing reads"
                               : why(path, "cannot open", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        error = path.string() +
                ": not a regular file, pipe or character device, so it is left "
                "as it is";
        return false;
    }
    if (!write_all(fd.get(), bytes) || !fd.reset()) {
        error = why(path, errno == ETIMEDOUT ? "its reader takes no more" : "cannot write", errno);
        return false;
    }
    return true;
}

using Writer = std::function<bool(const fs::path&, std::string&)>;

enum class WhenBusy { WriteUnlocked, Refuse };

bool replace(const fs::path& path, WhenBusy when_busy, const Writer& write, std::string& error,
             bool* busy) {
    const std::optional<fs::path> found = through_links(path, error);
    if (!found) return false;
    const fs::path& target = *found;
    const fs::path folder = folder_of(target);

    Fd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0) {
        error = why(path, "cannot write into its folder", errno);
        return false;
    }
    const Locked locked = lock_folder(lock.get());
    if (locked == Locked::Busy && when_busy == WhenBusy::Refuse) {
        if (busy) *busy = true;
        error = path.string() + ": busy: another program holds its folder's lock";
        return false;
    }

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (std::string no = refusal(path, target, old); !no.empty()) {
            error = std::move(no);
            return false;
        }
    }
    // Without the lock another writer's temporary may be about: only the lock holder tidies.
    if (locked == Locked::Yes) remove_leftovers(folder);
    if (!write(target, error)) return false;
    // The rename reaches the disk with the folder; the next writer need not wait for that.
    ::flock(lock.get(), LOCK_UN);
    ::fsync(lock.get());
    return true;
}

// The rename gives the file to whoever writes it: the owner and group it had are kept where
// this process may set them; false where it may not.
bool keep_owner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

enum class Staged { Ready, OwnerNotKept, Failed };

// The new text in a temporary file with the old file's owner and mode, flushed to disk.
Staged stage(const fs::path& path, const fs::path& folder, const struct stat* old,
             std::string_view bytes, bool unnamed, Fd& fd, fs::path& tmp, std::string& error) {
    fd.reset();
    const int created = create_temporary(folder, unnamed, tmp);
    if (created < 0) {
        error = folder_refusal(path, folder, errno);
        return Staged::Failed;
    }
    fd.assign(created);
    Staged failed = Staged::Failed;
    if (old != nullptr && !keep_owner(fd.get(), *old)) {
        failed = Staged::OwnerNotKept;
    } else {
        if (old != nullptr) ::fchmod(fd.get(), old->st_mode & 07777);
        if (write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0) return Staged::Ready;
        error = why(path, "cannot write", errno);
    }
    fd.reset();
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return failed;
}

bool commit(const fs::path& path, const fs::path& target, std::string_view bytes,
            std::string& error) {
    const fs::path folder = folder_of(target);
    struct stat old_stat {};
    const struct stat* old = ::stat(target.c_str(), &old_stat) == 0 ? &old_stat : nullptr;
    // A rename would split a file from its other hard links, which keep the old text.
    if (old && S_ISREG(old->st_mode) && old->st_nlink > 1) {
        return write_into(path, target, bytes, error);
    }
    Fd fd;
    fs::path tmp;
    Staged staged = stage(path, folder, old, bytes, true, fd, tmp, error);
    if (staged == Staged::Ready && tmp.empty() && !name_temporary(fd.get(), folder, tmp)) {
        // The unnamed file cannot be given a name here: write it again under one.
        staged = stage(path, folder, old, bytes, false, fd, tmp, error);
    }
    // Not ours to give away: the file is written where it is, keeping its owner.
    if (staged == Staged::OwnerNotKept) return write_into(path, target, bytes, error);
    if (staged == Staged::Failed) return false;
    if (!fd.reset() || std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        error = why(path, "cannot replace it", err);
        return false;
    }
    return true;
}

}  // namespace

bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error) {
    std::string problem;
    struct stat st {};
    const bool special =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    bool ok = false;
    if (special && S_ISBLK(st.st_mode)) {
        problem = path.string() + ": a disk device, not a file, so it is left as it is";
    } else if (special) {
        ok = write_in_place(path, bytes, problem);
    } else {
        // A write that builds on nothing may go on without the lock: the rename is whole.
        ok = replace(
            path, WhenBusy::WriteUnlocked,
            [&](const fs::path& target, std::string& e) { return commit(path, target, bytes, e); },
            problem, nullptr);
    }
    if (!ok && error) *error = std::move(problem);
    return ok;
}

bool update_file_atomic(const fs::path& path, std::size_t max_bytes, const FileUpdate& make,
                        std::string* error, bool* busy) {
    std::string problem;
    if (busy) *busy = false;
    const bool ok = replace(
        path, WhenBusy::Refuse,
        [&](const fs::path& target, std::string& e) {
            const std::optional<std::string> bytes = make(read_file_capped(target, max_bytes), e);
            if (!bytes) return e.empty();
            return commit(path, target, *bytes, e);
        },
        problem, busy);
    if (!ok && error) *error = std::move(problem);
    return ok;
}

}  // namespace engine
