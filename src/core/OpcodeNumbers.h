// The opcode of every record a compiled script holds. The compiler writes these numbers and
// the interpreter dispatches on them, both through this one table (a bare number in either
// does not compile), so that the two cannot disagree. The numbers are those of the compiled
// files; a number missing here (11, 15, 62, 63, 98, 114, everything above 116) does nothing,
// and the interpreter passes its record over.
#pragma once

#include <cstdint>

enum class Opcode : uint8_t {
    // Lines without a command.
    kNothing = 0,
    kText = 1,
    kRemark = 2,
    kBlankLine = 3,
    kClickWaitAfterText = 4,
    kClickWait = 5,
    kAssignment = 6,
    kLabel = 7,
    kBlockOpen = 8,
    kBlockClose = 9,
    kChoice = 10,
    kSpeakerByNumber = 12,
    kSpeakerByText = 13,
    kUnknownCommand = 14,
    // Commands, with the keywords that compile to them.
    kBackground = 16,           // BG, GRA
    kBackgroundKeep = 17,       // BGKEEP
    kSprites = 18,              // SPR
    kClearSprites = 19,         // CLRS, CLRB
    kVoice = 20,                // CV
    kSoundEffect = 21,          // SE
    kLoopSoundEffect = 22,      // SELOOP
    kSoundEffectOff = 23,       // SEOFF
    kCrossFade = 24,            // XFADE
    kMusic = 25,                // MUSIC
    kJump = 26,                 // JMP, CHAIN
    kCall = 27,                 // CALL
    kGo = 28,                   // GO
    kIf = 29,                   // IF
    kElse = 30,                 // ELSE
    kEnd = 31,                  // END, RETURN
    kStop = 32,                 // STOP
    kSelect = 33,               // SELECT
    kClickMap = 34,             // CLICKMAP
    kShake = 35,                // SHAKE
    kWindowOpen = 36,           // WIN_OPEN
    kWindowClose = 37,          // WIN_CLOSE
    kSleep = 38,                // SLEEP
    kUntil = 39,                // UNTIL
    kGameInit = 40,             // GAMEINIT
    kLoop = 41,                 // LOOP
    kSwitch = 42,               // SWITCH
    kBring = 43,                // BRING
    kChapterTitle = 44,         // TITLE
    kSaveControl = 45,          // SAVECTRL
    kRuleMask = 46,             // MASK
    kBattleMap = 47,            // MAP
    kDebugMode = 48,            // DBG_MODE
    kGameClear = 49,            // GAMECLR
    kExitGame = 50,             // EXITGAME
    kLoad = 51,                 // LOAD
    kCaseJump = 52,             // CJMP
    kSetName = 53,              // SETNAME
    kConfig = 54,               // CONFIG
    kViewer = 55,               // VIEWER
    kOverlay = 56,              // OVR
    kWatch = 57,                // WATCH
    kObjectMode = 58,           // no keyword
    kObjectSet = 59,            // OBJ_SET
    kObjectDelete = 60,         // OBJ_DEL
    kObjectMove = 61,           // OBJ_IN, OBJ_OUT, OBJ_MOV
    kStateRecord = 64,          // no keyword
    kAnimation = 65,            // ANIM
    kMaintenance = 66,          // MAINTENANCE
    kBreak = 67,                // BREAK
    kMakeMask = 68,             // MAKE_MASK
    kWindowVisible = 69,        // TW_SET
    kWeb = 70,                  // WEB
    kFace = 71,                 // FACE
    kVsync = 72,                // VSYNC
    kObjectWords = 73,          // OBJ
    kSpecial = 74,              // SPECIAL
    kScroll = 75,               // SCROLL
    kRollMode = 76,             // ROLLMODE
    kCgEntry = 77,              // GRA_ENTRY
    kGame = 78,                 // GAME
    kUpdate = 79,               // UPDATE
    kSpriteIn = 80,             // IN_SPR
    kSpriteOut = 81,            // OUT_SPR
    kSpriteMove = 82,           // MOV_SPR
    kClick = 83,                // CLICK
    kClearPage = 84,            // CLS
    kSpritePosition = 85,       // POS_SPR
    kRuleFade = 86,             // MFADE
    kPlaceSprite = 87,          // CHAR
    kDeleteSprite = 88,         // DEL_CHAR
    kMemoryClear = 89,          // MEMCLR
    kMultiSound = 90,           // MULTI
    kCustomWindow = 91,         // CHG_TW
    kTextWindowMode = 92,       // TW_MODE
    kSpriteOpacity = 93,        // TRANS_SPR
    kSpriteZoom = 94,           // ZOOM_SPR
    kDict = 95,                 // DICT
    kSaveThumbnail = 96,        // SAVE_THMB
    kLoopSoundFadeOut = 97,     // LPSEFO
    kBackgroundZoom = 99,       // BGZOOM
    kLoopSoundFadeIn = 100,     // LPSEFI
    kLoopSoundCrossFade = 101,  // LPSEXF
    kReadFlags = 102,           // READFLAG
    kSeenFlags = 103,           // SEENFLAG
    kSpriteLayout = 104,        // SET_SPR
    kBackgroundAnimation = 105, // BG_ANIM
    kLoopVoices = 106,          // BGCV
    kExitRecollection = 107,    // EXIT_KAISO
    kSubScript = 108,           // CALL2
    kManpu = 109,               // MANPU, OBJECT
    kFlowchart = 110,           // SELTREE
    kFlagSet = 111,             // FLAGSET
    kFlagList = 112,            // FLAGSET2
    kFullOpen = 113,            // FULLOPEN
    kTitleMode = 115,           // TITLEMODE
    kSync = 116,                // SYNC
};

// The opcode as the byte a record holds.
constexpr int OpcodeByte(Opcode opcode) {
    return static_cast<int>(opcode);
}
