/*
 * Loads and saves models as line-based text: the header line, a record count, then one record a
 * line made of a kind word and its numbers. parse_model splits the text into lines and each line
 * into words, then checks the header, the count and each record in file order, stopping at the
 * first bad line. format_model writes the same layout back, with each number in its shortest
 * round-trip form, so parsing its output gives an equal Model.
 */
#include "engine/runner/models.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

// Compared whole against the first line after any trailing "\r" is cut, so extra spaces or a
// different version number fail.
constexpr std::string_view kHeader = "tarnwick-model 1";

// For example "vertex" and "end_2" pass, while "2d", "Vertex" and a 33-character word fail.
bool is_kind(std::string_view s) {
    if (s.empty() || s.size() > 32 || !(s[0] >= 'a' && s[0] <= 'z')) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// std::from_chars rejects a leading '+' and, through the end check, any trailing text such as
// "1.5x"; it does parse "inf" and "nan", which std::isfinite then turns away.
bool number(std::string_view w, double& out) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// Splits `text` into lines without their "\n" (or "\r\n"); a final newline ends the last
// line rather than starting an empty one.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        std::size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        // Keeps a "\r\n" file reading the same as a "\n" one.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        // With no newline left the rest was the last line, and the empty view ends the loop; for
        // example "a\n\nb\n" gives "a", "" and "b".
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    }
    return out;
}

}  // namespace

bool parse_model(std::string_view text, Model& out, std::string& error) {
    const std::vector<std::string_view> all = lines(text);
    auto fail = [&](std::size_t line, const std::string& why) {
        error = "line " + std::to_string(line + 1) + ": " + why;
        return false;
    };
    if (all.empty() || all[0] != kHeader) {
        return fail(0, "not a model file (expected \"" + std::string(kHeader) + "\")");
    }
    double count = 0;
    // The count must be a whole number from 0 to kMaxModelRecords. "2.5" fails the floor test,
    // while "1e3" parses as 1000 and passes.
    if (all.size() < 2 || !number(all[1], count) || count < 0 || count != std::floor(count) ||
        count > static_cast<double>(kMaxModelRecords)) {
        return fail(
            1, "expected the number of records (0 to " + std::to_string(kMaxModelRecords) + ")");
    }
    const auto n = static_cast<std::size_t>(count);
    // The error names the line just past the end of the file. The subtraction cannot wrap, because
    // two lines are known to exist.
    if (all.size() - 2 < n) return fail(all.size(), "fewer records than the count says");
    // Lines after the last record may be blank or hold only spaces and tabs; any word there is an
    // error.
    for (std::size_t i = 2 + n; i < all.size(); ++i) {
        if (!words(all[i]).empty()) return fail(i, "more records than the count says");
    }
    // Records go into a local model first, so `out` changes only once every line has passed.
    Model m;
    m.records.reserve(n);
    for (std::size_t i = 2; i < 2 + n; ++i) {
        const std::vector<std::string_view> w = words(all[i]);
        if (w.empty() || !is_kind(w[0])) return fail(i, "expected a record kind");
        // w is not empty here, so w.size() - 1 is the count of numbers after the kind.
        if (w.size() - 1 > kMaxModelValues) {
            return fail(i, "more than " + std::to_string(kMaxModelValues) + " numbers");
        }
        ModelRecord r{std::string(w[0]), {}};
        for (std::size_t k = 1; k < w.size(); ++k) {
            double v = 0;
            if (!number(w[k], v)) return fail(i, "not a finite number: " + std::string(w[k]));
            r.values.push_back(v);
        }
        m.records.push_back(std::move(r));
    }
    out = std::move(m);
    return true;
}

// The count line comes from records.size(), so it always matches the records written after it.
std::string format_model(const Model& model) {
    std::string s(kHeader);
    s += '\n' + std::to_string(model.records.size()) + '\n';
    // std::to_chars writes a double's shortest round-trip form in far fewer than 32 characters.
    char buf[32];
    for (const ModelRecord& r : model.records) {
        s += r.kind;
        for (double v : r.values) {
            const auto res = std::to_chars(buf, buf + sizeof buf, v);
            s += ' ';
            s.append(buf, res.ptr);
        }
        s += '\n';
    }
    return s;
}

}  // namespace engine
