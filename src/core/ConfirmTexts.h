// The texts of the confirmation panel, as "_sys_mes" gives them (screens/System.h loads them);
// the script commands that open the panel read them too.
#pragma once

#include <string>

// The confirmation texts; [1] asks whether to end the game, [8] whether to change a name.
constexpr int kConfirmTextCount = 12;
constexpr int kConfirmExitText = 1;
constexpr int kConfirmEndRecollectionText = 2;
constexpr int kConfirmTitleText = 3;
constexpr int kConfirmLoadText = 4;
constexpr int kConfirmDeleteText = 5;
constexpr int kConfirmOverwriteCopyText = 6;
constexpr int kConfirmOverwriteSaveText = 7;
constexpr int kConfirmChangeNameText = 8;
constexpr int kConfirmCantSaveText = 9;
constexpr int kConfirmQuickSavedText = 11;
extern std::string gConfirmTexts[kConfirmTextCount];
