// Every test process starts with its own empty home and XDG folders, whatever the shell that
// started it has set: a fixture that forgets one of them still cannot reach the developer's
// settings, saves or glyph cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TestHome.h"

namespace {

class IsolatedHome : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolv-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folders_ = std::make_unique<TestHome>(root_);
    }
    void TearDown() override {
        folders_.reset();
        std::filesystem::remove_all(root_);
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<TestHome> folders_;
};

[[maybe_unused]] ::testing::Environment* const gIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

} // namespace
