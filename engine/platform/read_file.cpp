#include "engine/platform/read_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The file's type, or why it is no regular file (then `status` says Missing or Unreadable).
std::string type_problem(const fs::path& path, FileText::Status& status) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        // A link to nowhere is there but cannot be read; a plain absent name is missing.
        const bool dangling = fs::is_symlink(fs::symlink_status(path, ec));
        status = dangling ? FileText::Status::Unreadable : FileText::Status::Missing;
        return dangling ? "a link to a missing file" : "missing file";
    }
    status = FileText::Status::Unreadable;
    if (ec) return "cannot read: " + ec.message();
    if (!fs::is_regular_file(st)) {
        return fs::is_directory(st) ? "a folder, not a file" : "not a regular file";
    }
    return {};
}

}  // namespace

std::string unreadable_file(const fs::path& path) {
    FileText::Status status{};
    if (std::string problem = type_problem(path, status); !problem.empty()) return problem;
    std::ifstream in(path, std::ios::binary);
    return in ? std::string() : std::string("cannot read: ") + std::strerror(errno);
}

FileText read_file_capped(const fs::path& path, std::size_t max_bytes) {
    FileText out;
    out.error = type_problem(path, out.status);
    if (!out.error.empty()) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = std::string("cannot read: ") + std::strerror(errno);
        return out;
    }
    // The first read asks for the size on disk and one byte more, so that a file takes one
    // allocation of its own size; then in chunks, as the size on disk may be wrong (files in
    // /proc) or change while reading. One byte past the cap tells a file of exactly max_bytes
    // from a longer one.
    constexpr std::size_t kChunk = 64 * 1024;
    std::error_code ec;
    const std::uintmax_t on_disk = fs::file_size(path, ec);
    std::size_t ask =
        ec ? kChunk : static_cast<std::size_t>(std::min<std::uintmax_t>(on_disk, max_bytes)) + 1;
    while (in && out.text.size() <= max_bytes) {
        const std::size_t had = out.text.size();
        out.text.resize(had + std::min(ask, max_bytes + 1 - had));
        in.read(out.text.data() + had, static_cast<std::streamsize>(out.text.size() - had));
        out.text.resize(had + static_cast<std::size_t>(in.gcount()));
        ask = kChunk;
    }
    if (in.bad()) {
        out.text.clear();
        out.error = std::string("cannot read: ") + std::strerror(errno);
        return out;
    }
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
