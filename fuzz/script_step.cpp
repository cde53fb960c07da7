// The interpreter on outside code: whatever the records say, a step reads only inside the
// code and either runs or stops the script with a report.
#include "FuzzSupport.h"
#include "app/Gamemain.h"
#include "core/Global.h"
#include "core/ScriptImage.h"
#include "core/ScriptVariables.h"
#include "kit/KitWindow.h"
#include "screens/Save.h"
#include "script/Script.h"

namespace {

constexpr int kMaxSteps = 400;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceScriptReporter();
    // The saves that GAMEINIT and EXITGAME write go to a folder of the run's own, not to the
    // root of the file system.
    static FuzzScratchFolder scratch("script_step");
    gSaveDir = scratch.Path();
    // A transition takes a picture of the screen: a small one costs little.
    gScreenSize = {64, 48};
    SetScreenResolution(64, 48, 32, 60);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(kScriptCodeCapacity)) return 0;
    ResetInterpreter();
    ResetScriptVariables();
    ResetModes();
    gGameMode = kAdventureMode;
    CompiledScript image;
    image.code.assign(data, data + size);
    image.strings = {"A", "CANCEL", "MAIN:L", "L"};
    image.labelNames = {"L"};
    image.labelOffsets = {0};
    StoreScriptImageInSlot(image, 0);
    for (int i = 0; i < kMaxSteps && gGameMode != kScriptEndedMode; ++i) {
        // Waits would hold the script for ever without a frame dispatcher to end them.
        gScriptWaitState = kWaitNone;
        gTransitionCounter = 0;
        StepScript(0);
    }
    return 0;
}
