// Names in the temporary folder for the running test: named after the test and the process,
// because the sharded and collision-checking runs of one test program execute the same tests at
// once. Whatever a test named this way is removed when the test ends, passed or failed (what
// was named outside a test, when the program ends).
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

namespace detail {

class Leftovers : public ::testing::EmptyTestEventListener {
public:
    void add(const std::filesystem::path& p) { paths_.push_back(p); }
    void OnTestEnd(const ::testing::TestInfo&) override { remove_all(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { remove_all(); }

private:
    void remove_all() {
        for (const auto& p : paths_) {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
        paths_.clear();
    }
    std::vector<std::filesystem::path> paths_;
};

inline Leftovers& leftovers() {
    // The listener list owns its listeners and deletes them at the end of the program.
    static Leftovers* const kept = [] {
        auto owned = std::make_unique<Leftovers>();
        Leftovers* l = owned.get();
        ::testing::UnitTest::GetInstance()->listeners().Append(owned.release());
        return l;
    }();
    return *kept;
}

}  // namespace detail

// `<TempDir>/<prefix>_<suite>_<test>_<pid><ending>`, removed when the test ends; neither
// created nor emptied here.
inline std::filesystem::path test_temp_path(std::string_view prefix, std::string_view ending = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name(prefix);
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      (name + "_" + std::to_string(::getpid()) + std::string(ending));
    detail::leftovers().add(path);
    return path;
}

// A folder path of its own for the running test, with whatever an earlier run left there
// removed; does not create the folder.
inline std::filesystem::path fresh_test_dir(std::string_view prefix) {
    const auto dir = test_temp_path(prefix);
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
