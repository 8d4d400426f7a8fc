#include "engine/settings/ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/platform/read_file.h"
#include "engine/platform/save_area.h"
#include "engine/settings/writer.h"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool ini_same_name(std::string_view a, std::string_view b) { return same_name(a, b); }

std::string ini_format_real(double value) {
    if (value == 0) return "0";  // also turns -0 into 0
    char buf[64];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
    } else {
        std::snprintf(buf, sizeof buf, "%.15g", value);
    }
    return buf;
}

std::optional<double> ini_parse_real(std::string_view text) {
    std::string_view s = trim(text);
    // A trailing comment after whitespace ("37 ; left arrow").
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i] == ';' || s[i] == '#') && (s[i - 1] == ' ' || s[i - 1] == '\t')) {
            s = trim(s.substr(0, i));
            break;
        }
    }
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = trim(s.substr(1, s.size() - 2));
    }
    if (same_name(s, "true")) return 1.0;
    if (same_name(s, "false")) return 0.0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// ---- IniDocument -----------------------------------------------------------------------

// Text a reader of this format cannot use, for the first of which the file's user is told.
std::string unusable_text(std::string_view text) {
    // A mark, or a NUL beside the first character, as text of one-byte letters has it there.
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
        (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0'))) {
        return "saved as UTF-16, so its settings cannot be read; save it as UTF-8";
    }
    return {};
}

void IniDocument::parse(std::string_view text) {
    lines_.clear();
    sections_.assign(1, std::string());
    eol_ = "\n";
    bom_ = false;
    problem_ = unusable_text(text);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        bom_ = true;
        text.remove_prefix(3);
    }
    const auto tell = [this](std::size_t line_no, const std::string& what) {
        if (problem_.empty()) problem_ = "line " + std::to_string(line_no) + ": " + what;
    };
    bool first_line = true;
    std::size_t current = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // The first line decides the line ending; other stray CRs stay part of the text.
        if (first_line && nl != std::string_view::npos && !raw.empty() && raw.back() == '\r') {
            eol_ = "\r\n";
        }
        if (eol_ == "\r\n" && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        first_line = false;
        const std::size_t line_no = lines_.size() + 1;

        Line line;
        line.raw = std::string(raw);
        std::string_view t = trim(raw);
        if (raw.find('\0') != std::string_view::npos) {
            tell(line_no, "holds a NUL byte, kept as it is; the other lines are read");
        }
        if (std::size_t cr = t.find('\r'); cr != std::string_view::npos) {
            tell(line_no,
                 "its lines end in a lone CR, so what follows is one line and not read; "
                 "save it with LF or CR LF line ends");
        }
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            // comment or blank line
        } else if (t.front() == '[') {
            line.kind = Kind::Section;
            const std::size_t close = t.find(']');
            if (close == std::string_view::npos) {
                // Its keys belong to no section anyone asks for, not to the one before.
                tell(line_no, "a section header without ']', so the keys under it are not read");
                sections_.emplace_back(std::nullopt);
            } else {
                line.name = std::string(trim(t.substr(1, close - 1)));
                sections_.emplace_back(line.name);
            }
            current = sections_.size() - 1;
        } else if (std::size_t eq = t.find('='); eq != std::string_view::npos) {
            std::string_view name = trim(t.substr(0, eq));
            if (!name.empty()) {
                line.kind = Kind::Key;
                line.name = std::string(name);
                line.value = std::string(trim(t.substr(eq + 1)));
                if (current == 0) {
                    tell(line_no, "the key '" + line.name +
                                      "' comes before any [section], so it "
                                      "is not read");
                }
            }
        }
        line.section = current;
        lines_.push_back(std::move(line));
    }
}

bool IniDocument::section_is(std::size_t index, std::string_view name) const {
    return sections_[index] && same_name(*sections_[index], name);
}

std::string IniDocument::serialize() const {
    std::string out;
    if (bom_) out = "\xEF\xBB\xBF";
    for (const Line& line : lines_) {
        out += line.raw;
        out += eol_;
    }
    return out;
}

bool IniDocument::has_section(std::string_view section) const {
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        if (section_is(i, section)) return true;
    }
    return false;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    for (const Line& line : lines_) {
        if (line.kind == Kind::Key && same_name(line.name, key) &&
            section_is(line.section, section)) {
            return line.value;
        }
    }
    return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // An existing key: rewrite its line, keeping the key's own spelling.
    for (Line& line : lines_) {
        if (line.kind == Kind::Key && same_name(line.name, key) &&
            section_is(line.section, section)) {
            line.value = std::string(value);
            line.raw = line.name + "=" + line.value;
            return;
        }
    }
    Line added;
    added.kind = Kind::Key;
    added.name = std::string(key);
    added.value = std::string(value);
    added.raw = added.name + "=" + added.value;

    // An existing section (the first of that name): after its last key (or its header),
    // so blank lines and comments that lead into the next section stay with it.
    for (std::size_t sec = 0; sec < sections_.size(); ++sec) {
        if (!section_is(sec, section)) continue;
        std::size_t insert_at = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].section == sec && lines_[i].kind != Kind::Other) insert_at = i + 1;
        }
        added.section = sec;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(added));
        return;
    }

    // A new section at the end, set off by a blank line.
    if (!lines_.empty() && !trim(lines_.back().raw).empty()) {
        Line blank;
        blank.section = lines_.back().section;
        lines_.push_back(std::move(blank));
    }
    Line header;
    header.kind = Kind::Section;
    header.name = std::string(section);
    header.raw = "[" + header.name + "]";
    sections_.push_back(header.name);
    header.section = added.section = sections_.size() - 1;
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(added));
}

double IniDocument::read_real(std::string_view section, std::string_view key,
                              double fallback) const {
    std::optional<std::string> text = get(section, key);
    if (!text) return fallback;
    return ini_parse_real(*text).value_or(fallback);
}

// ---- files -----------------------------------------------------------------------------

namespace {

// The file whole, or cut at its last full line below the cap, so no half line is read.
FileText read_settings(const FolderHandle* folder, const std::filesystem::path& path) {
    FileText f = read_file_capped(folder, path, kIniMaxBytes);
    if (f.status == FileText::Status::Cut) {
        std::size_t nl = f.text.rfind('\n');
        f.text.resize(nl == std::string::npos ? 0 : nl + 1);
    }
    return f;
}

}  // namespace

std::string read_text_capped(const std::filesystem::path& path) {
    return read_settings(nullptr, path).text;
}

// ---- IniFile ---------------------------------------------------------------------------

IniFile::IniFile(bool may_start_thread)
    : writer_(std::make_unique<SettingsWriter>(may_start_thread)) {}
IniFile::~IniFile() = default;

void IniFile::open(const std::filesystem::path& path, std::shared_ptr<const FolderHandle> folder) {
    // Taken before the read: a change the writer puts on disk meanwhile is then in both, and
    // never in neither.
    std::vector<IniChange> unwritten = writer_->unwritten(path.string());
    FileText f = read_settings(folder.get(), path);
    const std::string unwritable = replaceable(f) ? std::string() : file_problem(path, f);
    begin(path, std::move(folder), f.text,
          unwritable.empty()
              ? unwritable
              : unwritable + "; the change is not saved and the file is left as it is");
    if (!unwritable.empty()) {
        const bool cut = f.status == FileText::Status::Cut;
        tell(unwritable + (cut ? "; only its start is read" : "; its defaults are used") +
             ", and the file is left as it is");
    } else if (!doc_.problem().empty()) {
        tell(path.string() + ": " + doc_.problem());
    }
    lay_over(std::move(unwritten));
}

void IniFile::refuse(const std::filesystem::path& path, const std::string& why) {
    begin(path, nullptr, {}, why);
    told_.insert(why);  // by whoever refused the folder
    lay_over(writer_->unwritten(path.string()));
}

void IniFile::begin(const std::filesystem::path& path, std::shared_ptr<const FolderHandle> folder,
                    std::string_view text, std::string unwritable) {
    path_ = path;
    folder_ = std::move(folder);
    doc_.parse(text);
    writes_.clear();
    open_ = true;
    unwritable_ = std::move(unwritable);
}

void IniFile::lay_over(std::vector<IniChange> unwritten) {
    take_news();
    // Oldest first, so that of two changes of a key the newer is read.
    for (const IniChange& c : unwritten) doc_.set(c.section, c.key, c.value);
}

bool IniFile::any_held() const { return !writer_->empty(); }
bool IniFile::any_busy() const { return writer_->busy(); }

bool IniFile::held(const std::filesystem::path& path) {
    const bool holds = writer_->holds(path.string());
    take_news();
    return holds;
}

void IniFile::take_news() {
    for (const SettingsWriter::News& news : writer_->take_news()) {
        tell(news.text, !news.failed);
        if (news.failed) last_error_ = news.text;
    }
}

std::string IniFile::finish(std::chrono::milliseconds limit) { return writer_->finish(limit); }

void IniFile::tell(const std::string& text, bool wait) {
    if (told_.insert(text).second) (wait ? wait_ : warning_) = text;
}

std::string IniFile::take_warning() { return std::exchange(warning_, std::string()); }
std::string IniFile::take_wait() { return std::exchange(wait_, std::string()); }

double IniFile::read_real(std::string_view section, std::string_view key, double fallback) const {
    return open_ ? doc_.read_real(section, key, fallback) : fallback;
}

void IniFile::write_real(std::string_view section, std::string_view key, double value) {
    if (!open_) return;
    std::string text = ini_format_real(value);
    // The key as this access found it, to tell later whether someone else changed it since.
    std::optional<std::string> before = doc_.get(section, key);
    for (const IniChange& w : writes_) {
        if (same_name(w.section, section) && same_name(w.key, key)) before = w.before;
    }
    doc_.set(section, key, text);
    writes_.push_back({std::string(section), std::string(key), std::move(text), std::move(before)});
}

bool IniFile::section_exists(std::string_view section) const {
    return open_ && doc_.has_section(section);
}

bool IniFile::close(std::string* error) {
    if (!open_) return true;
    open_ = false;
    std::vector<IniChange> writes = std::exchange(writes_, {});
    if (writes.empty()) return true;
    if (!unwritable_.empty()) {
        // Told at open(), so no failure to tell again; the writer names them at the end.
        last_error_ = unwritable_;
        writer_->keep_failed(path_, writes, unwritable_);
        return false;
    }
    last_error_.clear();
    const unsigned long ticket = writer_->hand_over(path_, folder_, std::move(writes));
    if (realtime_) return true;
    bool busy = false;
    const std::string problem = writer_->settle(path_.string(), ticket, &busy);
    if (problem.empty()) return true;
    last_error_ = problem;
    // The same trouble (a read-only file, a full disk) is told once, not at every write; a
    // wait for another program's lock is no failure, and told apart.
    tell(problem, busy);
    if (error) *error = take_warning();
    return false;
}

}  // namespace engine
