/*
 * Holds the screen mode in force and maps each mode to the number CFG_SCR stores. The setting is
 * read through ReadGameSettingInRange, with the game definition's default and the modes' range,
 * and written through WriteGameSetting.
 */
#include "core/ScreenModeSetting.h"

#include "core/Global.h"
#include "core/Init.h"

ScreenMode gScreenModeSetting = kWindowMode;

namespace {

constexpr ScreenMode kFirstMode = kWindowMode;
constexpr ScreenMode kLastMode = kMaximisedWindowMode;

} // namespace

int ScreenModeNumber(ScreenMode mode) {
    return static_cast<int>(mode);
}

bool ScreenModeFromNumber(int number, ScreenMode* mode) {
    if (number < ScreenModeNumber(kFirstMode) || number > ScreenModeNumber(kLastMode)) return false;
    *mode = static_cast<ScreenMode>(number);
    return true;
}

ScreenMode ReadScreenModeSetting() {
    ScreenMode mode = kWindowMode;
    // If ScreenModeFromNumber refuses the number, mode keeps the window mode set above.
    ScreenModeFromNumber(ReadGameSettingInRange("CFG_SCR", gGameConfig[kCfgDefaultScreenMode],
                                                ScreenModeNumber(kFirstMode), ScreenModeNumber(kLastMode)),
                         &mode);
    return mode;
}

bool WriteScreenModeSetting(ScreenMode mode) {
    return WriteGameSetting("CFG_SCR", ScreenModeNumber(mode));
}
