// Every test process starts with its own empty home and XDG folders, whatever the shell that
// started it has set: a fixture that forgets one of them still cannot reach the developer's
// settings, saves or glyph cache.
#include <gtest/gtest.h>

#include <memory>

#include "core/ScratchFolder.h"
#include "support/TestHome.h"

namespace {

class IsolatedHome : public ::testing::Environment {
  public:
    void SetUp() override {
        scratch_ = std::make_unique<ScratchFolder>(ScratchFolder::kFolderOnly);
        home_ = std::make_unique<TestHome>(scratch_->Path());
    }
    void TearDown() override {
        home_.reset();
        scratch_.reset();
    }

  private:
    std::unique_ptr<ScratchFolder> scratch_;
    std::unique_ptr<TestHome> home_;
};

[[maybe_unused]] ::testing::Environment* const gIsolatedHome =
    ::testing::AddGlobalTestEnvironment(new IsolatedHome);

} // namespace
