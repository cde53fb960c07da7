// The input routers in an adventure at rest: a running headless kit, a game being played
// (PlayState 1) in wait state 1, nothing open. Everything the routers read is put back after.
#pragma once

#include <cstring>

#include "app/Gamemain.h"
#include "app/Input.h"
#include "app/RunState.h"
#include "app/StartUpFixture.h"
#include "core/ScriptVariables.h"
#include "scene/Movie.h"
#include "scene/Text.h"

class InputRouting : public StartUpFolder {
  protected:
    void SetUp() override {
        StartUpFolder::SetUp();
        ASSERT_EQ(InitializeKit(), 0);
        Clear();
        gGameMode = kAdventureMode;
        gScriptWaitState = kWaitPageClick;
        gVarS[PlayState] = 1;
        gVarS[WindowVisible] = 1;
        gMousePos[0] = 100;
        gMousePos[1] = 100;
    }
    void TearDown() override {
        Clear();
        StartUpFolder::TearDown();
    }

    // The kit takes the input in, then the engine polls it.
    static int PumpAndPoll() {
        ProcessWindowMessages();
        return PollInput();
    }

  private:
    static void Clear() {
        ResetRunState();
        std::memset(gShortcutDisabled, 0, sizeof gShortcutDisabled);
    }
};
