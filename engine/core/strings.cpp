/*
 * Runner string functions that count UTF-8 characters, not bytes. char_starts maps each character
 * to the byte where it starts, and char_span turns a 1-based character position and count into a
 * byte range. string_copy, string_delete, string_insert and string_char_at all cut the text at
 * those byte offsets, so a multibyte character is never split. Number text is written with
 * snprintf in fixed notation and read back as a leading decimal number.
 */
#include "engine/core/strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/maths.h"

namespace engine {

namespace {

// Byte offset where each character starts, plus s.size() at the end. A continuation
// byte (10xxxxxx) belongs to the character before it, so broken UTF-8 never splits
// below one byte and never reads past the end.
std::vector<std::size_t> char_starts(std::string_view s) {
    std::vector<std::size_t> starts;
    starts.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        // i == 0 counts the first byte as a start even when it is a continuation byte, so "\x80A"
        // has two characters, at offsets 0 and 1.
        if (i == 0 || (b & 0xC0) != 0x80) starts.push_back(i);
    }
    // The end sentinel makes starts.size() - 1 the character count and lets starts[last] give the
    // byte just past the last character.
    starts.push_back(s.size());
    return starts;
}

// A position or count as a whole number, halves to even; saturated, so it fits a long.
long long whole(double v) { return static_cast<long long>(engine::round(v)); }

// Character span [first, first + count) clipped to the text; positions from 1, a
// position below 1 taken as 1. Returns byte offsets.
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};
ByteSpan char_span(const std::vector<std::size_t>& starts, double index, double count) {
    // For "héllo" the starts are [0,1,3,4,5,6] and chars is 5. With index 2 and count 2: first is
    // 2, n is 2, last is 3, and the span is bytes [1, 4), which is "él".
    long long chars = static_cast<long long>(starts.size()) - 1;
    long long first = std::max(1LL, whole(index));
    long long n = whole(count);
    // The empty span {0, 0} makes string_copy return "" and string_delete return the whole text
    // unchanged.
    if (n <= 0 || first > chars) return {};
    long long last = std::min(chars, first - 1 + n);  // 1-based, inclusive
    return {starts[first - 1], starts[last]};
}

std::string format(const char* fmt, int width, int decimals, double v) {
    // %f of a double never needs more than ~310 digits plus width and decimals.
    char buf[640];
    // Width and precision fill the two * fields, so fmt must hold two stars before one double
    // conversion.
    std::snprintf(buf, sizeof buf, fmt, width, decimals, v);
    return buf;
}

}  // namespace

std::string string(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    double w = std::round(v);
    // Adding 0.0 turns -0.0 into +0.0, so a tiny negative value that rounds to zero prints "0",
    // not "-0".
    if (std::fabs(v - w) <= kEpsilon) return format("%*.*f", 0, 0, w + 0.0);
    // Two decimals with snprintf's own rounding, so 0.5 prints "0.50".
    return format("%*.*f", 0, 2, v);
}

std::string string(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Real:
            return string(v.real());
        case Value::Kind::String:
            return v.str();
        case Value::Kind::Undefined:
            return "undefined";
        case Value::Kind::Pointer:
            return "ptr " + std::to_string(v.pointer().id);
        case Value::Kind::Array: {
            // Each row prints its elements between brackets, separated by commas. Elements go back
            // through string(Value), so nested arrays print the same way.
            auto row_text = [&](std::size_t r) {
                std::string t = "[";
                for (std::size_t i = 0; i < v.length(static_cast<double>(r)); ++i) {
                    if (i > 0) t += ',';
                    t += string(v.get(static_cast<double>(r), static_cast<double>(i)));
                }
                return t + "]";
            };
            // An array with no rows also takes this branch. length(0) is then 0, so it prints
            // "[]".
            if (v.height() <= 1) return row_text(0);
            std::string t = "[";
            for (std::size_t r = 0; r < v.height(); ++r) {
                if (r > 0) t += ',';
                t += row_text(r);
            }
            return t + "]";
        }
    }
    return "";
}

double real(const Value& v) {
    if (v.is_real()) return v.real();
    if (!v.is_string()) {
        runner_error("real: cannot convert a non-string, non-real value");
        return 0;
    }
    std::string_view s = v.str();
    std::size_t i = s.find_first_not_of(" \t\r\n");
    // Empty or all-whitespace text reads as 0.
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    // Only one sign is taken. A second sign fails the digit check below, so "--5" gives 0.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    // Only a plain decimal number: no "inf", "nan" or hex forms.
    bool digit_next =
        i < s.size() &&
        (std::isdigit(static_cast<unsigned char>(s[i])) ||
         (s[i] == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))));
    if (!digit_next) return 0;
    double out = 0;
    // from_chars stops at the first character that cannot continue the number, so "12.5abc" gives
    // 12.5. The sign was consumed above, and it is applied after the parse.
    std::from_chars(s.data() + i, s.data() + s.size(), out);
    return negative ? -out : out;
}

// The number of character starts, minus the end sentinel.
double string_length(std::string_view s) { return static_cast<double>(char_starts(s).size() - 1); }

double string_pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    std::size_t at = s.find(sub);
    if (at == std::string_view::npos) return 0;
    // find matches bytes. The byte offset is turned into a character position by counting the
    // characters before it.
    return string_length(s.substr(0, at)) + 1;
}

std::string string_copy(std::string_view s, double index, double count) {
    auto span = char_span(char_starts(s), index, count);
    return std::string(s.substr(span.begin, span.end - span.begin));
}

std::string string_delete(std::string_view s, double index, double count) {
    auto span = char_span(char_starts(s), index, count);
    std::string out(s.substr(0, span.begin));
    out += s.substr(span.end);
    return out;
}

std::string string_insert(std::string_view sub, std::string_view s, double index) {
    auto starts = char_starts(s);
    long long chars = static_cast<long long>(starts.size()) - 1;
    // The position is clamped to 1..chars+1. Position chars+1 reads the end sentinel, so a
    // position past the end appends and one below 1 prepends.
    long long at = std::clamp(whole(index), 1LL, chars + 1);
    std::size_t byte = starts[at - 1];
    std::string out(s.substr(0, byte));
    out += sub;
    out += s.substr(byte);
    return out;
}

std::string string_char_at(std::string_view s, double index) { return string_copy(s, index, 1); }

std::string string_format(double v, double total, double decimals) {
    // Width is held to 0..100 and decimals to 0..20, so the text stays well inside format's
    // buffer.
    int width = static_cast<int>(engine::clamp(std::trunc(total), 0, 100));
    int places = static_cast<int>(engine::clamp(std::trunc(decimals), 0, 20));
    return format("%*.*f", width, places, v);
}

std::string string_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Every byte of a multibyte UTF-8 character is 0x80 or above, so it is never inside an
        // ASCII letter range and passes through unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string string_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string string_repeat(std::string_view s, double count) {
    // A count that is negative, zero, below 1 or NaN gives an empty result.
    long long n = std::trunc(count) > 0 ? static_cast<long long>(std::trunc(count)) : 0;
    // The size check is done in double so the product cannot overflow size_t. For example, 10
    // bytes times 2e7 is 2e8, which is over 1e8 and reports an error.
    if (n > 0 && s.size() * static_cast<double>(n) > 1e8) {
        runner_error("string_repeat: result too long");
        return "";
    }
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace engine
