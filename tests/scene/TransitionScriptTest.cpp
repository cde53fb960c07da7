// A scene change that the script waits for must end: UPDATE with each transition number, then
// a record that counts, run frame by frame through the real interpreter and compositor.
#include <gtest/gtest.h>

#include "app/Gamemain.h"
#include "core/Global.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"
#include "scene/GraphTransition.h"
#include "script/InterpreterFixture.h"

namespace {

constexpr int kUpdateOpcode = 79;
constexpr int kWidth = 160, kHeight = 120;

class TransitionScript : public InterpreterTest {
  protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        SelectKitBackend(KitBackendKind::Headless);
        // A small game area keeps the many composed frames quick.
        gScreenSize = {kWidth, kHeight};
        gDisplayMode = gScreenSize;
        ASSERT_EQ(SetScreenResolution(kWidth, kHeight, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        gOverlayMode = 0;
        gLastOverlayMode = 0;
        gConfirmPanelType = 0;
        gTimedWaitMs = 0;
        gRollStepScript = 0;
    }
    void TearDown() override {
        ResetTransitionState();
        ShutdownKit();
        gScreenSize = {640, 480};
        gDisplayMode = gScreenSize;
    }

    // UPDATE n, then V1 := 1: the frames until V1 is set (at most `cap`).
    static int FramesUntilTheScriptGoesOn(int n, int cap) {
        ScriptAssembler a;
        a.Record(kUpdateOpcode);
        a.Byte(n);
        a.Assign("V1=1");
        a.End();
        Install(a.Finish());
        gGameMode = kAdventureMode;
        gVarV[1] = 0;
        int frames = 0;
        while (gVarV[1] == 0 && frames < cap) {
            gFrameStartTime = GetMilliseconds(0);
            RunFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(TransitionScript, EveryTransitionNumberLetsTheScriptGoOn) {
    std::vector<int> numbers;
    for (int n = 0; n <= 30; ++n)
        numbers.push_back(n);
    for (int n : {100, 125, 126, 127, 128, 144})
        numbers.push_back(n);
    for (int speed : {0, 4, 9}) {
        for (int n : numbers) {
            SCOPED_TRACE(testing::Message() << "UPDATE " << n << " speed " << speed);
            gVarS[TransitionSpeed] = speed;
            EXPECT_LT(FramesUntilTheScriptGoesOn(n, 1500), 1500);
            EXPECT_EQ(gTransitionCounter, kNoEffect);
        }
    }
}

} // namespace
