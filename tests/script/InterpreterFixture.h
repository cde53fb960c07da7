// The interpreter tests' fixture: the interpreter's state set to a running story with nothing
// holding the script, assembled scripts put straight into slots, and a step loop.
#pragma once

#include <gtest/gtest.h>

#include "ScriptAssembler.h"
#include "ScriptTestSupport.h"
#include "app/Gamemain.h"
#include "app/Input.h"
#include "app/RunState.h"
#include "core/MessageState.h"
#include "core/ScriptImage.h"
#include "core/ScriptVariables.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "script/Script.h"
#include "script/ScriptCodeReader.h"

class InterpreterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunState();
        gGameMode = kAdventureMode;
        gWindowFadeFrames = 0;
    }

    // Puts `image` into `slot` as the script `name`, positioned at its start.
    static void Install(const CompiledScript& image, int slot = 0, const std::string& name = "MAIN") {
        StoreScriptImageInSlot(image, slot);
        gScriptSlots[slot].pos = 0;
        gScriptSlots[slot].name = name;
    }

    // Steps slot 0 until the story stops or `maxSteps` steps have run; the steps run.
    static int Run(int maxSteps = 200) {
        int steps = 0;
        while (gGameMode != kScriptEndedMode && steps < maxSteps) {
            StepScript(0);
            ++steps;
        }
        return steps;
    }

    ScriptMessageLog log_;
};
