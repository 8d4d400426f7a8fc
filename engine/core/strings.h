// The runner's string functions. Strings are UTF-8; every position and length counts
// characters (code points), from 1, so a typographic quote is one character.
//
// Positions and counts are reals rounded to the nearest whole number, halves to even
// (string_copy(s, 1, 2.5) copies 2 characters). A position below 1 is taken as 1; a copy
// or deletion that runs past the end stops at the end.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace engine {

// Text of a real: a whole value (within 1e-10) prints as a whole number in full
// ("42", "1234567", "-3"); any other value prints with two decimals ("0.50", "-2.25").
// Never exponent notation. NaN and infinities print as "nan", "inf", "-inf".
std::string string(double v);
// Text of any value: a string as it is, a real as above, "undefined", "ptr <id>", and
// arrays as "[a,b]" (rows of a 2-D array as "[[a,b],[c]]").
std::string string(const Value& v);

// The real of a value: a real as it is; a string's leading number ("12.5abc" -> 12.5,
// leading spaces allowed), 0 when it has none. Other kinds report an error and give 0.
double real(const Value& v);

double string_length(std::string_view s);
// 1-based position of the first occurrence of sub in s; 0 when absent or sub is empty.
double string_pos(std::string_view sub, std::string_view s);
std::string string_copy(std::string_view s, double index, double count);
std::string string_delete(std::string_view s, double index, double count);
// Inserts sub so that it starts at character `index` (past the end: appended).
std::string string_insert(std::string_view sub, std::string_view s, double index);
// The character at `index`; "" past the end.
std::string string_char_at(std::string_view s, double index);
// At least `total` characters, padded with spaces in front, `decimals` decimals:
// string_format(3, 2, 0) = " 3".
std::string string_format(double v, double total, double decimals);
// ASCII letters only; other characters are kept.
std::string string_upper(std::string_view s);
std::string string_lower(std::string_view s);
std::string string_repeat(std::string_view s, double count);

}  // namespace engine
