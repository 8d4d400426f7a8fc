// The runner's 3D models. Nothing draws them: a model is a list of records that the file
// functions keep, load and save, in a plain text format of our own (not any other program's
// model format):
//
//   tarnwick-model 1
//   2                        the number of records
//   vertex 0 1.5 -2          one record a line: a kind and at most 16 numbers
//   end
//
// A kind is 1 to 32 characters of a-z, 0-9 and _, starting with a letter; numbers are
// finite and are written back exactly as read (shortest form).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ModelRecord {
    std::string kind;
    std::vector<double> values;
    bool operator==(const ModelRecord&) const = default;
};

struct Model {
    std::vector<ModelRecord> records;
    bool operator==(const Model&) const = default;
};

inline constexpr std::size_t kMaxModelRecords = 1'000'000;
inline constexpr std::size_t kMaxModelValues = 16;

// Reads a model file's text into `out`; false, with `error` naming the line, when the text
// is not such a file (then `out` is unchanged).
bool parse_model(std::string_view text, Model& out, std::string& error);
std::string format_model(const Model& model);

}  // namespace engine
