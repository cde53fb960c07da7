// The platform layer: every operation the engine needs from its platform, grouped by area.
// Handles are ints, -1 for none; an operation given -1 or a dead handle does nothing and
// returns -1. Text crossing this interface is Shift-JIS unless a comment says otherwise.
#pragma once

#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitFiles.h"
#include "kit/KitFont.h"
#include "kit/KitInput.h"
#include "kit/KitSettings.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "kit/TextLineList.h"
