// Settings (INI) files. The document keeps every line it does not understand (comments,
// unknown sections and keys, stray text) and writes it back unchanged, so the game and
// orvane can share one file without losing each other's entries.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FolderHandle;    // a save folder held open (engine/platform/save_area.h)
class SettingsWriter;  // the process's one writer of settings (engine/settings/writer.h)

// Largest part of a settings file that is read. A longer file is read up to its last full
// line within the cap and never written back, so what lies past the cap is not lost.
inline constexpr std::size_t kIniMaxBytes = 1 << 20;

// Formats a real the way settings files store it: whole numbers without decimals, others
// with up to 15 significant digits.
std::string ini_format_real(double value);
// Parses a stored value: a number (surrounding spaces, quotes and a trailing "; comment"
// allowed), "true" (1) or "false" (0). Empty when the text is no finite number.
std::optional<double> ini_parse_real(std::string_view text);
// Whether two section or key names are the same, without regard to ASCII letter case.
bool ini_same_name(std::string_view a, std::string_view b);

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text) { parse(text); }

    void parse(std::string_view text);
    std::string serialize() const;

    // Section and key names compare without regard to ASCII letter case.
    bool has_section(std::string_view section) const;
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Replaces the first matching key, or adds the key (and the section) when missing.
    void set(std::string_view section, std::string_view key, std::string_view value);

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    void write_real(std::string_view section, std::string_view key, double value) {
        set(section, key, ini_format_real(value));
    }

    // The first text of the last parse() that holds settings a reader cannot use (UTF-16,
    // lines ended by a lone CR, a header without ']', a key before any section), with its
    // line; empty when there is none. Such text is kept as it is.
    const std::string& problem() const { return problem_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string raw;          // the text as read (rebuilt for changed keys)
        std::string name;         // section or key name, trimmed
        std::string value;        // key value, trimmed
        std::size_t section = 0;  // index into sections_ (0 = keys before any header)
    };
    bool section_is(std::size_t index, std::string_view name) const;
    std::vector<Line> lines_;
    // Section names by index; none for a header without ']', which no name matches.
    std::vector<std::optional<std::string>> sections_{std::string()};
    std::string eol_ = "\n";
    bool bom_ = false;
    std::string problem_;
};

// One key's change, as an access to a settings file made it.
struct IniChange {
    std::string section, key, value;
    std::optional<std::string> before;  // the key's value when the access read the file
};

// One open-use-close access to a settings file. open() reads the file fresh and lays over it
// the changes the process's writer (engine/settings/writer.h) has not put on disk yet;
// close() hands this access's changes to that writer, which applies them to the file as it
// is then, under the folder's lock, and replaces it atomically (write_file_atomic): a
// concurrent writer's keys survive, a key another program changed since open() keeps that
// change, and a failed write leaves the old file as it was. A read-only file or a failed
// write is told once, with its cause.
// A file that exists but cannot be read whole (unreadable, not a regular file, over the
// cap) is never replaced: its writes fail, the problem is told once, and finish() names them.
// Nor is a file written that would grow past kIniMaxBytes, which the next open() could not read
// whole.
// While another program holds the folder's lock, the writer keeps the changes and writes them
// as soon as it is free; held() tells that they are not on disk yet. Text the reader cannot
// use (see IniDocument::problem) is told once.
class IniFile {
public:
    // `may_start_thread` false plays a system where no thread can be made: a write that finds
    // the folder busy is then made at once without the lock.
    explicit IniFile(bool may_start_thread = true);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads `path` (a missing or unreadable file reads as empty). Given the handle of its
    // folder, the file is read and written through that, not by the folder's name.
    void open(const std::filesystem::path& path,
              std::shared_ptr<const FolderHandle> folder = nullptr);
    // Opens `path` in a folder that may not be used (`why`, told by whoever refused it): it
    // reads as empty but for the changes not on disk yet, and its writes fail with `why`, so
    // that finish() names them.
    void refuse(const std::filesystem::path& path, const std::string& why);
    // A problem of the last open() or close() not told before (each is told once per
    // IniFile); empty when there is none. Taking it clears it.
    std::string take_warning();
    // Likewise a wait for another program's lock on the folder, which is no problem: the
    // change is written as soon as it lets go.
    std::string take_wait();
    bool is_open() const { return open_; }
    const std::filesystem::path& path() const { return path_; }

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    void write_real(std::string_view section, std::string_view key, double value);
    bool section_exists(std::string_view section) const;
    const IniDocument& document() const { return doc_; }

    // A real-time program's play thread never waits for the disk: close() then hands the
    // changes over and returns true, and their trouble is told at a later open(). Otherwise
    // (the default: headless runs, tools) close() returns once the writer has tried them, so
    // that what a run does never hangs on how fast the disk is.
    void set_realtime(bool realtime) { realtime_ = realtime; }
    // Ends the access, handing its writes to the writer. False when they are not on disk (the
    // old file is then untouched; they are written later when the folder was only busy), with
    // `error` set the first time that problem occurs and empty after (and for a wait, which
    // take_wait() tells, or a file told unwritable at open()).
    bool close(std::string* error = nullptr);
    // Why the last writes to this file were not saved: they failed, or the file could not be
    // read whole at open() (empty after a close() whose writes were saved).
    const std::string& last_error() const { return last_error_; }

    // Whether writes to `path` (by default the last one opened) are not on disk yet, once the
    // writer has tried them (so a write under way is not taken for one that waits).
    // Trouble the writer met meanwhile is then told as at open().
    bool held(const std::filesystem::path& path);
    bool held() { return held(path_); }
    bool any_held() const;
    // Whether some of the held writes wait for another program's lock on their folder.
    bool any_busy() const;
    // Waits up to `limit` for the held writes. Empty when all are on disk, else what is not
    // and every write that failed for good during the run, e.g.
    // "/s/qelt.ini (QELT resolution, CONTROLS left)".
    std::string finish(std::chrono::milliseconds limit);

private:
    std::filesystem::path path_;
    std::shared_ptr<const FolderHandle> folder_;
    IniDocument doc_;
    void begin(const std::filesystem::path& path, std::shared_ptr<const FolderHandle> folder,
               std::string_view text, std::string unwritable);
    // Lays the writer's changes over what was read, after taking its news.
    void lay_over(std::vector<IniChange> unwritten);
    void tell(const std::string& text, bool wait = false);
    void take_news();  // what the writer met: told once, a failure kept as last_error()

    std::vector<IniChange> writes_;
    bool open_ = false;
    bool realtime_ = false;
    std::string unwritable_;  // why the writes of this access fail, found at open(); empty: none
    std::string warning_;
    std::string wait_;
    std::string last_error_;
    std::set<std::string> told_;
    std::unique_ptr<SettingsWriter> writer_;  // last: its thread stops before the rest goes
};

// Reads at most kIniMaxBytes of a file; empty when it is missing or unreadable.
std::string read_text_capped(const std::filesystem::path& path);
}  // namespace engine
