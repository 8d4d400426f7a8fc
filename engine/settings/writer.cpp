#include "engine/settings/writer.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/platform/save_area.h"
#include "engine/platform/write_file.h"
#include "engine/settings/ini.h"

namespace engine {

namespace {

// How often changes that met another program's lock are tried again.
constexpr std::chrono::milliseconds kRetryEvery{25};

bool same_key(const IniChange& a, const IniChange& b) {
    return ini_same_name(a.section, b.section) && ini_same_name(a.key, b.key);
}

// Adds `c` to `changes`, one entry per key: the newest value, the value found before the
// first. Exact for changes handed over later, as their access read the earlier ones.
void fold(std::vector<IniChange>& changes, const IniChange& c) {
    for (IniChange& had : changes) {
        if (same_key(had, c)) {
            had.value = c.value;
            return;
        }
    }
    changes.push_back(c);
}

std::string keys_of(const std::vector<IniChange>& changes) {
    std::string keys;
    for (const IniChange& c : changes) keys += (keys.empty() ? "" : ", ") + c.section + " " + c.key;
    return keys;
}

std::string busy_text(const std::filesystem::path& path) {
    return path.string() +
           ": the settings are busy (another program holds their folder's lock); the change is "
           "written as soon as it lets go";
}

// Applies `changes` to the file as it is now, under the folder's lock: another program's
// keys survive, and a key it changed since it was read keeps its change.
bool write_changes(const std::filesystem::path& path, const FolderHandle* folder,
                   const std::vector<IniChange>& changes, bool even_if_busy, bool& busy,
                   std::string& error) {
    const FileUpdate update = [&](const FileText& now,
                                  std::string& why) -> std::optional<std::string> {
        if (!replaceable(now)) {
            why = file_problem(path, now) + "; the file is left as it is";
            return std::nullopt;
        }
        IniDocument fresh(now.text);
        for (const IniChange& c : changes) {
            if (fresh.get(c.section, c.key) == c.before) fresh.set(c.section, c.key, c.value);
        }
        std::string text = fresh.serialize();
        if (text.size() > kIniMaxBytes) {
            why = path.string() + ": the settings would grow to " + std::to_string(text.size()) +
                  " bytes, past the " + std::to_string(kIniMaxBytes) +
                  " that are read; the change is not saved and the file is left as it is";
            return std::nullopt;
        }
        return text;
    };
    return update_file_atomic(folder, path, kIniMaxBytes, update, &error, &busy, even_if_busy);
}

}  // namespace

bool replaceable(const FileText& f) { return f.whole() || f.status == FileText::Status::Missing; }

SettingsWriter::SettingsWriter(bool may_start_thread) : may_start_thread_(may_start_thread) {}

SettingsWriter::~SettingsWriter() {
    {
        const std::lock_guard<std::mutex> hold(m_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SettingsWriter::start_thread() {
    if (thread_.joinable()) return true;
    if (!may_start_thread_) return false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        may_start_thread_ = false;
        return false;
    }
    return true;
}

unsigned long SettingsWriter::hand_over(const std::filesystem::path& path,
                                        std::shared_ptr<const FolderHandle> folder,
                                        std::vector<IniChange> changes) {
    std::unique_lock<std::mutex> lock(m_);
    const std::string name = path.string();
    File& file = files_[name];
    file.path = path;
    file.folder = std::move(folder);
    for (const IniChange& c : changes) fold(file.waiting, c);
    file.ticket = ++tickets_;
    const unsigned long ticket = file.ticket;
    if (start_thread()) {
        work_ = true;
        lock.unlock();
        changed_.notify_all();
    } else {
        // No thread to wait for the lock: written now, without it when another program
        // holds it.
        write_one(lock, name, true);
    }
    return ticket;
}

std::string SettingsWriter::settle(const std::string& name, unsigned long ticket, bool* busy) {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait(lock, [&] {
        const auto it = outcomes_.find(name);
        return stop_ || (it != outcomes_.end() && it->second.ticket >= ticket);
    });
    const auto it = outcomes_.find(name);
    if (busy) *busy = it != outcomes_.end() && it->second.busy;
    return it == outcomes_.end() ? std::string() : it->second.text;
}

void SettingsWriter::keep_failed(const std::filesystem::path& path,
                                 const std::vector<IniChange>& changes, const std::string& why) {
    const std::lock_guard<std::mutex> hold(m_);
    add_failed(path, changes, why);
}

void SettingsWriter::add_failed(const std::filesystem::path& path,
                                const std::vector<IniChange>& changes, const std::string& why) {
    auto same = std::find_if(failed_.begin(), failed_.end(),
                             [&](const Failed& f) { return f.path == path && f.why == why; });
    if (same == failed_.end()) same = failed_.insert(same, {path, {}, why});
    for (const IniChange& c : changes) fold(same->changes, c);
    forget_failed(path, changes, &*same);
}

void SettingsWriter::forget_failed(const std::filesystem::path& path,
                                   const std::vector<IniChange>& changes, const Failed* kept) {
    for (Failed& f : failed_) {
        if (f.path != path || &f == kept) continue;
        std::erase_if(f.changes, [&](const IniChange& old) {
            for (const IniChange& c : changes) {
                if (same_key(old, c)) return true;
            }
            return false;
        });
    }
    std::erase_if(failed_, [](const Failed& f) { return f.changes.empty(); });
}

bool SettingsWriter::holds(const std::string& name) {
    unsigned long ticket = 0;
    {
        const std::lock_guard<std::mutex> hold(m_);
        const auto it = files_.find(name);
        if (it == files_.end()) return false;
        ticket = it->second.ticket;
    }
    settle(name, ticket);
    const std::lock_guard<std::mutex> hold(m_);
    return files_.count(name) != 0;
}

bool SettingsWriter::empty() const {
    const std::lock_guard<std::mutex> hold(m_);
    return files_.empty();
}

bool SettingsWriter::busy() const {
    const std::lock_guard<std::mutex> hold(m_);
    for (const auto& entry : files_) {
        if (entry.second.busy) return true;
    }
    return false;
}

std::vector<IniChange> SettingsWriter::unwritten(const std::string& name) const {
    const std::lock_guard<std::mutex> hold(m_);
    const auto it = files_.find(name);
    if (it == files_.end()) return {};
    std::vector<IniChange> all = it->second.writing;
    all.insert(all.end(), it->second.waiting.begin(), it->second.waiting.end());
    return all;
}

std::vector<SettingsWriter::News> SettingsWriter::take_news() {
    const std::lock_guard<std::mutex> hold(m_);
    return std::exchange(news_, {});
}

std::string SettingsWriter::finish(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait_for(lock, limit, [this] { return files_.empty(); });
    std::string unsaved;
    const auto add = [&unsaved](const std::string& text) {
        unsaved += (unsaved.empty() ? "" : "; ") + text;
    };
    for (const auto& [name, file] : files_) {
        std::vector<IniChange> all = file.writing;
        for (const IniChange& c : file.waiting) fold(all, c);
        add(name + " (" + keys_of(all) + ")");
    }
    for (const Failed& f : failed_) {
        // The reason without the file's name, which comes first.
        std::string why = f.why;
        const std::string prefix = f.path.string() + ": ";
        if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
        add(f.path.string() + " (" + keys_of(f.changes) + "): " + why);
    }
    return unsaved;
}

void SettingsWriter::run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
        work_ = false;
        std::vector<std::string> names;
        for (const auto& entry : files_) names.push_back(entry.first);
        for (const std::string& name : names) {
            if (stop_) return;
            write_one(lock, name, false);
        }
        if (files_.empty()) {
            changed_.wait(lock, [this] { return stop_ || work_; });
        } else {
            // What waits for another program's lock is tried again soon, a new change at once.
            changed_.wait_for(lock, kRetryEvery, [this] { return stop_ || work_; });
        }
    }
}

void SettingsWriter::write_one(std::unique_lock<std::mutex>& lock, const std::string& name,
                               bool even_if_busy) {
    auto it = files_.find(name);
    if (it == files_.end()) return;
    // The write under way keeps what it took readable until it is on disk; what is handed
    // over meanwhile waits for the next write.
    for (const IniChange& c : it->second.waiting) fold(it->second.writing, c);
    it->second.waiting.clear();
    const unsigned long ticket = it->second.ticket;
    const std::filesystem::path path = it->second.path;
    const std::vector<IniChange> changes = it->second.writing;
    const std::shared_ptr<const FolderHandle> taken = it->second.folder;
    std::shared_ptr<const FolderHandle> folder = taken;

    lock.unlock();
    std::string error;
    bool busy = false;
    bool ok = false;
    // A folder deleted since it was opened is opened again by name, under the same checks.
    if (std::shared_ptr<const FolderHandle> again = reopened_if_gone(folder, error);
        error.empty()) {
        folder = std::move(again);
        ok = write_changes(path, folder.get(), changes, even_if_busy, busy, error);
    }
    lock.lock();

    // Only this writer removes entries, so `name` is still there.
    File& file = files_[name];
    if (file.folder == taken) file.folder = folder;  // opened again: the next write uses it
    Outcome& outcome = outcomes_[name];
    outcome.ticket = ticket;
    outcome.text.clear();
    outcome.busy = busy;
    if (busy) {
        outcome.text = busy_text(path);
        if (!file.busy) news_.push_back({outcome.text, false});
        file.busy = true;
    } else {
        file.busy = false;
        if (ok) {
            // Those keys now hold newer values than an earlier failed write had for them.
            forget_failed(path, changes);
        } else {
            outcome.text = error;
            news_.push_back({error, true});
            add_failed(path, changes, error);
            // Nothing of the failed write reached the disk: what was handed over since
            // applies on top of what the disk still holds.
            for (IniChange& later : file.waiting) {
                for (const IniChange& c : changes) {
                    if (same_key(later, c)) later.before = c.before;
                }
            }
        }
        file.writing.clear();
        if (file.waiting.empty()) files_.erase(name);
    }
    changed_.notify_all();
}

}  // namespace engine
