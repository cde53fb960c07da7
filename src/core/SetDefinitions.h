// The expanded sprite and background set definitions (one "#NAME" line, then its elements):
// the scene expands and draws them (scene/Graph.h), the picture lookup knows a set's name by them.
#pragma once

#include "kit/TextLineList.h"

extern TextLineList gSpriteDefs;
extern TextLineList gBgDefs;
