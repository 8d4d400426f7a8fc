// The runner's free functions (ds_*, random, choose, script_execute) on a current runner.
#include <gtest/gtest.h>

#include "engine/api/ds.h"
#include "engine/api/random.h"
#include "engine/api/scripts.h"
#include "engine/core/ds.h"
#include "engine/core/random.h"
#include "engine/core/scripts.h"
#include "engine/runner/runner.h"

namespace {

using engine::Value;

class ValuesApiTest : public testing::Test {
protected:
    // r is declared before scope, so it is built first and destroyed last, and the scope never
    // outlives its runner.
    engine::Runner r;
    engine::RunnerScope scope{r};
    void SetUp() override { r.errors.quiet = true; }
};

TEST_F(ValuesApiTest, ContainersGoThroughTheRunner) {
    double m = engine::ds_map_create();
    double l = engine::ds_list_create();
    engine::ds_list_add(l, 1, "two", 3);
    engine::ds_map_set(m, "list", l);
    EXPECT_TRUE(engine::ds_exists(m, engine::ds_type_map));
    // The map stores the list's id as a real, and real() turns it back into a handle.
    EXPECT_EQ(engine::ds_list_size(engine::ds_map_find_value(m, "list").real()), 3);
    EXPECT_EQ(r.ds.list_find_value(l, 1).str(), "two");
    engine::ds_list_destroy(l);
    EXPECT_TRUE(r.errors.messages().empty());
    // Using a destroyed list reports exactly one error.
    engine::ds_list_size(l);
    EXPECT_EQ(r.errors.messages().size(), 1u);
}

TEST_F(ValuesApiTest, RandomUsesTheRunnersGenerator) {
    engine::random_set_seed(5);
    double a = engine::random(100);
    double c = engine::choose(1, 2, 3);
    Value v = engine::choose("a", "b");
    // Reseeding with 5 reproduces a's draw, which shows random uses r.rng.
    r.rng.seed(5);
    EXPECT_EQ(r.rng.random(100), a);
    EXPECT_TRUE(c == 1 || c == 2 || c == 3);
    EXPECT_TRUE(v.is_string());
}

TEST_F(ValuesApiTest, ScriptExecute) {
    r.scripts.set(7, "sum", [](std::span<const Value> a) {
        double s = 0;
        for (const Value& v : a) s += v.real();
        return Value(s);
    });
    // 7.6 runs script 7, so the index is cut toward 7 rather than rounded to 8.
    EXPECT_EQ(engine::script_execute(7.6, 1, 2, 3), 6);
    EXPECT_EQ(engine::script_execute(7), 0);
    EXPECT_EQ(engine::script_execute(8, 1), 0);
    // Only the call with the unregistered id 8 reports an error; calling script 7 with no
    // arguments just returns 0.
    EXPECT_EQ(r.errors.messages().size(), 1u);
}

}  // namespace
