// The process's one writer of settings files. Every change an access makes goes to it, in
// the order the accesses closed, and it alone writes them, on a thread of its own:
// - the play thread hands the changes over and goes on; it never waits for a disk or for
//   the folder's lock (unless it asks to, see settle());
// - until the writer reports them on disk, the changes stay readable (unwritten()), so an
//   open() lays them over what it reads and never sees an older value;
// - each write re-reads the file under the folder's lock and applies the changes on top:
//   a key another program changed since it was read keeps that change;
// - while another program holds the lock, the changes wait, folded into one write per file
//   (each key once), and are tried again every few milliseconds; so however long the lock
//   is held, it costs one thread and nothing piles up;
// - a write that fails for good (a full disk, a folder that cannot be opened again) is kept,
//   so that finish() names it with what is still unwritten, each key once per file; so are the
//   changes of an access that may not write its file at all (keep_failed());
// - where no thread can be made, the changes are written at once by the caller, without the
//   lock when the folder is busy (the rename is whole all the same).
#pragma once
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/read_file.h"
#include "engine/settings/ini.h"

namespace engine {

class FolderHandle;

// Whether a file read this way may be replaced: only one read whole, or one not there yet.
// Writing back a part would lose the rest of the user's file.
bool replaceable(const FileText& f);

class SettingsWriter {
public:
    // `may_start_thread` false plays a system where no thread can be made.
    explicit SettingsWriter(bool may_start_thread = true);
    ~SettingsWriter();  // stops the thread; what is not on disk is dropped (finish() first)
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Hands over the changes of one access to `path` (through `folder`, its folder's handle,
    // when there is one). Returns a ticket for settle().
    unsigned long hand_over(const std::filesystem::path& path,
                            std::shared_ptr<const FolderHandle> folder,
                            std::vector<IniChange> changes);
    // Waits until the writer has tried the changes of `ticket` once; why they are not on disk
    // then (another program holds the lock, or the write failed), or empty when they are.
    // `busy` tells the first from the second: they wait, and are written once the lock is free.
    std::string settle(const std::string& name, unsigned long ticket, bool* busy = nullptr);
    // Keeps the changes of an access that could not be handed over, as its file or folder may
    // not be written (`why`, told already), as failed: finish() names them.
    void keep_failed(const std::filesystem::path& path, const std::vector<IniChange>& changes,
                     const std::string& why);
    // Whether changes to `name` are not on disk yet, once the writer has tried each once.
    bool holds(const std::string& name);
    bool empty() const;
    // Whether the last try of some file's changes met another program's lock (a write merely
    // under way is no wait for it).
    bool busy() const;
    // The changes to `name` not on disk yet, oldest first.
    std::vector<IniChange> unwritten(const std::string& name) const;

    // What went wrong since the last call (a busy folder, a failed write), each once.
    struct News {
        std::string text;
        bool failed = false;  // for good: the change is not saved
    };
    std::vector<News> take_news();

    // Waits up to `limit` while changes wait. Empty when all are on disk, else what is not,
    // and every write that failed for good, each key once per file, with the latest reason it
    // failed for, e.g.
    // "/s/qelt.ini (QELT resolution, CONTROLS left); /t/qelt.ini (QELT volume): cannot ...".
    std::string finish(std::chrono::milliseconds limit);

private:
    struct File {
        std::filesystem::path path;
        std::shared_ptr<const FolderHandle> folder;
        std::vector<IniChange> writing;  // what the writer is writing, or will write next
        std::vector<IniChange> waiting;  // handed over since that write began
        unsigned long ticket = 0;        // of the latest hand-over
        bool busy = false;               // the last try met another program's lock
    };
    struct Failed {
        std::filesystem::path path;
        std::vector<IniChange> changes;  // each key once, in the order they first failed
        std::string why;
    };
    struct Outcome {
        unsigned long ticket = 0;  // every hand-over up to this one was tried
        std::string text;          // why they are not on disk; empty when they are
        bool busy = false;         // another program held the lock
    };
    void run();
    // One try of `name`'s changes; `lock` (on m_) is let go during the write itself.
    void write_one(std::unique_lock<std::mutex>& lock, const std::string& name, bool even_if_busy);
    bool start_thread();
    // A failure of `changes` to `path`, folded with the earlier ones of that file and reason;
    // the keys count no more for any other reason of the file. Called with m_ held.
    void add_failed(const std::filesystem::path& path, const std::vector<IniChange>& changes,
                    const std::string& why);
    // Those keys of `path` are no longer failed (they were written since), or only in `kept`.
    void forget_failed(const std::filesystem::path& path, const std::vector<IniChange>& changes,
                       const Failed* kept = nullptr);

    mutable std::mutex m_;
    std::condition_variable changed_;
    std::map<std::string, File> files_;  // by name: what is not on disk yet
    std::map<std::string, Outcome> outcomes_;
    std::vector<Failed> failed_;
    std::vector<News> news_;
    unsigned long tickets_ = 0;
    bool work_ = false;  // handed over since the writer last looked
    bool stop_ = false;
    bool may_start_thread_;
    std::thread thread_;  // last: it stops before the rest goes
};

}  // namespace engine
