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
//   read-change-write of one program never undoes another's. The caller waits for it only a
//   few milliseconds (no thread is made for the wait); an update that finds it busy is handed
//   to the process's HeldWrites, which retries it off the caller's thread;
// - temporary files that a killed writer left behind (only names of our own fixed shape) are
//   removed by the next writer that really holds the lock. Where the file system has no lock
//   (flock fails with ENOLCK and the like) only those a day old are, as another writer may
//   still be using a younger one;
// - the file's extended attributes (and with them its ACL) go over to the new file.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Writes that found their folder busy, retried by one thread of the process (made at the
// first of them) until the folder's lock comes free, each under that lock. One write is held
// per name: a newer one for the same name replaces it (the caller folds the older changes
// into it), so nothing piles up however long the lock is held.
class HeldWrites {
public:
    // Returns whether the write is done (true) or failed for good (false, with `error`); sets
    // `busy` instead when the folder is still busy.
    using Attempt = std::function<bool(std::string& error, bool& busy)>;

    // `may_start_thread` false plays a system where no thread can be made.
    explicit HeldWrites(bool may_start_thread = true) : may_start_thread_(may_start_thread) {}
    ~HeldWrites();  // stops the thread; call wait() first to keep what is held
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // False when no thread can be made to retry it: the caller then writes it at once.
    bool hold(const std::string& name, Attempt attempt);
    bool holds(const std::string& name) const;
    // Drops what is held for `name` (written meanwhile by other means).
    void forget(const std::string& name);
    bool empty() const;
    // Why held writes failed for good since the last call.
    std::vector<std::string> take_errors();
    // Waits until nothing is held or `limit` has passed; the names still held.
    std::vector<std::string> wait(std::chrono::milliseconds limit);
    // Held while the caller writes itself: its own write then never meets this thread's hold
    // on the folder's lock as another program's (a retry lasts milliseconds).
    std::unique_lock<std::mutex> writing() { return std::unique_lock<std::mutex>(writing_); }

private:
    struct Held {
        Attempt attempt;
        unsigned long generation = 0;
    };
    void run();
    mutable std::mutex m_;
    std::mutex writing_;  // held by whoever of this process is writing a held file
    std::condition_variable changed_;
    std::map<std::string, Held> held_;
    std::vector<std::string> errors_;
    unsigned long generation_ = 0;
    bool stop_ = false;
    bool may_start_thread_;
    std::thread thread_;
};

}  // namespace engine
