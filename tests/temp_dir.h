// A folder of its own for the running test: named after the test and the process, because
// the sharded and collision-checking runs of one test program execute the same tests at once.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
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

// Runs `write` with the file-size limit at `bytes` and SIGXFSZ ignored: a write then fails
// half-way as on a full disk, also for root, whom permissions do not stop.
template <class F>
auto with_file_size_limit(rlim_t bytes, F write) {
    rlimit saved{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    auto result = write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    return result;
}

}  // namespace test_support
