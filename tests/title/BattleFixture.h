// A battle in the headless kit at the battle's own 1024 x 768, with its definition given as
// lines and its pictures made in the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Gamemain.h"
#include "app/Input.h"
#include "app/RunState.h"
#include "core/Global.h"
#include "core/ScriptRandom.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitHeadless.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "title/Battle.h"
#include "title/BattleState.h"

class BattleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {1024, 768};
        gDisplayMode = gScreenSize;
        ASSERT_EQ(SetScreenResolution(1024, 768, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        ResetRunState();
        SeedRandom(7);
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
    }
    void TearDown() override {
        SetScriptMessageSink(nullptr);
        ResetRunState();
        ShutdownKit();
        gScreenSize = {640, 480};
        gDisplayMode = gScreenSize;
    }

    // Reads the definition and puts the battle in its running state as a start does, without
    // its pictures and sounds.
    void Define(const std::vector<std::string>& lines, const std::string& name = "FIELD") {
        ASSERT_EQ(ReadBattleDefinition(lines, name), 0);
        gBattle.endState = kBattleRunning;
        gGameMode = kBattleMode;
    }

    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            RunBattleTick();
            UpdateChargeAndSpecials();
        }
    }

    static void PressAt(int x, int y) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        HitTestBattleButtons();
        HandleBattlePress(1);
        StopChargeAndGuard();
    }

    static int CountBullets(int state) {
        int n = 0;
        for (const BattleBullet& bullet : gBattle.bullets)
            n += bullet.state == state ? 1 : 0;
        return n;
    }

    std::vector<std::string> messages_;
};

// The common section most tests share: field from x 100 to 900, lanes from y 100, 60 high;
// guard button at (20, 650), special buttons at x 200, 320, 440 and the finisher at 560.
inline std::vector<std::string> CommonLines() {
    return {":COMMON",
            "HP,100",
            "CHG_MAX,100",
            "POW,3",
            "BULLET,100,900,100,60",
            "BTN_GD,20,650,100,100",
            "BTN_ATK,100,100,650,200,320,440",
            "BTN_SP,560,650,100,100",
            "BLOCKER,0,0,3,0",
            "BLOCKER_CHARGE,128,64,40,0,0",
            "CHG_ERASE,10",
            "ENEMY_RECT,700,500,1000,600",
            "CHG_RECT,0,500,90,600"};
}

inline std::vector<std::string> WithSection(std::vector<std::string> section) {
    std::vector<std::string> lines = CommonLines();
    lines.push_back(":FIELD");
    lines.insert(lines.end(), section.begin(), section.end());
    return lines;
}
