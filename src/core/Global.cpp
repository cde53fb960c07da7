/*
 * Defines the shared state declared in Global.h with its start values. A new process has no script
 * running, no overlay, no wait and a 640×480 screen, and every variable and flag array is zeroed.
 * Handles that mean "none" start at -1.
 */
#include "core/Global.h"

int gFrameStartTime = 0;
int gFrameCount = 0;
int gFramesBehind = 0;
int gPacingMode = 2;
int gRefreshRate = 60;
int gQuitRequested = 0;
double gWindowScale = 1.0;

// With the script-ended mode, the adventure logic does not run until something changes gGameMode.
int gGameMode = kScriptEndedMode;
int gOverlayMode = kNoOverlay;
int gScriptWaitState = kWaitNone;
int gTransitionCounter = kNoEffect;
int gConfirmPanelType = kNoPanel;
int gSystemMenuType = kNoSystemMenu;
int gManpuWaitMode = kNoManpuWait;
int gTitleMode = kIntoGame;
int gSaveControlUsed = 0;
int gTimedWaitMs = 0;
int gStepsToRunOn = 0;
int gStopStepping = 0;
int gClickWaitState = kClickWaitIdle;
int gRollStepScript = 0;
int gLastOverlayMode = kNoOverlay;

// Screen and display sizes stay 640×480 until a screen mode sets them.
ScreenSize gScreenSize = {640, 480};
ScreenPoint gScreenOrigin = {0, 0};
ScreenSize gDisplayMode = {640, 480};
int gLetterboxFlags = 0;
std::string gWindowTitle;

// Each slot starts from ScriptSlot's member initialisers: no code, position 0 and no labels.
ScriptSlot gScriptSlots[kScriptSlotCount];
int gScriptWorkPos = 0;
int gScriptReadFlagBase = 0;

// The "= {}" initialisers zero every script variable, flag and read/seen bitmap.
int16_t gVarV[10000] = {};
uint8_t gVarB[30000] = {};
uint8_t gFlagF[1250] = {};
uint8_t gFlagE[125] = {};
int32_t gVarD[1000] = {};
int32_t gVarR[1000] = {};
int32_t gVarS[1000] = {};
int16_t gVarL[10][100] = {};
int32_t gVarG[100] = {};
uint8_t gReadFlags[65536] = {};
uint8_t gSeenFlags[2048] = {};
uint8_t gReservedFlags[512] = {};

int gGameConfig[kGameConfigSize] = {};
std::string gGameConfigText[kGameConfigTextCount];
ConfigButton gConfigButtons[kConfigButtonCount] = {};
std::string gRegistryVendor;
std::string gRegistrySection;
int gBgmLoopPoints[32] = {};
// Slots 1 to 4 (kFaceBaseSoft, kFacePartSoft, kFaceBaseGraph, kFacePartGraph) start at -1 for no
// picture; opacity and the other entries start at 0.
int gFace[16] = {0, -1, -1, -1, -1};
int gRubySize = 0;
int gRubyRaise = 0;
int gRightClickAltMode = 0;
int gToggleOnValue = 0;
int gQuickButtonZoomMax = 0;
int gSystemLayout[kSystemLayoutSize] = {};
int gStandingPositionMode = 0;
int gStandingPositionDefaults[15] = {};
std::string gVoicePrefixes[16];
int gVoicePrefixVolume[16] = {};
int gOptionGroupVars[4] = {};
int gSeVolumeSwap = 0;
int gSliderArrowGeometry[12] = {};
int gShortcutDisabled[6] = {};

TextLineList gJapaneseFonts;

// Zero until the game settings key is read at start-up.
ScreenSize gFullScreenSize = {0, 0};
int gFontPrimitive = 0;
std::string gFontName;
int gFontBold = 0;
int gFontAdjust = 0;
int gFontYAdjust = 0;
int gFontSize = 0;
int gNamesChanged = 0;

ArchiveIndexTable gScriptArchives[kScriptArchiveCount];
ArchiveIndexTable gGraphicArchives[kGraphicArchiveCount];
ArchiveIndexTable gBgmArchive;
std::string gVoiceFolders[kKitArchiveCount];
std::string gSeFolders[kKitArchiveCount];
std::string gPngFolders[kKitArchiveCount];
int gVoiceArchivePresent[kKitArchiveCount] = {};
int gPngArchivePresent[kKitArchiveCount] = {};
int gBgmFromBgmArchive = 0;

int gSkipNextRecord = 0;
int gBlockDepth = 0;
int gJustLoaded = 0;
int gLastLineReadState = 0;
std::string gSubScriptName;
std::string gPendingLine;
int gTextColour = 0;

ChoiceSet gChoiceSets[kChoiceDepthCount];
int gChoiceEnabled[kChoiceCapacity] = {};
int gSelectCancelTarget = 0;

CallFrame gCallStack[kCallStackCapacity];
int gCallDepth = 0;

// Zeroes count, next and baseTime, so the queue starts empty.
TimedEventQueue gTimedEvents = {};

int gSpriteState[kSpriteStateSize] = {};
std::string gSpriteNames[kSpriteSlotCount];
int gSpriteZoom[kSpriteSlotCount] = {};
int gLastSpriteParam = 0;
// The background animation loops unless a script turns looping off.
int gBgMovieLoop = 1;
std::string gRuleName;
// -1: no rule picture is loaded.
int gRuleMaskSoft = -1;
int gRuleMaskGraph = -1;
std::string gObjectNames[kObjectSlotCount];
// One -1 per object slot. The list has exactly kObjectSlotCount entries; if the count grows, any
// slot without an entry here starts at 0 instead of -1.
int gObjectGraphs[kObjectSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int gShake[kShakeSize] = {};

TextLineList gCgNameList;
