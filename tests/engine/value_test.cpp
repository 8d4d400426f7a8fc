/*
 * Tests engine::Value, the dynamic value that holds a real, a string, undefined, a pointer or an
 * array. It checks the default kinds, the 0 or empty fallbacks that report an error on wrong-kind
 * access, equality and ordering with a 1e-10 tolerance on reals, and arrays. Arrays grow with
 * zeros, take the integer part of an index, and are shared between copies until an ordinary set
 * copies them, while array_set writes into the shared storage for every holder.
 */
#include "engine/core/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "error_capture.h"

namespace {

using engine::Value;

TEST(Value, KindsAndDefaults) {
    EXPECT_TRUE(Value().is_real());
    EXPECT_EQ(Value().real(), 0);
    EXPECT_TRUE(Value(true).is_real());
    EXPECT_EQ(Value(true).real(), 1);
    EXPECT_TRUE(Value("a").is_string());
    EXPECT_TRUE(Value(std::string("a")).is_string());
    EXPECT_TRUE(engine::undefined.is_undefined());
    EXPECT_TRUE(Value(engine::Pointer{7}).is_pointer());
    EXPECT_TRUE(Value::make_array(3).is_array());
}

TEST(Value, WrongKindAccessReportsAndFallsBack) {
    ErrorCapture errors;
    EXPECT_EQ(Value("text").real(), 0);
    EXPECT_EQ(Value(3).str(), "");
    EXPECT_EQ(engine::undefined.real(), 0);
    // Each of the three wrong-kind reads reports one error.
    EXPECT_EQ(errors.count(), 3);
}

TEST(Value, Equality) {
    struct Case {
        Value a, b;
        bool equal;
    };
    Value arr = Value::make_array(2);
    // Reals differing by 0.5e-10 are equal; a difference of 2e-10 is not.
    const Case cases[] = {
        {1, 1 + 0.5e-10, true},
        {1, 1 + 2e-10, false},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"1", 1, false},  // across kinds: false, no error
        {0, engine::undefined, false},
        {engine::undefined, engine::undefined, true},
        {arr, arr, true},
        {arr, Value::make_array(2), false},  // arrays compare by identity
        {engine::Pointer{3}, engine::Pointer{3}, true},
        {engine::Pointer{3}, 3, false},
    };
    // Comparing values of different kinds gives false without reporting an error.
    ErrorCapture errors;
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    EXPECT_EQ(errors.count(), 0);
}

TEST(Value, OrderingAndArithmetic) {
    EXPECT_TRUE(Value("ab") < Value("abc"));  // a proper beginning sorts first
    EXPECT_TRUE(Value("abc") < Value("abd"));
    EXPECT_FALSE(Value("b") < Value("abc"));
    // Inside the tolerance, 1 equals 1 + 0.5e-10, so < is false and <= is true.
    EXPECT_FALSE(Value(1) < Value(1 + 0.5e-10));
    EXPECT_TRUE(Value(1) <= Value(1 + 0.5e-10));
    EXPECT_TRUE(Value(2) > Value(1));
    EXPECT_EQ((Value("Music: ") + Value("7")).str(), "Music: 7");
    EXPECT_EQ((Value(7) % Value(4)).real(), 3);
    EXPECT_EQ((Value(1) / Value(0)).real(), std::numeric_limits<double>::infinity());

    ErrorCapture errors;
    EXPECT_FALSE(Value("text") < Value(0));  // mixed kinds: error, false
    Value sum = Value("a") + Value(1);
    EXPECT_TRUE(sum.is_real());
    EXPECT_EQ(sum.real(), 0);
    EXPECT_FALSE(engine::is_true(Value("yes")));
    // The three errors come from the mixed comparison, the mixed addition and is_true on a string.
    EXPECT_EQ(errors.count(), 3);
}

TEST(ValueArray, GrowsWithZerosAndReadsByIntegerPart) {
    Value a;
    a.set(3, "x");  // a real becomes an array on an element write
    ASSERT_TRUE(a.is_array());
    // Writing index 3 makes the length 4 and fills indices 0 to 2 with 0.
    EXPECT_EQ(a.length(), 4u);
    EXPECT_EQ(a.get(0), 0);
    EXPECT_EQ(a.get(2.9).real(), 0);
    EXPECT_EQ(a.get(3.7).str(), "x");
    EXPECT_EQ(a.get(-0.5), 0);  // cut toward zero: index 0
    a.set(1, engine::undefined);
    EXPECT_TRUE(a.get(1).is_undefined());
}

TEST(ValueArray, TwoDimensions) {
    Value a;
    // Creates rows 0 to 2, giving height 3; only row 2 gets elements, so its length is 2 while row
    // 1 stays empty.
    a.set(2, 1, 5);
    EXPECT_EQ(a.height(), 3u);
    EXPECT_EQ(a.length(2), 2u);
    EXPECT_EQ(a.length(1), 0u);
    EXPECT_EQ(a.get(2, 1), 5);
    EXPECT_EQ(a.get(2, 0), 0);
    a.set(0, 4, 9);  // row 0 is the 1-D view
    EXPECT_EQ(a.get(4), 9);
}

TEST(ValueArray, BadIndexingReportsAndReadsZero) {
    struct Case {
        Value holder;
        double row, i;
    };
    Value arr = Value::make_array(2, 1);
    const Case cases[] = {
        {arr, 0, 2},        {arr, 0, -1},
        {arr, 1, 0},        {arr, 0, std::nan("")},
        {Value(0), 0, 0},   {engine::undefined, 0, 0},
        {Value("s"), 0, 0},
    };
    // Each bad access, whether out of range, negative, NaN, a missing row or a holder that is not
    // an array, reports one error and reads as the real 0.
    for (const auto& c : cases) {
        ErrorCapture errors;
        Value got = c.holder.get(c.row, c.i);
        EXPECT_TRUE(got.is_real());
        EXPECT_EQ(got.real(), 0);
        EXPECT_EQ(errors.count(), 1);
    }
    ErrorCapture errors;
    engine::undefined.get(0);
    EXPECT_NE(errors.take().find("trying to index variable that is not an array"),
              std::string::npos);
}

TEST(ValueArray, OrdinaryWriteCopiesSharedStorage) {
    Value a = Value::make_array(2, 1);
    Value b = a;
    // A copy shares the storage until the first ordinary write, which gives b its own copy.
    EXPECT_TRUE(a.same_array(b));
    b.set(0, 99);
    EXPECT_FALSE(a.same_array(b));
    EXPECT_EQ(a.get(0), 1);
    EXPECT_EQ(b.get(0), 99);
    // A sole holder writes in place (no copy).
    Value c = Value::make_array(1);
    Value before = c;
    before = Value();  // drop the second holder
    c.set(0, 5);
    EXPECT_EQ(c.get(0), 5);
}

TEST(ValueArray, ArraySetWritesThroughEveryHolder) {
    Value record = Value::make_array(18);
    Value in_map = record, in_list = record;
    // array_set writes into the shared storage without copying, so every holder sees the change.
    engine::array_set(in_map, 4, -10);
    engine::array_set(in_map, 20, 7);  // grows in place too
    EXPECT_EQ(record.get(4), -10);
    EXPECT_EQ(in_list.get(4), -10);
    EXPECT_EQ(in_list.length(), 21u);
    EXPECT_TRUE(record.same_array(in_list));
    // A temporary holder (a lookup result) still reaches the shared storage.
    engine::array_set(Value(record), 0, 3);
    EXPECT_EQ(in_list.get(0), 3);
    EXPECT_EQ(engine::array_length_1d(record), 21);
}

TEST(ValueArray, ArraySetOnNonArrayDoesNothing) {
    ErrorCapture errors;
    Value nothing = engine::undefined;
    // A holder that is not an array is ignored without any error.
    engine::array_set(nothing, 0, 1);
    EXPECT_TRUE(nothing.is_undefined());
    EXPECT_EQ(errors.count(), 0);
}

TEST(ValueArray, ArrayInsideArrayIsAReference) {
    Value holder = Value::make_array(1);
    Value inner = Value::make_array(1, 0);
    holder.set(0, inner);
    // The element read out is the same array as inner, so the write reaches it.
    engine::array_set(holder.get(0), 0, 42);
    EXPECT_EQ(inner.get(0), 42);
    // Storing an array into itself copies first, so no element refers back to itself.
    Value self = Value::make_array(1, 1);
    self.set(0, self);
    EXPECT_FALSE(self.same_array(self.get(0)));
    EXPECT_EQ(self.get(0).get(0), 1);
}

}  // namespace
