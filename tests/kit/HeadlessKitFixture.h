// A running headless kit for one test, shut down afterwards.
#pragma once

#include <gtest/gtest.h>

#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"

class HeadlessKit : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(SetScreenResolution(64, 48, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
    }
    void TearDown() override { ShutdownKit(); }
};
