/*
 * Checks a script table that holds callables under both an integer index and a name. Scripts are
 * registered with `set`, called by index, looked up by name, and checked for existence, where
 * unfilled indices count as gaps. `script_execute_on` drops the fraction of the index before
 * calling. A bad index reports one error and returns real 0 without running any script.
 */
#include "engine/core/scripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "error_capture.h"

namespace {

using engine::Value;

class ScriptTableTest : public testing::Test {
protected:
    engine::ScriptTable table;
    // Sizes of the argument spans passed to EaseLinear, so tests can tell whether it ran.
    std::vector<std::size_t> arg_counts;

    void SetUp() override {
        // An easing-like script: (t, b, c, d) -> b + c * t / d.
        table.set(62, "EaseLinear", [this](std::span<const Value> a) {
            arg_counts.push_back(a.size());
            // With {5, 10, 20, 10}: 10 + 20 * 5 / 10 = 20.
            return Value(a[1].real() + a[2].real() * a[0].real() / a[3].real());
        });
        table.set(3, "count_args", [](std::span<const Value> a) { return Value(a.size()); });
    }
};

TEST_F(ScriptTableTest, CallsByIndexAndName) {
    const Value args[] = {5, 10, 20, 10};
    EXPECT_EQ(table.call(62, args), 20);
    EXPECT_EQ(arg_counts, (std::vector<std::size_t>{4}));
    EXPECT_EQ(table.find("EaseLinear"), 62);
    EXPECT_EQ(table.find("nothing"), -1);
    EXPECT_EQ(table.name(3), "count_args");
    EXPECT_TRUE(table.exists(3));
    EXPECT_FALSE(table.exists(4));  // a gap inside the table
}

TEST_F(ScriptTableTest, ExecuteCutsTheFractionOff) {
    const Value args[] = {1, 2, 3};
    // 3.9 becomes 3, and count_args returns the three arguments' count.
    EXPECT_EQ(engine::script_execute_on(table, 3.9, args), 3);
    EXPECT_EQ(engine::script_execute_on(table, 62.2, std::vector<Value>{0, 1, 1, 1}), 1);
    EXPECT_EQ(engine::script_execute_on(table, 3, {}), 0);  // no arguments
}

TEST_F(ScriptTableTest, BadIndicesReportAndGiveZero) {
    // Negative, a gap, one past 62, huge, NaN, a string and undefined.
    const Value bad[] = {-1, 4, 63, 1e12, std::nan(""), "3", engine::undefined};
    for (const Value& index : bad) {
        ErrorCapture errors;
        Value r = engine::script_execute_on(table, index, {});
        EXPECT_TRUE(r.is_real());
        EXPECT_EQ(r.real(), 0);
        EXPECT_EQ(errors.count(), 1);
    }
    EXPECT_TRUE(arg_counts.empty());
}

TEST_F(ScriptTableTest, AScriptMayReplaceItselfWhileRunning) {
    table.set(10, "once", [this](std::span<const Value>) {
        // Overwriting entry 10 mid-call must leave this call intact; the next call runs "then".
        table.set(10, "then", [](std::span<const Value>) { return Value(2); });
        return Value(1);
    });
    EXPECT_EQ(table.call(10, {}), 1);
    EXPECT_EQ(table.call(10, {}), 2);
}

}  // namespace
