#include "engine/platform/write_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "engine/platform/fd.h"
#include "engine/platform/save_area.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// How long a writer waits for another holder of the folder's lock: a small share of a frame,
// more than another of our writers holds it for a settings file.
constexpr std::chrono::milliseconds kLockWait{4};
// How long a pipe's reader may leave it full before the write gives up.
constexpr int kPipeWaitMs = 1000;
// A temporary this old is no writer's any more, even where the folder cannot be locked.
constexpr std::time_t kStaleTemporarySeconds = 24 * 60 * 60;

// Our temporary names: a tag nobody types by chance and a long random part. Only this exact
// shape is ever removed as a leftover. It does not hold the target's name, so it fits beside
// a target of any legal length.
constexpr std::string_view kTemporaryTag = ".tarnwick-write-";
constexpr std::size_t kTemporaryRandom = 24;
constexpr char kTemporaryLetters[] = "0123456789abcdef";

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
// room, and all in all no longer than write_calls().pipe_limit, so a reader that stops
// reading, or reads a little now and then, cannot hold the program.
bool write_all(int fd, std::string_view bytes) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + write_calls().pipe_limit;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) {
                errno = ETIMEDOUT;
                return false;
            }
            pollfd p{fd, POLLOUT, 0};
            const int ready =
                ::poll(&p, 1, static_cast<int>(std::min<long long>(kPipeWaitMs, left.count())));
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

// A file as the writer reaches it: a leaf name in a folder held open (borrowed from a
// FolderHandle, or opened here), and that folder's name for messages.
struct Spot {
    int dir = -1;
    Fd own;
    std::string leaf;
    fs::path folder;
};

// Opens the folder of `name` (relative to `base`, or absolute) and names the leaf in it.
bool enter(int base, const fs::path& base_name, const fs::path& name, Spot& spot,
           std::string& error) {
    fs::path parent = name.parent_path();
    spot.leaf = name.filename().string();
    if (spot.leaf.empty() || spot.leaf == "." || spot.leaf == "..") {
        error = name.string() + ": not a file name";
        return false;
    }
    if (parent.empty() && base != AT_FDCWD) {
        spot.dir = base;  // borrowed: its holder outlives the write
        spot.folder = base_name;
        return true;
    }
    if (parent.empty()) parent = ".";
    const int fd = ::openat(base, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = why(base_name / name, "cannot write into its folder", errno);
        return false;
    }
    spot.own.assign(fd);
    spot.dir = fd;
    spot.folder = parent.is_absolute() ? parent : base_name / parent;
    return true;
}

// Where a write of `name` (in `base`) lands: a symbolic link (and a chain of them) is followed
// to the file it names, so the link itself survives the rename.
bool locate(int base, const fs::path& base_name, const fs::path& name, Spot& spot,
            std::string& error) {
    if (!enter(base, base_name, name, spot, error)) return false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::fstatat(spot.dir, spot.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string to(4096, '\0');
        const ssize_t n = ::readlinkat(spot.dir, spot.leaf.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<std::size_t>(n) >= to.size()) {
            error = (spot.folder / spot.leaf).string() +
                    ": cannot follow the link: " + std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        to.resize(static_cast<std::size_t>(n));
        Spot next;
        if (!enter(spot.dir, spot.folder, to, next, error)) return false;
        if (next.own.get() >= 0) {  // another folder; else the same one, already held
            spot.own = std::move(next.own);
            spot.dir = spot.own.get();
        }
        spot.leaf = std::move(next.leaf);
        spot.folder = std::move(next.folder);
    }
    error = (spot.folder / spot.leaf).string() + ": too many levels of links";
    return false;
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

enum class Locked { Held, Busy, Unlockable };

// Every writer of the folder holds its lock while a named temporary of its exists, so under
// the lock a name of that shape is a leftover of a writer that was killed. Without a lock only
// a temporary untouched for a day is taken for one.
void remove_leftovers(int dir, Locked locked) {
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
    if (!entries) {
        ::close(listing);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries.get())) {
        struct stat st {};
        if (!is_temporary_name(entry->d_name) ||
            ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        if (locked == Locked::Held || now - st.st_mtime > kStaleTemporarySeconds) {
            ::unlinkat(dir, entry->d_name, 0);
        }
    }
}

// The folder's lock, tried for a few milliseconds at most: no thread waits for it. A file
// system without the lock (ENOLCK, EINVAL, EOPNOTSUPP...) is told apart from a busy one.
Locked lock_folder(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (write_calls().lock(fd, LOCK_EX | LOCK_NB) == 0) return Locked::Held;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Locked::Unlockable;
        if (std::chrono::steady_clock::now() >= until) return Locked::Busy;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Why this process may not replace the existing file: read-only, another user's, a folder.
std::string refusal(const fs::path& path, const Spot& target, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return path.string() + ": a folder, not a file";
    // Permissions do not stop the owner's rename, nor root: the mode says what the owner meant.
    if ((st.st_mode & 0222) == 0) {
        return path.string() + ": the file is read-only (mode " + mode_text(st.st_mode) +
               "), so it is left as it is";
    }
    if (::faccessat(target.dir, target.leaf.c_str(), W_OK, 0) == 0) return {};
    const int err = errno;
    if (err != EACCES) return why(path, "cannot write the file", err);
    return path.string() + ": the file belongs to " + user_text(st.st_uid) + " and its mode " +
           mode_text(st.st_mode) + " does not let you write it, so it is left as it is";
}

// Why a file cannot be made in `folder`, naming its owner and mode when permissions stop it.
std::string folder_refusal(const fs::path& path, const Spot& target, int err) {
    std::string text =
        why(path, "cannot create a file in its folder " + target.folder.string(), err);
    struct stat st {};
    if (err == EACCES && ::fstat(target.dir, &st) == 0) {
        text += " (the folder belongs to " + user_text(st.st_uid) + ", mode " +
                mode_text(st.st_mode) + ")";
    }
    return text;
}

// Takes the room from `old_size` to `size` before the old text is touched: by fallocate, or
// where the file system has none, by writing zeros past the old end (cut off again on
// failure). 0, or the error.
int reserve(int fd, off_t old_size, off_t size) {
    int err = write_calls().reserve(fd, 0, size);
    if (err != EOPNOTSUPP && err != EINVAL && err != EBADF && err != ENOSYS) return err;
    static constexpr char kZeros[4096] = {};
    for (off_t at = old_size; at < size;) {
        const auto n = ::pwrite(
            fd, kZeros, static_cast<std::size_t>(std::min<off_t>(sizeof kZeros, size - at)), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n == 0 ? ENOSPC : errno;
            while (::ftruncate(fd, old_size) != 0 && errno == EINTR) {
            }
            return err;
        }
        at += n;
    }
    return 0;
}

// Writes in place into a file that is kept as it is (its inode, links and owner). Room for the
// new bytes is taken first, so a full disk leaves the old text; a kill half-way does not.
bool write_into(const fs::path& path, const Spot& target, std::string_view bytes,
                std::string& error) {
    // Read-write where the mode allows, as the C library's stand-in for fallocate reads.
    const char* leaf = target.leaf.c_str();
    Fd fd(::openat(target.dir, leaf, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0 && errno == EACCES) {
        fd.assign(
            ::openat(target.dir, leaf, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    }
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
        if (const int err = reserve(fd.get(), st.st_size, size); err != 0) {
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
int create_temporary(int dir, bool unnamed, std::string& name) {
    name.clear();
#ifdef O_TMPFILE
    if (unnamed) {
        const int fd = ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = random_temporary_name();
        const int named =
            ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (named >= 0 || errno != EEXIST) return named;
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

// Gives an unnamed file a temporary name beside its target.
bool name_temporary(int fd, int dir, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = random_temporary_name();
        if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno == EEXIST) continue;
        // Without the right to link by descriptor, through its /proc name.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

// Writes to a pipe or device; a pipe whose reader has gone fails with EPIPE instead of
// ending the program with SIGPIPE.
bool write_without_sigpipe(int fd, std::string_view bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const bool ok = write_all(fd, bytes);
    const int err = errno;
    if (!ok && err == EPIPE) {
        const timespec now{0, 0};
        while (::sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return ok;
}

// Devices and pipes take the bytes where they are; nothing can be renamed over them. They are
// opened without blocking: a pipe nobody reads is refused instead of waited for.
bool write_in_place(int dir, const fs::path& name, const fs::path& path, std::string_view bytes,
                    std::string& error) {
    Fd fd(::openat(dir, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 && errno == ENXIO) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, 0) == 0 && S_ISFIFO(st.st_mode)) {
            error = path.string() + ": a pipe that nothing reads";
        } else {
            // /dev/tty is such a device in a program without a terminal.
            error = path.string() + ": the device is not there" +
                    (path == "/dev/tty" ? " (this program has no terminal)" : "");
        }
        return false;
    }
    if (fd.get() < 0) {
        error = why(path, "cannot open", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        error = path.string() +
                ": not a regular file, pipe or character device, so it is left "
                "as it is";
        return false;
    }
    if (!write_without_sigpipe(fd.get(), bytes) || !fd.reset()) {
        if (errno == EPIPE) {
            error = path.string() + ": its reader closed it before taking everything";
        } else if (errno == ETIMEDOUT) {
            error = path.string() + ": its reader takes no more, so the write was given up";
        } else {
            error = why(path, "cannot write", errno);
        }
        return false;
    }
    return true;
}

using Writer = std::function<bool(const Spot&, std::string&)>;

enum class WhenBusy { WriteUnlocked, Refuse };

// `name` in the folder `dir` (AT_FDCWD: by the path alone), written by `write` in turn with
// the folder's other writers.
bool replace(int dir, const fs::path& dir_name, const fs::path& name, const fs::path& path,
             WhenBusy when_busy, const Writer& write, std::string& error, bool* busy) {
    Spot target;
    if (!locate(dir, dir_name, name, target, error)) return false;
    struct stat folder {};
    if (::fstat(target.dir, &folder) == 0 && folder.st_nlink == 0) {
        error = path.string() + ": its folder " + target.folder.string() +
                " was deleted while the program ran";
        return false;
    }

    // The lock on a description of this call's own, so that threads of one process take
    // turns too: the folder opened here, or a new one of a borrowed handle.
    Fd opened;
    if (target.own.get() < 0)
        opened.assign(::openat(target.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Fd& lock = target.own.get() >= 0 ? target.own : opened;
    if (lock.get() < 0) {
        error = why(path, "cannot write into its folder", errno);
        return false;
    }
    const Locked locked = lock_folder(lock.get(), kLockWait);
    if (locked == Locked::Busy && when_busy == WhenBusy::Refuse) {
        if (busy) *busy = true;
        error = path.string() + ": busy: another program holds its folder's lock";
        return false;
    }

    struct stat old {};
    if (::fstatat(target.dir, target.leaf.c_str(), &old, 0) == 0) {
        if (std::string no = refusal(path, target, old); !no.empty()) {
            error = std::move(no);
            return false;
        }
    }
    // Without the lock another writer's temporary may be about: only the lock holder tidies,
    // and where there is no lock at all only what no writer can still be using goes.
    if (locked != Locked::Busy) remove_leftovers(target.dir, locked);
    if (!write(target, error)) return false;
    // The rename reaches the disk with the folder; the next writer need not wait for that.
    if (locked == Locked::Held) ::flock(lock.get(), LOCK_UN);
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

// The old file's extended attributes (its ACL among them) on the new one, where the file
// system has them and this process may set them.
void keep_attributes(const Spot& spot, int fd) {
    // By the folder's descriptor: the attribute calls take no folder handle of their own.
    const fs::path target = fs::path("/proc/self/fd/" + std::to_string(spot.dir)) / spot.leaf;
    std::vector<char> names(1024);
    ssize_t n = 0;
    while ((n = ::llistxattr(target.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
        const ssize_t need = ::llistxattr(target.c_str(), nullptr, 0);
        if (need <= 0) return;
        names.resize(static_cast<std::size_t>(need) + 256);
    }
    if (n <= 0) return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + n; name += std::strlen(name) + 1) {
        const ssize_t size = ::lgetxattr(target.c_str(), name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = ::lgetxattr(target.c_str(), name, value.data(), value.size());
        if (got >= 0) ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
    }
}

enum class Staged { Ready, OwnerNotKept, Failed };

// The new text in a temporary file with the old file's owner and mode, flushed to disk.
Staged stage(const fs::path& path, const Spot& target, const struct stat* old,
             std::string_view bytes, bool unnamed, Fd& fd, std::string& tmp, std::string& error) {
    fd.reset();
    const int created = create_temporary(target.dir, unnamed, tmp);
    if (created < 0) {
        error = folder_refusal(path, target, errno);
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
    if (!tmp.empty()) ::unlinkat(target.dir, tmp.c_str(), 0);
    return failed;
}

bool commit(const fs::path& path, const Spot& target, std::string_view bytes, std::string& error) {
    struct stat old_stat {};
    const struct stat* old =
        ::fstatat(target.dir, target.leaf.c_str(), &old_stat, 0) == 0 ? &old_stat : nullptr;
    // A rename would split a file from its other hard links, which keep the old text.
    if (old && S_ISREG(old->st_mode) && old->st_nlink > 1) {
        return write_into(path, target, bytes, error);
    }
    Fd fd;
    std::string tmp;
    Staged staged = stage(path, target, old, bytes, true, fd, tmp, error);
    if (staged == Staged::Ready && tmp.empty() && !name_temporary(fd.get(), target.dir, tmp)) {
        // The unnamed file cannot be given a name here: write it again under one.
        staged = stage(path, target, old, bytes, false, fd, tmp, error);
    }
    // Not ours to give away: the file is written where it is, keeping its owner.
    if (staged == Staged::OwnerNotKept) return write_into(path, target, bytes, error);
    if (staged == Staged::Failed) return false;
    if (old != nullptr) keep_attributes(target, fd.get());
    if (!fd.reset() || ::renameat(target.dir, tmp.c_str(), target.dir, target.leaf.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(target.dir, tmp.c_str(), 0);
        error = why(path, "cannot replace it", err);
        return false;
    }
    return true;
}

// A whole new text for `name` in `dir`, as write_file_atomic describes.
bool write_at(int dir, const fs::path& dir_name, const fs::path& name, const fs::path& path,
              std::string_view bytes, std::string* error) {
    std::string problem;
    struct stat st {};
    const bool special =
        ::fstatat(dir, name.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    bool ok = false;
    if (special && S_ISBLK(st.st_mode)) {
        problem = path.string() + ": a disk device, not a file, so it is left as it is";
    } else if (special) {
        ok = write_in_place(dir, name, path, bytes, problem);
    } else {
        // A write that builds on nothing may go on without the lock: the rename is whole.
        ok = replace(
            dir, dir_name, name, path, WhenBusy::WriteUnlocked,
            [&](const Spot& target, std::string& e) { return commit(path, target, bytes, e); },
            problem, nullptr);
    }
    if (!ok && error) *error = std::move(problem);
    return ok;
}

bool update_at(int dir, const fs::path& dir_name, const fs::path& name, const fs::path& path,
               std::size_t max_bytes, const FileUpdate& make, std::string* error, bool* busy,
               bool even_if_busy) {
    std::string problem;
    if (busy) *busy = false;
    const bool ok = replace(
        dir, dir_name, name, path, even_if_busy ? WhenBusy::WriteUnlocked : WhenBusy::Refuse,
        [&](const Spot& target, std::string& e) {
            const std::optional<std::string> bytes =
                make(read_file_at(target.dir, target.leaf, max_bytes), e);
            if (!bytes) return e.empty();
            return commit(path, target, *bytes, e);
        },
        problem, busy);
    if (!ok && error) *error = std::move(problem);
    return ok;
}

}  // namespace

bool write_file_atomic(const fs::path& path, std::string_view bytes, std::string* error) {
    return write_at(AT_FDCWD, {}, path, path, bytes, error);
}

bool write_file_atomic(const FolderHandle* folder, const fs::path& path, std::string_view bytes,
                       std::string* error) {
    if (folder == nullptr) return write_file_atomic(path, bytes, error);
    return write_at(folder->fd(), folder->path(), path.filename(), path, bytes, error);
}

bool update_file_atomic(const fs::path& path, std::size_t max_bytes, const FileUpdate& make,
                        std::string* error, bool* busy, bool even_if_busy) {
    return update_at(AT_FDCWD, {}, path, path, max_bytes, make, error, busy, even_if_busy);
}

bool update_file_atomic(const FolderHandle* folder, const fs::path& path, std::size_t max_bytes,
                        const FileUpdate& make, std::string* error, bool* busy, bool even_if_busy) {
    if (folder == nullptr) {
        return update_file_atomic(path, max_bytes, make, error, busy, even_if_busy);
    }
    return update_at(folder->fd(), folder->path(), path.filename(), path, max_bytes, make, error,
                     busy, even_if_busy);
}

WriteCalls& write_calls() {
    static WriteCalls calls{::flock, ::posix_fallocate, kPipeWriteLimit};
    return calls;
}

}  // namespace engine
