// The command set: the handler of every opcode that the interpreter core leaves to a command,
// and the helpers the handlers share.
#include <array>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

// Indexed by opcode. The interpreter core runs the line kinds 1 to 14, the jumps, calls and
// case tables, and SYNC (left empty here); the opcodes that no keyword produces and that do
// nothing (0, 11, 15, 62, 63, 98, 114 and everything above 116) are passed over whole.
constexpr std::array<OpcodeHandler, 256> BuildCommandHandlers() {
    std::array<OpcodeHandler, 256> table = {};
    table[16] = RunBackground;           // BG, GRA
    table[17] = RunBackground;           // BGKEEP
    table[18] = RunSprites;              // SPR
    table[19] = RunClearSprites;         // CLRS, CLRB
    table[20] = RunVoice;                // CV
    table[21] = RunSoundEffect;          // SE
    table[22] = RunLoopSoundEffect;      // SELOOP
    table[23] = RunSoundEffectOff;       // SEOFF
    table[24] = RunCrossFadeKeyword;     // XFADE
    table[25] = RunMusic;                // MUSIC
    table[32] = RunStop;                 // STOP
    table[35] = RunShake;                // SHAKE
    table[36] = RunWindowOpen;           // WIN_OPEN
    table[37] = RunWindowClose;          // WIN_CLOSE
    table[38] = RunSleep;                // SLEEP
    table[39] = RunUntil;                // UNTIL
    table[40] = RunGameInit;             // GAMEINIT
    table[43] = RunBring;                // BRING
    table[44] = RunChapterTitle;         // TITLE
    table[45] = RunSaveControl;          // SAVECTRL
    table[46] = RunRuleMask;             // MASK
    table[47] = RunBattleMap;            // MAP
    table[48] = RunDebugMode;            // DBG_MODE
    table[49] = RunGameClear;            // GAMECLR
    table[50] = RunExitGame;             // EXITGAME
    table[51] = RunLoad;                 // LOAD
    table[53] = RunSetName;              // SETNAME
    table[54] = RunConfig;               // CONFIG
    table[55] = RunViewer;               // VIEWER
    table[56] = RunOverlay;              // OVR
    table[57] = RunWatch;                // WATCH
    table[58] = RunObjectMode;           // no keyword
    table[59] = RunObjectSet;            // OBJ_SET
    table[60] = RunObjectDelete;         // OBJ_DEL
    table[61] = RunObjectMove;           // OBJ_IN, OBJ_OUT, OBJ_MOV
    table[64] = RunStateRecord;          // no keyword
    table[65] = RunAnimation;            // ANIM
    table[66] = RunMaintenance;          // MAINTENANCE
    table[68] = RunMakeMask;             // MAKE_MASK
    table[69] = RunWindowVisible;        // TW_SET
    table[70] = RunWeb;                  // WEB
    table[71] = RunFace;                 // FACE
    table[72] = RunVsync;                // VSYNC
    table[73] = RunObjectWords;          // OBJ
    table[74] = RunSpecial;              // SPECIAL
    table[75] = RunScroll;               // SCROLL
    table[76] = RunRollMode;             // ROLLMODE
    table[77] = RunCgEntry;              // GRA_ENTRY
    table[78] = RunGame;                 // GAME
    table[79] = RunUpdate;               // UPDATE
    table[80] = RunMoveSprite;           // IN_SPR
    table[81] = RunMoveSprite;           // OUT_SPR
    table[82] = RunMoveSprite;           // MOV_SPR
    table[83] = RunClick;                // CLICK
    table[84] = RunClearPage;            // CLS
    table[85] = RunSpritePosition;       // POS_SPR
    table[86] = RunRuleFade;             // MFADE
    table[87] = RunPlaceSprite;          // CHAR
    table[88] = RunDeleteSprite;         // DEL_CHAR
    table[89] = RunMemoryClear;          // MEMCLR
    table[90] = RunMultiSound;           // MULTI
    table[91] = RunCustomWindow;         // CHG_TW
    table[92] = RunWindowMode;           // TW_MODE
    table[93] = RunSpriteOpacity;        // TRANS_SPR
    table[94] = RunSpriteZoom;           // ZOOM_SPR
    table[95] = RunDict;                 // DICT
    table[96] = RunSaveThumbnail;        // SAVE_THMB
    table[97] = RunLoopSoundFadeOut;     // LPSEFO
    table[99] = RunBackgroundZoom;       // BGZOOM
    table[100] = RunLoopSoundFadeIn;     // LPSEFI
    table[101] = RunLoopSoundCrossFade;  // LPSEXF
    table[102] = RunReadFlags;           // READFLAG
    table[103] = RunSeenFlags;           // SEENFLAG
    table[104] = RunSpriteLayoutSetting; // SET_SPR
    table[105] = RunBackgroundAnimation; // BG_ANIM
    table[106] = RunLoopVoices;          // BGCV
    table[109] = RunManpu;               // MANPU, OBJECT
    table[110] = RunFlowchart;           // SELTREE
    table[111] = RunFlagSet;             // FLAGSET
    table[112] = RunFlagList;            // FLAGSET2
    table[113] = RunFullOpen;            // FULLOPEN
    table[115] = RunTitleMode;           // TITLEMODE
    return table;
}

constexpr std::array<OpcodeHandler, 256> kCommandHandlers = BuildCommandHandlers();

} // namespace

OpcodeHandler FindCommandHandler(int opcode) {
    if (opcode < 0 || opcode >= static_cast<int>(kCommandHandlers.size())) return nullptr;
    return kCommandHandlers[static_cast<size_t>(opcode)];
}

std::string ReadStringOperand(int slot) {
    return ScriptStringOperand(slot, ReadCodeU16(slot));
}

StepEnding RefuseOutOfRange(const ScriptRecordStep& step, const char* command, int value) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(std::string(command) + ": 範囲外の値 ") +
                                             std::to_string(value) + " " + gScriptSlots[step.slot].name);
    gScriptWorkPos = step.position + 3 + step.length;
    return kCommonExit;
}

StepEnding CommonExitAndStepOn() {
    gStepsToRunOn = 1;
    return kCommonExit;
}
