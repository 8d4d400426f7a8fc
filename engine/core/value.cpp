/*
 * The Value operations. Each accessor checks the kind, reports a runner error on a mismatch, and
 * returns a neutral default. Arrays live in ArrayData rows shared by shared_ptr. get reads them
 * with bounds checks. set copies the storage when it is shared, while set_shared writes in place.
 * Both writes go through write, which grows rows and fills gaps with 0. Arithmetic and comparisons
 * dispatch on kind through real_op and order, and the array functions at the end are thin wrappers
 * over these members.
 */
#include "engine/core/value.h"

#include <cmath>
#include <optional>

#include "engine/core/errors.h"
#include "engine/core/maths.h"

namespace engine {

namespace {

// A write beyond this grows no array: it would only exhaust memory.
constexpr double kMaxIndex = 1000000;

const char* kind_name(Value::Kind k) {
    switch (k) {
        case Value::Kind::Real:
            return "real";
        case Value::Kind::String:
            return "string";
        case Value::Kind::Array:
            return "array";
        case Value::Kind::Pointer:
            return "pointer";
        case Value::Kind::Undefined:
            return "undefined";
    }
    return "?";
}

// The integer part of an index, or nothing when it cannot name an element.
std::optional<std::size_t> to_index(double d) {
    // NaN is rejected here, because it would survive trunc and the comparisons below.
    if (std::isnan(d)) return std::nullopt;
    double t = std::trunc(d);
    // Comparing the truncated value means -0.5 becomes -0 and is accepted as index 0. Negative
    // values and values at or above kMaxIndex, infinity included, are rejected.
    if (t < 0 || t >= kMaxIndex) return std::nullopt;
    return static_cast<std::size_t>(t);
}

void index_error(double row, double i) {
    runner_error("array index out of range: [" + std::to_string(row) + ", " + std::to_string(i) +
                 "]");
}

void kind_error(const char* op, const Value& a, const Value& b) {
    runner_error(std::string("wrong operand kinds for ") + op + ": " + kind_name(a.kind()) +
                 " and " + kind_name(b.kind()));
}

}  // namespace

Value Value::make_array(std::size_t n, const Value& fill) {
    auto data = std::make_shared<ArrayData>();
    data->rows.emplace_back(n, fill);
    Value v;
    v.v_ = std::move(data);
    return v;
}

double Value::real() const {
    if (const double* d = std::get_if<double>(&v_)) return *d;
    runner_error(std::string("expected a real, got ") + kind_name(kind()));
    return 0;
}

const std::string& Value::str() const {
    // A static empty string lets the error path still return a reference.
    static const std::string empty;
    if (const std::string* s = std::get_if<std::string>(&v_)) return *s;
    runner_error(std::string("expected a string, got ") + kind_name(kind()));
    return empty;
}

Pointer Value::pointer() const {
    if (const Pointer* p = std::get_if<Pointer>(&v_)) return *p;
    runner_error(std::string("expected a pointer, got ") + kind_name(kind()));
    return {};
}

std::size_t Value::length() const { return length(0.0); }

std::size_t Value::length(double row) const {
    const Storage* s = std::get_if<Storage>(&v_);
    auto r = to_index(row);
    // A non-array, a bad row index and a row past the end all give 0 without any error.
    if (s == nullptr || !r || *r >= (*s)->rows.size()) return 0;
    return (*s)->rows[*r].size();
}

std::size_t Value::height() const {
    const Storage* s = std::get_if<Storage>(&v_);
    return s == nullptr ? 0 : (*s)->rows.size();
}

Value Value::get(double row, double i) const {
    const Storage* s = std::get_if<Storage>(&v_);
    if (s == nullptr) {
        runner_error("trying to index variable that is not an array");
        return Value();
    }
    auto r = to_index(row);
    auto c = to_index(i);
    // Rows can have different lengths, so the column is checked against the chosen row.
    if (!r || !c || *r >= (*s)->rows.size() || *c >= (*s)->rows[*r].size()) {
        index_error(row, i);
        return Value();
    }
    return (*s)->rows[*r][*c];
}

void Value::write(ArrayData& data, double row, double i, const Value& v) {
    auto r = to_index(row);
    auto c = to_index(i);
    if (!r || !c) {
        index_error(row, i);
        return;
    }
    // Rows added to reach row r are empty. Only the target row gets a filled gap.
    if (*r >= data.rows.size()) data.rows.resize(*r + 1);
    auto& cells = data.rows[*r];
    // The gap is filled with the real 0. Writing index 3 into a one-element row gives [x,0,0,v].
    if (*c >= cells.size()) cells.resize(*c + 1, Value(0.0));
    cells[*c] = v;
}

void Value::set(double row, double i, const Value& v) {
    // Keep v alive: it may be an element of this very array.
    Value keep = v;
    Storage* s = std::get_if<Storage>(&v_);
    if (s == nullptr) {
        // A non-array is replaced by a fresh empty array, and the value it held is lost.
        v_ = std::make_shared<ArrayData>();
        s = std::get_if<Storage>(&v_);
    } else if (s->use_count() > 1) {
        *s = std::make_shared<ArrayData>(**s);
    }
    write(**s, row, i, keep);
}

void Value::set_shared(double row, double i, const Value& v) const {
    const Storage* s = std::get_if<Storage>(&v_);
    // A non-array is not an error here; the write is dropped.
    if (s == nullptr) return;
    // The same keep-alive copy as in set. The method can be const because only the shared storage
    // changes, not this Value.
    Value keep = v;
    write(**s, row, i, keep);
}

bool Value::same_array(const Value& other) const {
    const Storage* a = std::get_if<Storage>(&v_);
    const Storage* b = std::get_if<Storage>(&other.v_);
    // This compares the pointers, so two arrays with equal contents in separate storage are
    // unequal.
    return a != nullptr && b != nullptr && *a == *b;
}

bool operator==(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Real:
            return req(std::get<double>(a.v_), std::get<double>(b.v_));
        case Value::Kind::String:
            return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
        case Value::Kind::Array:
            return a.same_array(b);
        case Value::Kind::Pointer:
            return std::get<Pointer>(a.v_) == std::get<Pointer>(b.v_);
        case Value::Kind::Undefined:
            // All undefined values are equal to each other.
            return true;
    }
    return false;
}

// ---- operators ---------------------------------------------------------------------------

namespace {

template <class Op>
Value real_op(const char* name, const Value& a, const Value& b, Op op) {
    // op returns a double, which the arithmetic constructor turns into a Value. A wrong kind gives
    // a default Value, the real 0.
    if (a.is_real() && b.is_real()) return op(a.real(), b.real());
    kind_error(name, a, b);
    return Value();
}

// Compares two reals with the allowance or two strings by text; cmp gets the sign.
template <class Test>
bool order(const char* name, const Value& a, const Value& b, Test test) {
    if (a.is_real() && b.is_real()) {
        double d = a.real() - b.real();
        // The difference becomes a sign. Differences within kEpsilon count as 0, so such pairs
        // satisfy both <= and >=.
        return test(d > kEpsilon ? 1 : (d < -kEpsilon ? -1 : 0));
    }
    if (a.is_string() && b.is_string()) {
        // std::string::compare orders bytes, so a proper prefix sorts before the longer string.
        int c = a.str().compare(b.str());
        return test(c > 0 ? 1 : (c < 0 ? -1 : 0));
    }
    kind_error(name, a, b);
    return false;
}

}  // namespace

Value operator+(const Value& a, const Value& b) {
    // Only two strings concatenate. A string plus a real falls through to real_op and reports a
    // kind error.
    if (a.is_string() && b.is_string()) return Value(a.str() + b.str());
    return real_op("+", a, b, [](double x, double y) { return x + y; });
}
Value operator-(const Value& a, const Value& b) {
    return real_op("-", a, b, [](double x, double y) { return x - y; });
}
Value operator*(const Value& a, const Value& b) {
    return real_op("*", a, b, [](double x, double y) { return x * y; });
}
Value operator/(const Value& a, const Value& b) {
    return real_op("/", a, b, [](double x, double y) { return x / y; });
}
Value operator%(const Value& a, const Value& b) {
    return real_op("mod", a, b, [](double x, double y) { return gm_mod(x, y); });
}
Value operator-(const Value& a) {
    if (a.is_real()) return -a.real();
    runner_error(std::string("wrong operand kind for unary -: ") + kind_name(a.kind()));
    return Value();
}
bool operator<(const Value& a, const Value& b) {
    return order("<", a, b, [](int c) { return c < 0; });
}
bool operator<=(const Value& a, const Value& b) {
    return order("<=", a, b, [](int c) { return c <= 0; });
}
bool operator>(const Value& a, const Value& b) {
    return order(">", a, b, [](int c) { return c > 0; });
}
bool operator>=(const Value& a, const Value& b) {
    return order(">=", a, b, [](int c) { return c >= 0; });
}

bool is_true(const Value& v) {
    if (v.is_real()) return is_true(v.real());
    runner_error(std::string("a ") + kind_name(v.kind()) + " used as a condition");
    return false;
}

// ---- the runner's array functions --------------------------------------------------------

bool is_array(const Value& v) { return v.is_array(); }

// array_set writes through a const reference into the shared storage, so every holder sees the
// change. set, by contrast, would copy shared storage first.
void array_set(const Value& a, double i, const Value& v) { a.set_shared(0.0, i, v); }
void array_set_2d(const Value& a, double row, double i, const Value& v) { a.set_shared(row, i, v); }
Value array_get(const Value& a, double i) { return a.get(i); }
double array_length_1d(const Value& a) { return static_cast<double>(a.length()); }
double array_height_2d(const Value& a) { return static_cast<double>(a.height()); }
double array_length_2d(const Value& a, double row) { return static_cast<double>(a.length(row)); }

Value array_create(double n, const Value& fill) {
    // to_index truncates, so array_create(2.7) makes 2 elements. A negative, NaN or too-large size
    // reports an error and gives an empty array.
    auto count = to_index(n);
    if (!count) {
        runner_error("array_create: bad size " + std::to_string(n));
        return Value::make_array();
    }
    return Value::make_array(*count, fill);
}

}  // namespace engine
