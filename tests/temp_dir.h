// A folder of its own for the running test: named after the test and the process, because
// the sharded and collision-checking runs of one test program execute the same tests at once.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// Removes whatever an earlier run left there; does not create the folder.
inline std::filesystem::path fresh_test_dir(std::string_view prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name(prefix);
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return dir;
}

}  // namespace test_support
