/*
 * Tests the text helpers: printable, which escapes names for messages; string and real, which
 * convert between numbers and text; and the string_* functions, which count UTF-8 characters and
 * take 1-based, real-valued positions. Most tests are tables of input and expected output. One
 * test makes a Runner current and checks that a loader's error about a file names that file
 * escaped exactly once. ErrorCapture is used to check how many errors a call reports.
 */
#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/assets.h"
#include "engine/core/printable.h"
#include "engine/runner/runner.h"
#include "error_capture.h"
#include "tests/temp_dir.h"

namespace {

using engine::Value;

// Names from files in messages: control bytes and broken UTF-8 escaped, a backslash doubled,
// letters of any language as they are.
TEST(Printable, ControlBytesAndBrokenTextAreEscapedLettersStay) {
    struct Case {
        std::string text, printed;
    };
    const Case cases[] = {
        {"rm_level1 (a.tmj): 'x'", "rm_level1 (a.tmj): 'x'"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {std::string("rm_a\0.tmj", 9), "rm_a\\x00.tmj"},
        {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"tab\tline\nend\r", "tab\\x09line\\x0Aend\\x0D"},
        {"del\x7F", "del\\x7F"},
        {"csi \xC2\x9B", "csi \\xC2\\x9B"},  // a C1 control, in UTF-8
        {"lone \x9B!", "lone \\x9B!"},       // a C1 control, raw
        {"cut \xE2\x82", "cut \\xE2\\x82"},  // a sequence cut short
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF \\xF4\\x90\\x80\\x80"},
        {"C:\\saves\\qelt.ini", "C:\\\\saves\\\\qelt.ini"},
        {"typed \\x1B", "typed \\\\x1B"},
        {"", ""},
    };
    // Each offending byte becomes a backslash, an x and two uppercase hex digits, as the tab case
    // shows with \x09, while well-formed multi-byte characters pass through unchanged.
    for (const Case& c : cases) EXPECT_EQ(engine::printable(c.text), c.printed) << c.printed;
    // An escape typed out never prints like the byte it names.
    EXPECT_NE(engine::printable("\x1B"), engine::printable("\\x1B"));
}

// A loader's problem with a file the game named reaches the error display with the file's
// name escaped once, as every other message: a backslash in it shows as two, not four.
TEST(Printable, ALoadersProblemNamesTheFileEscapedOnce) {
    engine::Runner r;
    // RunnerScope makes r the current runner, so free functions such as background_add report into
    // r.errors.
    engine::RunnerScope scope(r);
    r.errors.quiet = true;
    // The folder name holds one backslash, so a single escape shows two backslashes and a double
    // escape would show four.
    const std::filesystem::path dir = test_support::fresh_test_dir("odd\\x1B");
    // The destructor removes the folder even if an ASSERT below ends the test early; the
    // error_code overload keeps it from throwing.
    struct Removed {
        std::filesystem::path dir;
        ~Removed() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } removed{dir};
    std::filesystem::create_directories(dir);
    // The expected message names dir/broken.png, so the relative name is found in this settings
    // folder.
    r.platform.set_settings_dir(dir);
    std::ofstream(dir / "broken.png") << "not a picture";
    // -1 is the failure result; the reason goes to the error list.
    EXPECT_EQ(engine::background_add("broken.png", false, false), -1);
    ASSERT_EQ(r.errors.messages().size(), 1u);
    const std::string shown = r.errors.messages().back();
    const std::string named = "background_add: " + engine::printable((dir / "broken.png").string());
    // Prefix check: the message starts with the function name, the path escaped once, and a colon.
    EXPECT_EQ(shown.rfind(named + ": ", 0), 0u) << shown;
}

// A value within 1e-10 of a whole number prints as that integer, and anything else prints with
// exactly two decimals; for example, -0.0 prints as 0 and 0.5 as 0.50.
TEST(StringOfReal, WholeInFullOthersWithTwoDecimals) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {42, "42"},
        {1234567, "1234567"},
        {0, "0"},
        {-0.0, "0"},
        {-3, "-3"},
        {2 + 0.5e-10, "2"},  // whole within 1e-10
        {2 - 0.5e-10, "2"},
        {0.5, "0.50"},
        {-2.25, "-2.25"},
        {59.94, "59.94"},
        {1e20, "100000000000000000000"},  // never exponent notation
        {123456789012.5, "123456789012.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::string(c.v), c.text) << c.v;
}

TEST(StringOfValue, EveryKind) {
    // make_array(2, 1) fills both elements with 1, and the set then replaces the second one.
    Value arr = Value::make_array(2, 1);
    arr.set(1, "b");
    EXPECT_EQ(engine::string(Value("text")), "text");
    EXPECT_EQ(engine::string(Value(7)), "7");
    EXPECT_EQ(engine::string(engine::undefined), "undefined");
    // Arrays print their elements joined by commas, without quotes around strings.
    EXPECT_EQ(engine::string(arr), "[1,b]");
    EXPECT_EQ(engine::string(Value("Music: ") + Value(engine::string(80))), "Music: 80");
}

TEST(RealOfValue, ParsesLeadingNumber) {
    struct Case {
        Value v;
        double out;
    };
    // Parses an optional sign and a decimal number after leading spaces and ignores what follows;
    // inf and a hex prefix give 0.
    const Case cases[] = {{3.5, 3.5}, {"12", 12}, {" -4.5xyz", -4.5}, {"+.5", 0.5}, {"1e3", 1000},
                          {"abc", 0}, {"", 0},    {"-", 0},           {"inf", 0},   {"0x1F", 0},
                          {".", 0}};
    for (const auto& c : cases) EXPECT_EQ(engine::real(c.v), c.out) << engine::string(c.v);
    ErrorCapture errors;
    // Unparsable text gives 0 silently, while undefined gives 0 and reports exactly one error.
    EXPECT_EQ(engine::real(engine::undefined), 0);
    EXPECT_EQ(errors.count(), 1);
}

// Two typographic quotes are three bytes each and one character each.
const std::string kQuoted = "\xE2\x80\x9CHi\xE2\x80\x9D!";  // “Hi”!

TEST(StringChars, CountsUtf8Characters) {
    // Five characters: two quotes, H, i and the exclamation mark.
    EXPECT_EQ(engine::string_length(kQuoted), 5);
    EXPECT_EQ(engine::string_length(""), 0);
    EXPECT_EQ(engine::string_char_at(kQuoted, 1), "\xE2\x80\x9C");
    EXPECT_EQ(engine::string_char_at(kQuoted, 3), "i");
    EXPECT_EQ(engine::string_pos("!", kQuoted), 5);
    // Starting at character 2, three characters: H, i and the closing quote.
    EXPECT_EQ(engine::string_copy(kQuoted, 2, 3), "Hi\xE2\x80\x9D");
    EXPECT_EQ(engine::string_delete(kQuoted, 1, 1), "Hi\xE2\x80\x9D!");
    EXPECT_EQ(engine::string_insert("-", kQuoted, 5), "\xE2\x80\x9CHi\xE2\x80\x9D-!");
    // A broken sequence never reads past the end.
    EXPECT_EQ(engine::string_length("a\xE2\x80"), 2);
}

TEST(StringCopy, RoundsHalfToEvenAndClips) {
    struct Case {
        double index, count;
        const char* out;
    };
    // Index and count are rounded half to even: 2.5 becomes 2 and 3.5 becomes 4. An index below 1
    // is raised to 1, and a count that rounds to 0 or less gives an empty string.
    const Case cases[] = {
        {1, 3, "abc"}, {2, 2, "bc"},   {1, 2.5, "ab"}, {1, 3.5, "abcd"}, {2.5, 1, "b"},
        {3.5, 1, "d"}, {4, 10, "def"}, {7, 1, ""},     {1, 0, ""},       {1, -2, ""},
        {0, 2, "ab"},  {-3, 1, "a"},   {6, 1, "f"},    {1, 0.4, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::string_copy("abcdef", c.index, c.count), c.out)
            << c.index << ", " << c.count;
    }
}

TEST(StringEdit, DeleteInsertCharAtPos) {
    EXPECT_EQ(engine::string_delete("abcdef", 2, 3), "aef");
    EXPECT_EQ(engine::string_delete("abcdef", 1, 0), "abcdef");  // n = 0 removes none
    // Deleting past the end removes only what exists; the index 2.5 rounds to 2.
    EXPECT_EQ(engine::string_delete("abcdef", 5, 9), "abcd");
    EXPECT_EQ(engine::string_delete("abcdef", 9, 1), "abcdef");
    EXPECT_EQ(engine::string_delete("abcdef", 2.5, 1), "acdef");
    EXPECT_EQ(engine::string_insert("XY", "abc", 1), "XYabc");
    EXPECT_EQ(engine::string_insert("XY", "abc", 3), "abXYc");
    EXPECT_EQ(engine::string_insert("XY", "abc", 4), "abcXY");
    EXPECT_EQ(engine::string_insert("XY", "abc", 99), "abcXY");
    // Position 0 inserts at the front and 99 appends, so out-of-range positions are clipped.
    EXPECT_EQ(engine::string_insert("XY", "abc", 0), "XYabc");
    EXPECT_EQ(engine::string_char_at("abc", 3), "c");
    EXPECT_EQ(engine::string_char_at("abc", 4), "");
    EXPECT_EQ(engine::string_char_at("abc", 1.5), "b");
    EXPECT_EQ(engine::string_pos("cd", "abcdcd"), 3);
    EXPECT_EQ(engine::string_pos("x", "abc"), 0);
    // An empty needle finds nothing and gives 0, the same result as no match.
    EXPECT_EQ(engine::string_pos("", "abc"), 0);
}

TEST(StringEdit, ReverseTailLikeTheGame) {
    // Moves the last n characters to the front one by one, from position i.
    std::string s = "abcde";
    // Trace: n stays 5. The first pass moves e to position 1, giving eabcd; the second moves d to
    // position 2, giving edabc.
    double n = engine::string_length(s), i = 1;
    for (int k = 0; k < 2; ++k) {
        std::string c = engine::string_char_at(s, n);
        s = engine::string_delete(s, n, 1);
        s = engine::string_insert(c, s, i);
        i += 1;
    }
    EXPECT_EQ(s, "edabc");
}

TEST(StringFormat, WidthAndDecimals) {
    // Width pads on the left with spaces but never cuts, so 123 stays whole; negative width and
    // decimals act as 0.
    EXPECT_EQ(engine::string_format(3, 2, 0), " 3");
    EXPECT_EQ(engine::string_format(123, 2, 0), "123");
    EXPECT_EQ(engine::string_format(3.14159, 6, 2), "  3.14");
    EXPECT_EQ(engine::string_format(-5, 4, 1), "-5.0");
    EXPECT_EQ(engine::string_format(7, -3, -1), "7");
}

TEST(StringMisc, CaseAndRepeat) {
    // Only ASCII letters change case; the multi-byte bytes are left as they are.
    EXPECT_EQ(engine::string_upper("abc-Z\xC3\xA9"), "ABC-Z\xC3\xA9");
    EXPECT_EQ(engine::string_lower("ABc"), "abc");
    EXPECT_EQ(engine::string_repeat("ab", 3), "ababab");
    EXPECT_EQ(engine::string_repeat("ab", -1), "");
}

}  // namespace
