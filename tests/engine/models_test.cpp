// The model file text: what it accepts, what it refuses, and that a model written back reads
// the same, number for number.
#include "engine/runner/models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Model;
using engine::ModelRecord;

// The values stress exact text round trips: a negative zero, a huge value, the smallest subnormal,
// and a binary fraction. The third record holds the most values a record may have.
TEST(ModelText, WritesBackExactlyWhatItRead) {
    const Model m{{
        {"vertex", {0.1, -0.0, 1e300, 5e-324, -123456789.125}},
        {"end", {}},
        {"p2", std::vector<double>(engine::kMaxModelValues, 2.5)},
    }};
    const std::string text = engine::format_model(m);
    Model back;
    std::string error;
    ASSERT_TRUE(engine::parse_model(text, back, error)) << error;
    EXPECT_EQ(back, m);
    EXPECT_TRUE(std::signbit(back.records[0].values[1]));
    // Formatting the parsed model must reproduce the original text exactly, not just an equal
    // model.
    EXPECT_EQ(engine::format_model(back), text);
    // An empty model is just the header line plus a record count of 0.
    EXPECT_EQ(engine::format_model(Model{}), "tarnwick-model 1\n0\n");
}

TEST(ModelText, ReadsLooseSpacingAndWindowsLineEnds) {
    Model m;
    std::string error;
    // Tabs, runs of spaces, CRLF line ends and trailing blank lines are all accepted.
    ASSERT_TRUE(
        engine::parse_model("tarnwick-model 1\r\n2\r\n  vertex\t1  2 \r\nend\n\n\n", m, error))
        << error;
    EXPECT_EQ(m, (Model{{{"vertex", {1, 2}}, {"end", {}}}}));
}

TEST(ModelText, RefusesWhatIsNotAModelAndKeepsTheOldOne) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The count must be a non-negative whole number within a limit, and must match the records
    // present. A kind must start with a lowercase letter. Each value must be a finite number with
    // no plus sign, at most 16 per record.
    const Case cases[] = {
        {"", "line 1: not a model file"},
        {"tarnwick-model 2\n0\n", "line 1: not a model file"},
        {"tarnwick-model 1\n", "line 2: expected the number of records"},
        {"tarnwick-model 1\n-1\n", "line 2"},
        {"tarnwick-model 1\n1.5\n", "line 2"},
        {"tarnwick-model 1\n1000001\n", "line 2"},
        {"tarnwick-model 1\n2\nend\n", "line 4: fewer records"},
        {"tarnwick-model 1\n1\nend\nend\n", "line 4: more records"},
        {"tarnwick-model 1\n1\n\n", "line 3: expected a record kind"},
        {"tarnwick-model 1\n1\nVertex 1\n", "line 3: expected a record kind"},
        {"tarnwick-model 1\n1\n9v 1\n", "line 3: expected a record kind"},
        {"tarnwick-model 1\n1\nv 1 x\n", "line 3: not a finite number: x"},
        {"tarnwick-model 1\n1\nv nan\n", "not a finite number"},
        {"tarnwick-model 1\n1\nv 1e400\n", "not a finite number"},
        {"tarnwick-model 1\n1\nv 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n",
         "line 3: more than 16 numbers"},
        {"tarnwick-model 1\n1\nv +1\n", "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A preloaded record shows that a failed parse leaves the target model untouched.
        Model m{{{"kept", {1}}}};
        std::string error;
        EXPECT_FALSE(engine::parse_model(c.text, m, error));
        // Each message names the line where reading stopped, and some also quote the offending
        // token.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(m, (Model{{{"kept", {1}}}}));
    }
}

}  // namespace
