// Battle definitions from outside text: the lines become the section ":F" of "mapctrl" after a
// small common section; the battle is read, then run for a bounded number of ticks with
// presses and pointer moves taken from the input, and drawn. Counts, lists, levels and the
// bullets and blockers must stay inside their places, and no value may divide by zero or
// overflow, whatever the lines say.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Input.h"
#include "core/Global.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "title/Battle.h"
#include "title/BattleState.h"

namespace {

constexpr int kTicksPerInput = 200;

struct FuzzBattle {
    FuzzBattle() {
        SilenceScriptReporter();
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {1024, 768};
        SetScreenResolution(1024, 768, 32, 60);
        if (InitializeKit() != 0) abort();
    }
    ~FuzzBattle() { ShutdownKit(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzBattle battle;
    std::vector<std::string> lines = {":COMMON",
                                      "HP,50",
                                      "CHG_MAX,100",
                                      "POW,5",
                                      "BULLET,100,900,100,60",
                                      "BTN_GD,20,650,100,100",
                                      "BTN_ATK,100,100,650,200,320,440",
                                      "BTN_SP,560,650,100,100",
                                      "BLOCKER,0,0,20,0",
                                      "BLOCKER_CHARGE,128,64,40,0,0",
                                      "ENEMY_RECT,700,100,1000,600",
                                      "CHG_RECT,0,100,90,600",
                                      ":F"};
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') {
            line.push_back(static_cast<char>(data[i]));
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    ResetBattleState();
    if (ReadBattleDefinition(lines, "F") != 0) return 0;
    gGameMode = kBattleMode;
    for (int tick = 0; tick < kTicksPerInput && gBattle.endState == kBattleRunning; ++tick) {
        const uint8_t byte = size > 0 ? data[static_cast<size_t>(tick) % size] : 0;
        gMousePos[0] = byte * 4;
        gMousePos[1] = (byte * 7) % 768;
        HitTestBattleButtons();
        if (byte & 1) HandleBattlePress(1);
        if (byte & 2) StopChargeAndGuard();
        gFramesBehind = byte % 3;
        DrawBattleFrame();
    }
    gFramesBehind = 0;
    ResetBattleState();
    gGameMode = kScriptEndedMode;
    return 0;
}
