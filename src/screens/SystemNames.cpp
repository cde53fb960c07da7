/*
 * Keeps the player names: a shared flag records whether any name now differs from its default, the
 * flag is copied into the script variable, and every name from the entry slot (clamped into range)
 * to the last is written to the game settings.
 */
#include <algorithm>
#include <string>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScreenRequests.h"
#include "core/ScriptVariables.h"
#include "screens/System.h"

void SavePlayerNames() {
    gNamesChanged = 0;
    for (int i = 0; i < kPlayerNameCount; ++i)
        if (gGameConfigText[kCfgPlayerNames + i] != gGameConfigText[kCfgDefaultNames + i]) gNamesChanged = 1;
    gVarS[NamesChanged] = gNamesChanged;
    for (int i = std::clamp(gNameEntrySlot, 0, kPlayerNameCount - 1); i < kPlayerNameCount; ++i)
        WriteGameSettingText("NAME" + std::to_string(i + 1), gGameConfigText[kCfgPlayerNames + i]);
}
