// The command set: the handler of every opcode that the interpreter core leaves to a command,
// and the helpers the handlers share.
#include <array>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

// The interpreter core runs the line kinds, the jumps, calls and case tables, and SYNC; the
// opcodes that have no handler here or there do nothing and are passed over whole.
struct CommandBinding {
    Opcode opcode;
    OpcodeHandler handler;
};

// Several opcodes share one handler (BG and BGKEEP, and the three sprite moves), and that handler
// tells them apart through step.opcode. An opcode listed twice keeps only its later entry, because
// the table below is filled in this order.
constexpr CommandBinding kCommandBindings[] = {
    {Opcode::kBackground, RunBackground},
    {Opcode::kBackgroundKeep, RunBackground},
    {Opcode::kSprites, RunSprites},
    {Opcode::kClearSprites, RunClearSprites},
    {Opcode::kVoice, RunVoice},
    {Opcode::kSoundEffect, RunSoundEffect},
    {Opcode::kLoopSoundEffect, RunLoopSoundEffect},
    {Opcode::kSoundEffectOff, RunSoundEffectOff},
    {Opcode::kCrossFade, RunCrossFadeKeyword},
    {Opcode::kMusic, RunMusic},
    {Opcode::kStop, RunStop},
    {Opcode::kShake, RunShake},
    {Opcode::kWindowOpen, RunWindowOpen},
    {Opcode::kWindowClose, RunWindowClose},
    {Opcode::kSleep, RunSleep},
    {Opcode::kUntil, RunUntil},
    {Opcode::kGameInit, RunGameInit},
    {Opcode::kBring, RunBring},
    {Opcode::kChapterTitle, RunChapterTitle},
    {Opcode::kSaveControl, RunSaveControl},
    {Opcode::kRuleMask, RunRuleMask},
    {Opcode::kBattleMap, RunBattleMap},
    {Opcode::kDebugMode, RunDebugMode},
    {Opcode::kGameClear, RunGameClear},
    {Opcode::kExitGame, RunExitGame},
    {Opcode::kLoad, RunLoad},
    {Opcode::kSetName, RunSetName},
    {Opcode::kConfig, RunConfig},
    {Opcode::kViewer, RunViewer},
    {Opcode::kOverlay, RunOverlay},
    {Opcode::kWatch, RunWatch},
    {Opcode::kObjectMode, RunObjectMode},
    {Opcode::kObjectSet, RunObjectSet},
    {Opcode::kObjectDelete, RunObjectDelete},
    {Opcode::kObjectMove, RunObjectMove},
    {Opcode::kStateRecord, RunStateRecord},
    {Opcode::kAnimation, RunAnimation},
    {Opcode::kMaintenance, RunMaintenance},
    {Opcode::kMakeMask, RunMakeMask},
    {Opcode::kWindowVisible, RunWindowVisible},
    {Opcode::kWeb, RunWeb},
    {Opcode::kFace, RunFace},
    {Opcode::kVsync, RunVsync},
    {Opcode::kObjectWords, RunObjectWords},
    {Opcode::kSpecial, RunSpecial},
    {Opcode::kScroll, RunScroll},
    {Opcode::kRollMode, RunRollMode},
    {Opcode::kCgEntry, RunCgEntry},
    {Opcode::kGame, RunGame},
    {Opcode::kUpdate, RunUpdate},
    {Opcode::kSpriteIn, RunMoveSprite},
    {Opcode::kSpriteOut, RunMoveSprite},
    {Opcode::kSpriteMove, RunMoveSprite},
    {Opcode::kClick, RunClick},
    {Opcode::kClearPage, RunClearPage},
    {Opcode::kSpritePosition, RunSpritePosition},
    {Opcode::kRuleFade, RunRuleFade},
    {Opcode::kPlaceSprite, RunPlaceSprite},
    {Opcode::kDeleteSprite, RunDeleteSprite},
    {Opcode::kMemoryClear, RunMemoryClear},
    {Opcode::kMultiSound, RunMultiSound},
    {Opcode::kCustomWindow, RunCustomWindow},
    {Opcode::kTextWindowMode, RunWindowMode},
    {Opcode::kSpriteOpacity, RunSpriteOpacity},
    {Opcode::kSpriteZoom, RunSpriteZoom},
    {Opcode::kDict, RunDict},
    {Opcode::kSaveThumbnail, RunSaveThumbnail},
    {Opcode::kLoopSoundFadeOut, RunLoopSoundFadeOut},
    {Opcode::kBackgroundZoom, RunBackgroundZoom},
    {Opcode::kLoopSoundFadeIn, RunLoopSoundFadeIn},
    {Opcode::kLoopSoundCrossFade, RunLoopSoundCrossFade},
    {Opcode::kReadFlags, RunReadFlags},
    {Opcode::kSeenFlags, RunSeenFlags},
    {Opcode::kSpriteLayout, RunSpriteLayoutSetting},
    {Opcode::kBackgroundAnimation, RunBackgroundAnimation},
    {Opcode::kLoopVoices, RunLoopVoices},
    {Opcode::kManpu, RunManpu},
    {Opcode::kFlowchart, RunFlowchart},
    {Opcode::kFlagSet, RunFlagSet},
    {Opcode::kFlagList, RunFlagList},
    {Opcode::kFullOpen, RunFullOpen},
    {Opcode::kTitleMode, RunTitleMode},
};

// The table is value-initialised, so every opcode value from 0 to 255 that has no binding holds a
// null handler. Each binding's opcode value indexes its entry.
constexpr std::array<OpcodeHandler, 256> BuildCommandHandlers() {
    std::array<OpcodeHandler, 256> table = {};
    for (const CommandBinding& binding : kCommandBindings)
        table[static_cast<size_t>(binding.opcode)] = binding.handler;
    return table;
}

// As a constexpr table, it is fully built at compile time, so there is no start-up order to keep
// before the first lookup.
constexpr std::array<OpcodeHandler, 256> kCommandHandlers = BuildCommandHandlers();

} // namespace

// Lookup takes constant time. A null result means that no command handles the opcode, so callers
// must test the result before calling it.
OpcodeHandler FindCommandHandler(Opcode opcode) {
    return kCommandHandlers[static_cast<size_t>(opcode)];
}

// This advances gScriptWorkPos by two bytes and hands the index to ScriptStringOperand. A read
// past the code gives index 0 and sets the fault, which is why handlers read all of their operands
// before they test ScriptCodeFaulted.
std::string ReadStringOperand(int slot) {
    return ScriptStringOperand(slot, ReadCodeU16(slot));
}

// The message names the command, the refused value and the script. The work position is then set
// to the record's start plus 3 plus step.length, so operands the handler had not yet read are
// skipped too. For example, a record at 100 with length 6 resumes at 109.
StepEnding RefuseOutOfRange(const ScriptRecordStep& step, const char* command, int value) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(std::string(command) + ": 範囲外の値 ") +
                                             std::to_string(value) + " " + gScriptSlots[step.slot].name);
    gScriptWorkPos = step.position + 3 + step.length;
    return kCommonExit;
}

// Handlers use this when their command finishes at once, for example FACE with transition 0 or
// BGZOOM with time 0.
StepEnding CommonExitAndStepOn() {
    gStepsToRunOn = 1;
    return kCommonExit;
}
