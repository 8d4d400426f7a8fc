// The runner's dynamic value: a real, a string, an array, a pointer or undefined.
//
// Most game state is typed C++; Value is for what can hold several kinds: the ds_*
// containers, script arguments and results, the tweening library's records.
//
// Rules that game code relies on:
// - A default Value is the real 0 (an unassigned variable reads 0).
// - Equality across kinds is false, never an error. Reals are equal within 1e-10,
//   strings by text, arrays by identity (the same storage), pointers by id.
// - Ordering (<, <=, >, >=) works on two reals (with the 1e-10 allowance) or two strings
//   (text order, a proper beginning first); other pairs report an error and are false.
// - Arithmetic on a wrong kind reports an error and gives the real 0; `+` on two strings
//   concatenates.
// - Arrays are 2-D underneath: a[i] is a[0, i]. They are shared by reference; an ordinary
//   element write (set) copies the storage first when anyone else holds it, while
//   array_set() writes into the shared storage so every holder sees the change.
//   Indices are reals and their integer part is used. Writing past the end grows the
//   array, filling the gap with 0. Reading out of range, or indexing something that is
//   not an array, reports an error and reads 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// An opaque handle (surfaces, buffers, ... ) carried by a Value.
struct Pointer {
    std::uint64_t id = 0;
    friend bool operator==(const Pointer&, const Pointer&) = default;
};

struct Undefined {
    friend bool operator==(const Undefined&, const Undefined&) = default;
};

struct ArrayData;

class Value {
public:
    enum class Kind { Real, String, Array, Pointer, Undefined };

    Value() : v_(0.0) {}
    template <class T>
    requires std::is_arithmetic_v<T> Value(T x) : v_(static_cast<double>(x)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Pointer p) : v_(p) {}
    Value(Undefined u) : v_(u) {}

    // A new 1-D array of n elements, each `fill`.
    static Value make_array(std::size_t n = 0, const Value& fill = Value());

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_real() const { return kind() == Kind::Real; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_pointer() const { return kind() == Kind::Pointer; }
    bool is_undefined() const { return kind() == Kind::Undefined; }

    // The real held; any other kind reports an error and gives 0.
    double real() const;
    // The text held; any other kind reports an error and gives "".
    const std::string& str() const;
    // The handle held; any other kind reports an error and gives id 0.
    Pointer pointer() const;

    // ---- arrays --------------------------------------------------------------------------
    // Length of row 0 (a 1-D array's length); 0 for a non-array.
    std::size_t length() const;
    // Length of one row; 0 when the row does not exist or this is no array.
    std::size_t length(double row) const;
    // Number of rows; 0 for a non-array.
    std::size_t height() const;

    Value get(double i) const { return get(0.0, i); }
    Value get(double row, double i) const;
    // Ordinary element write: copies shared storage first. A non-array becomes a new array.
    void set(double i, const Value& v) { set(0.0, i, v); }
    void set(double row, double i, const Value& v);
    // True when both hold the same array storage.
    bool same_array(const Value& other) const;

    // In-place write (array_set): every holder of the storage sees it. Does nothing when
    // this is not an array.
    void set_shared(double row, double i, const Value& v) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    using Storage = std::shared_ptr<ArrayData>;
    std::variant<double, std::string, Storage, Pointer, Undefined> v_;

    // Writes into the storage without copying; grows it as needed.
    static void write(ArrayData& data, double row, double i, const Value& v);
};

struct ArrayData {
    std::vector<std::vector<Value>> rows;
};

// The runner's `undefined`.
inline const Value undefined{Undefined{}};

// ---- operators ---------------------------------------------------------------------------
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);  // IEEE: x / 0 is inf or NaN, no error
Value operator%(const Value& a, const Value& b);  // remainder with the dividend's sign
Value operator-(const Value& a);
bool operator<(const Value& a, const Value& b);
bool operator<=(const Value& a, const Value& b);
bool operator>(const Value& a, const Value& b);
bool operator>=(const Value& a, const Value& b);

// `if (v)` and `!v`: a real above 0.5; another kind reports an error and is false.
bool is_true(const Value& v);

// ---- the runner's array functions --------------------------------------------------------
bool is_array(const Value& v);
// Writes into the array `a` holds, in place; does nothing when `a` is not an array.
void array_set(const Value& a, double i, const Value& v);
void array_set_2d(const Value& a, double row, double i, const Value& v);
Value array_get(const Value& a, double i);
double array_length_1d(const Value& a);
double array_height_2d(const Value& a);
double array_length_2d(const Value& a, double row);
Value array_create(double n, const Value& fill = Value());

}  // namespace engine
