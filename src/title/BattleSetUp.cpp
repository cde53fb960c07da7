// Starting and ending a battle: the definition read, the running values set again, the
// pictures and sounds of the start, and the hand-over to and from the adventure.
#include <string>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/WindowMenu.h"
#include "script/Script.h"
#include "title/Battle.h"
#include "title/BattleState.h"

BattleState gBattle;

namespace {

// The battle's transition in, and the save control while it runs (no saving, loading,
// configuration or return to the title).
constexpr int kBattleTransition = 2;
constexpr int kSaveControlLocked = 3;

// The running values every start sets again. The running special's time is cleared as well:
// time left over from the last battle's finisher would keep every special from being fired.
// So are the charging, the guard and the button under the pointer: a button held down as the
// last battle ended would charge or guard in the next one without being pressed.
void ResetRunningValues() {
    BattleState& b = gBattle;
    b.charge = b.chargeMode = b.guard = b.fullChargeVoiced = b.hoverButton = 0;
    b.playerFlash = b.enemyFlash = b.playerLevel = b.enemyLevel = 0;
    for (BattleSpecial& special : b.specials)
        special.ready = 0;
    for (BattleBullet& bullet : b.bullets)
        bullet = BattleBullet{};
    for (BattleBlocker& blocker : b.blockers)
        blocker = BattleBlocker{};
    b.timer = b.nextAttack = b.throwCount = 0;
    b.specialButton = b.specialType = b.specialLeft = b.specialTotal = b.specialDamage = b.specialIndex = 0;
    b.endState = kBattleRunning;
    b.tickDebt = 0;
}

} // namespace

void ResetBattleState() {
    FreeBattlePictures();
    FreeBattleSounds();
    gBattle = BattleState{};
}

void StartBattle(const std::string& name) {
    if (LoadScriptIntoSlot("mapctrl", 1) != 0) return;
    if (ReadBattleDefinition(gScriptSlots[1].strings.Lines(), name) != 0) return;
    ReleaseSceneResources(0);
    StartTransition(kBattleTransition);
    gVarS[WindowVisible] = 0;
    // The transition has the old scene; the adventure's background comes back at the end.
    ReleaseBackgroundGraphs();
    ResetRunningValues();
    FreeBattlePictures();
    // The character layer is made on pictures of the layer's size, best before the rest of
    // the battle's pictures are in memory.
    ComposeBattleCharacters(0);
    LoadPictures();
    MakeNamePlate(gBattle.pictures.plateLeft, gBattle.leftName);
    MakeNamePlate(gBattle.pictures.plateRight, gBattle.rightName);
    LoadEffects();
    LoadBattleSounds();
    gVarS[SaveControl] = kSaveControlLocked;
    UpdateWindowMenuState(0);
    RecreateBattleGraphs();
    gGameMode = kBattleMode;
    StartManpu(gBattle.startEffect, 0, 0);
}

void EndBattle() {
    FreeBattlePictures();
    FreeBattleSounds();
    gSpriteNames[0].clear();
    gSpriteState[kSpriteCountIndex] = 0;
    LayoutSprites(-1);
    gGameMode = kAdventureMode;
    RebuildBackgroundLayers(gGameMode);
    gVarS[SaveControl] = 0;
    UpdateWindowMenuState(0);
}
