// The two calls that the scene makes into the screens: the auto-save when choices are shown
// and the gallery's record of seen CGs. The screens define them and they are bound at link
// time, like the services of core/AppServices.h, so that the scene never includes the screens.
#pragma once

#include <string>

// Saves on the auto-save page when choices are shown, newest first, the ten newest kept.
void AutoSaveAtChoice();
// Marks the CG `name` seen (and E flag 998); a name not in gCgNameList changes nothing.
void MarkCgSeen(const std::string& name);
