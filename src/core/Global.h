// State shared by every subsystem. Each block names the unit that writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/TextLineList.h"

// ---- Frame clock and pacing (Main) ----
extern int gFrameStartTime;
extern int gFrameCount;
extern int gFramesBehind;
extern int gPacingMode;
extern int gRefreshRate;
extern int gQuitRequested;
extern double gWindowScale;

// ---- Modes and waits (Gamemain and their writers) ----
extern int gGameMode;
extern int gOverlayMode;
extern int gScriptWaitState;
extern int gTransitionCounter;
extern int gConfirmPanelType;
extern int gSystemMenuType;
extern int gManpuWaitMode;
extern int gTitleMode;
extern int gSaveControlUsed;
extern int gTimedWaitMs;
extern int gStepsToRunOn;
extern int gStopStepping;
extern int gClickWaitState;
extern int gRollStepScript;
extern int gLastOverlayMode;

// ---- Screen geometry (screen modes) ----
struct ScreenSize {
    int width;
    int height;
};
struct ScreenPoint {
    int x;
    int y;
};
extern ScreenSize gScreenSize;
extern ScreenPoint gScreenOrigin;
extern int gScreenModeSetting;
extern std::string gWindowTitle;

// ---- Script slots (script loading) ----
constexpr int kScriptSlotCount = 4;
constexpr int kScriptCodeCapacity = 60000;
constexpr int kScriptLabelCapacity = 256;
extern std::vector<uint8_t> gScriptCode[kScriptSlotCount];
extern int gScriptCodeSize[kScriptSlotCount];
extern TextLineList gScriptStrings[kScriptSlotCount];
extern TextLineList gScriptLabelNames[kScriptSlotCount];
extern int gScriptLabelOffsets[kScriptSlotCount][kScriptLabelCapacity];
extern int gScriptPos[kScriptSlotCount];
extern std::string gScriptName[kScriptSlotCount];
extern int gScriptLine[kScriptSlotCount];
extern TextLineList gScriptListing[kScriptSlotCount];
extern int gScriptWorkPos;
extern int gScriptReadFlagBase;

// ---- Script variables and flags (Script; saved by the save unit) ----
extern int16_t gVarV[10000];
extern uint8_t gVarB[30000];
extern uint8_t gFlagF[1250];
extern uint8_t gFlagE[125];
extern int32_t gVarD[1000];
extern int32_t gVarR[1000];
extern int32_t gVarS[1000];
extern int16_t gVarL[10][100];
extern int32_t gVarG[100];
extern uint8_t gReadFlags[65536];
extern uint8_t gSeenFlags[2048];
extern uint8_t gReservedFlags[512];
