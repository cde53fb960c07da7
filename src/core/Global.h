// State shared by every subsystem. Each block names the unit that writes it. It is run state,
// put back by its unit's run reset (app/RunState) or made again by each start from the game's
// files and the player's settings, unless its declaration says it is process state.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ScreenModeSetting.h"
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
enum GameMode : int {
    kScriptEndedMode = 0,
    kAdventureMode = 1,
    kChoiceMode = 2,
    kClickMapMode = 3,
    kBattleMode = 4,
    kViewerMode = 5,
    kRollingTextMode = 7,
    kFlowchartMode = 9,
    kCustomGameMode = 10, // kept for the title's own additions; nothing enters it
    kGameModeCount
};
enum OverlayMode : int {
    kNoOverlay = 0,
    kWindowHiddenOverlay = 1,
    kBacklogOverlay = 2,
    kReviewOverlay = 3,
    kConfigOverlay = 4,
    kSaveLoadOverlay = 5,
    kCustomOverlay = 6, // kept for the title's own additions; nothing opens it
    kPanicOverlay = 7,
    kOverlayModeCount
};
enum ScriptWaitState : int {
    kWaitNone = 0,
    kWaitPageClick = 1, // a click after a text page; auto-advance counts down
    kWaitClick = 2,
    kWaitVoice = 3,
    kWaitSoundEffect = 4,
    kWaitBoth = 5,
    kWaitBgZoom = 7,
};
enum TransitionCounterState : int {
    kNoEffect = 0,
    kUncancellableEffect = 1, // a click does not cancel it as a transition
    kCancellableTransition = 2,
    kSpriteLayoutTransition = 3,
};
enum ConfirmPanelType : int {
    kNoPanel = 0,
    kNameEntryPanel = 1,
    kExitPanel = 2,
    kReturnToTitlePanel = 3,
    kOverwriteSavePanel = 4,
    kDeleteSavePanel = 5,
    kFadingNoticePanel = 6,
    kLoadPanel = 7,
    kEndRecollectionPanel = 8,
    kOverwriteCopyPanel = 9,
    kOneButtonNoticePanel = 10,
};
enum SystemMenuType : int { kNoSystemMenu = 0, kRightClickPopup = 1, kTopMenuBar = 2 };
enum ManpuWaitMode : int { kNoManpuWait = 0, kManpuWaitForAnimation = 1, kManpuWaitForClick = 2 };
// The argument of the last TITLEMODE command.
enum TitleMode : int { kIntoGame = 0, kTitle = 1, kTitleWithoutReset = 2, kLockedTitle = 3 };
enum ClickWaitState : int { kClickWaitIdle = 0, kClickWaitWaiting = 1, kClickWaitClicked = 2 };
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
// The display area in the full-screen modes (the back buffer's size); the game size in a window.
extern ScreenSize gDisplayMode;
// Bit 0: bars left and right (gScreenOrigin.x not 0); bit 1: bars top and bottom.
extern int gLetterboxFlags;
extern std::string gWindowTitle;

// ---- Script slots (script loading) ----
constexpr int kScriptSlotCount = 4;
constexpr int kScriptCodeCapacity = 60000;
constexpr int kScriptLabelCapacity = 256;
// One script context: 0 runs the main script, 1 a CALL2 sub-script and every definition list
// being read, 2 is not used, 3 the condition compiled from a text at run time.
struct ScriptSlot {
    std::vector<uint8_t> code;
    int codeSize = 0;
    TextLineList strings; // for a definition list, its lines
    TextLineList labelNames;
    int labelOffsets[kScriptLabelCapacity] = {};
    int pos = 0;      // the next record to run
    std::string name; // upper-cased
    int line = 0;     // source line of the record being run
    TextLineList listing;
};
extern ScriptSlot gScriptSlots[kScriptSlotCount];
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

// ---- Game definition and settings (Init) ----
// cfg[n]: cfg[0..13] are texts and live in gGameConfigText; gGameConfig[0..13] stay 0.
constexpr int kGameConfigSize = 262;
constexpr int kGameConfigTextCount = 14;
extern int gGameConfig[kGameConfigSize];
// What each cfg[n] holds; a run of entries is named by its first.
enum GameConfigIndex : int {
    kCfgPlayerNames = 0, // 4 texts
    kCfgScriptTexts = 4, // 6 texts that scripts set and saves keep
    kCfgChapterTitle = 9,
    kCfgDefaultNames = 10, // 4 texts
    kCfgDefaultFontFace = 14,
    kCfgPreferMeiryo = 15,
    kCfgFontSize = 16,
    // 12 entries per message-window type: character pitch, line pitch, characters per line,
    // lines per page, picture width, height, window x, y, text area width, height, text offset x, y.
    kCfgWindowType0 = 17,
    kCfgCharPitch = 17,
    kCfgLinePitch = 18,
    kCfgCharsPerLine = 19,
    kCfgLinesPerPage = 20,
    kCfgWindowPictureWidth = 21,
    kCfgWindowPictureHeight = 22,
    kCfgWindowX = 23,
    kCfgWindowY = 24,
    kCfgTextAreaWidth = 25,
    kCfgTextAreaHeight = 26,
    kCfgTextOffsetX = 27,
    kCfgTextOffsetY = 28,
    kCfgWindowType1 = 29,
    kCfgNamePlateStyle = 41,
    kCfgSpeakerNameCentred = 42,
    kCfgNamePlateX = 45,
    kCfgNamePlateY = 46,
    kCfgNameLayerWidth = 47,
    kCfgNameLayerHeight = 48,
    kCfgNameTextX = 49,
    kCfgNameTextY = 50,
    kCfgNameLineMode = 51,
    kCfgQuickButtonsAbsolute = 52,
    kCfgQuickButtonX = 53, // 16 entries
    kCfgQuickButtonY = 69, // 16 entries
    kCfgClickIconPingPong = 85,
    kCfgClickIconCells = 86,
    kCfgClickIconDelay = 87,
    kCfgClickIconX = 88,
    kCfgClickIconY = 89,
    kCfgWrapIndent = 91,
    kCfgDerivedLineCounts = 92,
    kCfgPagingMode = 93,
    kCfgResizeMode = 95,
    kCfgCleared96 = 96,
    kCfgPreWrap = 97,
    // The backlog screen; the bar's parts are placed relative to the track, the voice buttons
    // and rows relative to the panel.
    kCfgBacklogLayout = 98, // 14 entries
    kCfgBacklogBarX = 98,
    kCfgBacklogBarY = 99,
    kCfgBacklogThumbTop = 100,
    kCfgBacklogThumbBottom = 101, // also the full scale of a drag
    kCfgBacklogThumbX = 102,
    kCfgBacklogUpArrowY = 103,
    kCfgBacklogDownArrowY = 104,
    kCfgBacklogArrowX = 105,
    kCfgBacklogPanelWidth = 106,
    kCfgBacklogPanelHeight = 107,
    kCfgBacklogPanelX = 108,
    kCfgBacklogPanelY = 109,
    kCfgBacklogRowPitch = 110,
    kCfgBacklogVoiceButtonX = 111,
    kCfgBacklogBlankRows = 112,
    kCfgSaveScreenLayout = 113, // 14 entries:
    kCfgSlotWidth = 113,
    kCfgSlotHeight = 114,
    kCfgFirstSlotX = 115,
    kCfgFirstSlotY = 116,
    kCfgSlotPitchX = 117,
    kCfgSlotPitchY = 118,
    kCfgSlotTextX = 119,
    kCfgSlotTextY = 120,
    kCfgPageTabWidth = 121,
    kCfgPageTabHeight = 122,
    kCfgFirstPageTabX = 123,
    kCfgFirstPageTabY = 124,
    kCfgPageTabPitchX = 125,
    kCfgPageTabPitchY = 126,
    kCfgThumbnailWidth = 127,
    kCfgThumbnailHeight = 128,
    kCfgThumbnailX = 129,
    kCfgThumbnailY = 130,
    kCfgThumbnailsInSlots = 131,
    // The save screen's buttons, four corners each: close, delete, copy, move, previous and
    // next page, save mode, load mode.
    kCfgSaveCloseDeleteButtons = 132, // 8 entries
    kCfgSaveScreenButtons = 140,      // 24 entries
    kCfgCopyButton = 140,
    kCfgMoveButton = 144,
    kCfgPreviousPageButton = 148,
    kCfgSaveModeButton = 156,
    kCfgLoadModeButton = 160,
    kCfgSlotTitleX = 164,
    kCfgSlotDateX = 165,
    kCfgSlotTimeX = 166,
    kCfgSlotTitleY = 167,
    kCfgSlotDateY = 168,
    kCfgSlotTimeY = 169,
    kCfgSlotTitleFontSize = 170,
    kCfgSlotDateFontSize = 171,
    kCfgSlotTimeFontSize = 172,
    kCfgLatestSaveMarkerX = 173,
    kCfgLatestSaveMarkerY = 174,
    kCfgSlotsByColumn = 175,
    kCfgSlotTitleLineBytes = 176,
    kCfgSlotTitleLinePitch = 177,
    kCfgSlotColumns = 178,
    kCfgSlotRows = 179,
    kCfgSavePageCount = 180,
    kCfgAutoSavePage = 181,
    kCfgQuickSavePage = 182,
    kCfgTextColours = 183, // 8 entries, copied to the TextColours slots
    kCfgDiamondFromBitmap = 191,
    kCfgDiamondBitmap = 192,
    kCfgChoiceCentreY = 193,
    kCfgChoiceCentreX = 194,
    kCfgChoiceSpacing = 195,
    kCfgPanelButtonOffsets = 197, // 4 entries
    kCfgChoiceTextY = 201,
    kCfgPanelTextY = 203,
    kCfgSpriteAnchor = 204,
    kCfgSpriteAbovePercent = 205,
    kCfgSpriteBaseline = 206,
    kCfgSpriteOffsetY = 207,
    kCfgDefaultWindowOpacity = 208,
    kCfgDefaultClassicVolumes = 209, // 5 entries
    kCfgDefaultVoiceVolumes = 214,   // 32 entries
    kCfgDefaultScreenMode = 246,
    kCfgDefaultRightClickAction = 247,
    kCfgDefaultKeepVoiceOnClick = 248,
    kCfgDefaultColourReadText = 249,
    kCfgDefaultKeepSkipAfterChoice = 250,
    kCfgDefaultWheelOpensBacklog = 251,
    kCfgDefaultSoundWhenInactive = 252,
    kCfgDefaultTintRed = 254,
    kCfgDefaultTintGreen = 255,
    kCfgDefaultTintBlue = 256,
    kCfgDefaultAutoSpeed = 257,
    kCfgDefaultTextSpeed = 258,
    kCfgDefaultSkipMode = 259,
};
// cfg[kCfgResizeMode]: how the player may resize the window.
enum WindowResizeMode : int { kResizeFree = 0, kResizeLocked = 1, kResizeNoShrinking = 2 };
extern std::string gGameConfigText[kGameConfigTextCount];

// The configuration screen's hot spots; x2 and y2 are exclusive. type: 0 absent, 1 button,
// 2 slider with arrows placed by gSliderArrowGeometry[0..5], 3 slider with the second geometry.
struct ConfigButton {
    int x1, y1, x2, y2;
    int type;
    int hint; // hint picture number, 0 none
    int hintDx, hintDy;
};
constexpr int kConfigButtonCount = 300;
extern ConfigButton gConfigButtons[kConfigButtonCount];

extern std::string gRegistryVendor;
extern std::string gRegistrySection;
extern int gBgmLoopPoints[32];
// FaceState: 16 ints; the face layer fills the first eleven, the game definition the anchors
// and the narrowing flag.
constexpr int kFaceOpacity = 0;
constexpr int kFaceBaseSoft = 1; // the picture cache's
constexpr int kFacePartSoft = 2;
constexpr int kFaceBaseGraph = 3;
constexpr int kFacePartGraph = 4;
constexpr int kFaceShown = 5; // 0 none, 1 base only, 2 base and part
constexpr int kFaceX = 6;
constexpr int kFaceY = 7;
constexpr int kFacePartDx = 8;
constexpr int kFacePartDy = 9;
constexpr int kFaceTextWidth = 10; // taken from the left of the text lines, 0 none
constexpr int kFaceHorizontalAnchor = 11;
constexpr int kFaceVerticalAnchor = 12;
constexpr int kFaceBaseX = 13;
constexpr int kFaceBaseY = 14;
constexpr int kFaceNarrowsText = 15;
extern int gFace[16];
extern int gRubySize;
extern int gRubyRaise;
extern int gRightClickAltMode;
extern int gToggleOnValue;
extern int gQuickButtonZoomMax;
constexpr int kSystemLayoutSize = 102;
extern int gSystemLayout[kSystemLayoutSize];
extern int gStandingPositionMode;
extern int gStandingPositionDefaults[15];
extern std::string gVoicePrefixes[16];
extern int gVoicePrefixVolume[16];
extern int gOptionGroupVars[4];
extern int gSeVolumeSwap;
extern int gSliderArrowGeometry[12];
extern int gShortcutDisabled[6];

// Process state: the installed font families usable for Japanese text, Shift-JIS (listed when
// first read, through JapaneseFontFamilies; the font chooser offers them).
extern TextLineList gJapaneseFonts;

// Values of the game settings key read at start-up.
extern ScreenSize gFullScreenSize;
extern int gFontPrimitive;
extern std::string gFontName;
extern int gFontBold;
extern int gFontAdjust;
extern int gFontYAdjust;
extern int gFontSize;
extern int gNamesChanged;

// ---- Engine archives (File) ----
// The in-memory index of one opened archive; the file is opened again for every entry read.
struct ArchiveIndexTable {
    std::string fileName; // game path
    int present = 0;
    std::vector<std::string> names; // upper-cased, in record order
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> lineBases; // script archives only
    int count = 0;
    int scrambled = 0;
    // Upper-cased name -> its first record, so that a lookup keeps first-record-wins.
    std::unordered_map<std::string, int> firstRecord;
};
constexpr int kScriptArchiveCount = 3;
constexpr int kGraphicArchiveCount = 10;
constexpr int kKitArchiveCount = 10;
extern ArchiveIndexTable gScriptArchives[kScriptArchiveCount];
extern ArchiveIndexTable gGraphicArchives[kGraphicArchiveCount];
extern ArchiveIndexTable gBgmArchive;
extern std::string gVoiceFolders[kKitArchiveCount];
extern std::string gSeFolders[kKitArchiveCount];
extern std::string gPngFolders[kKitArchiveCount];
extern int gVoiceArchivePresent[kKitArchiveCount];
extern int gPngArchivePresent[kKitArchiveCount];
extern int gBgmFromBgmArchive;

// ---- Interpreter (Script) ----
// 0 none; 1 skip the next record; 2 the last skipped record was a block (an ELSE runs).
extern int gSkipNextRecord;
extern int gBlockDepth;
extern int gJustLoaded;
extern int gLastLineReadState;
extern std::string gSubScriptName;
extern std::string gPendingLine;
extern int gTextColour;

// The case table of one block depth: the choices shown, in case order without gaps.
constexpr int kChoiceDepthCount = 10;
constexpr int kChoiceCapacity = 30;
struct ChoiceSet {
    std::string text[kChoiceCapacity];
    int pos[kChoiceCapacity] = {}; // where each shown choice's body starts
    int count = 0;
    int endPos = 0; // the "}" record that closes the case block
};
extern ChoiceSet gChoiceSets[kChoiceDepthCount];
// Per case number, shared by all depths: 1 when the case is shown.
extern int gChoiceEnabled[kChoiceCapacity];
// Body position of the CANCEL case, 0 when there is none.
extern int gSelectCancelTarget;

// One CALL that has not returned yet.
constexpr int kCallStackCapacity = 10;
struct CallFrame {
    std::string name;   // the calling script, upper-cased
    int pos = 0;        // where the caller goes on
    int blockDepth = 0; // the caller's gBlockDepth at the call
};
extern CallFrame gCallStack[kCallStackCapacity];
extern int gCallDepth;

// ---- Voice-timed events (inserted by Script, run by the timed-event runner) ----
struct TimedEvent {
    int time; // milliseconds after the base time
    int kind;
    int a;
    int b;
    std::string text;
};
constexpr int kTimedEventCapacity = 16;
struct TimedEventQueue {
    TimedEvent events[kTimedEventCapacity];
    int count;
    int next;     // index of the next event to run
    int baseTime; // clock value when the last voice started
};
extern TimedEventQueue gTimedEvents;

// ---- Picture layers (Graph; the script commands write some of them directly) ----
constexpr int kSpriteSlotCount = 40;
// gSpriteState: [slot] the opacity of manual sprite slot 0 to 39; [241] the sprite count (0 to
// 5 laid out automatically, -1 manual layout). The sprites' pictures and geometry are the
// sprite layer's own.
constexpr int kSpriteCountIndex = 241;
constexpr int kSpriteStateSize = kSpriteCountIndex + 1;
extern int gSpriteState[kSpriteStateSize];
extern std::string gSpriteNames[kSpriteSlotCount];
// Percent, 0 unzoomed; manual layout.
extern int gSpriteZoom[kSpriteSlotCount];
// Kept with every backlog entry.
extern int gLastSpriteParam;
// 1 when the background animation loops.
extern int gBgMovieLoop;
// The rule picture of rule transitions: its name, its soft image and its mask graph.
extern std::string gRuleName;
extern int gRuleMaskSoft;
extern int gRuleMaskGraph;
constexpr int kObjectSlotCount = 32;
extern std::string gObjectNames[kObjectSlotCount];
extern int gObjectGraphs[kObjectSlotCount];
// Screen shake: mode (0 none, 1 horizontal, 2 vertical, 3 both, 4 background only),
// amplitude, steps left, frame counter, divisor.
enum ShakeIndex : int {
    kShakeMode = 0,
    kShakeAmplitude = 1,
    kShakeCount = 2,
    kShakeFrame = 3,
    kShakeDivisor = 4
};
constexpr int kShakeSize = 5;
extern int gShake[kShakeSize];

// ---- Gallery (CG list) ----
// Every CG name of the gallery, marks removed; a name's position is its seen-flag bit.
extern TextLineList gCgNameList;
