/*
 * Restores a play-through from a slot file. LoadSlot reads the whole file into a SlotSave and
 * checks it before anything of the running game changes. Only then does it tear the scene down and
 * restore, in order, the variables, the header's names, the picture layers and the script
 * position. It then restarts the music, the page text, the looping sound and a transition.
 * RestoreLayers reads the names that RestoreNames set, and RestoreScriptPosition reads S values
 * that RestoreVariables copied, so the order must stay. gLoadInProgress is 1 from RestoreVariables
 * until LoadSlot ends.
 */
#include <algorithm>

#include "core/AppServices.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScreenRequests.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitFiles.h"
#include "kit/KitSoftImage.h"
#include "kit/format/Serializer.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "screens/View.h"
#include "script/Script.h"
#include "script/ScriptCodeReader.h"

namespace {

// A run of `count` S entries starting at `first`, each of which must lie in low..high inclusive.
struct SlotRange {
    int first;
    int count;
    int low;
    int high;
};

// The values that steer the interpreter once restored: a file that holds others is refused
// before anything of the running game is touched.
bool StateInRange(const int32_t* s) {
    static constexpr SlotRange kRanges[] = {
        {CallDepthState, 1, 0, kCallStackCapacity},
        {BlockDepthState, 1, 0, kChoiceDepthCount - 1},
        {ResumePosition, 1, 0, kScriptCodeCapacity - 1},
        {SavedNamePlateState, 1, -1, 255},
        {SavedSpriteCount, 1, -1, 5},
        {SavedCallStackPos, 10, 0, kScriptCodeCapacity - 1},
        {SavedCallStackBlockDepth, 10, 0, kChoiceDepthCount - 1},
        {SavedCaseEndPos, 10, 0, kScriptCodeCapacity - 1},
        {SavedTextColumn, 2, 0, 4095},
    };
    // Every entry of every run is checked. For example, a SavedSpriteCount of 6 refuses the file,
    // while -1 to 5 pass.
    for (const SlotRange& range : kRanges)
        for (int i = range.first; i < range.first + range.count; ++i)
            if (s[i] < range.low || s[i] > range.high) return false;
    return true;
}

// False when the thumbnail size is unknown, the read fails, parsing fails, a steering value is out
// of range or the date line is empty. A read result other than kRead or kRefused returns false
// without saying anything.
bool ReadSlotFile(int slot, SlotSave* save) {
    std::string path = SlotSavePath(slot);
    int64_t thumbnailBytes = ThumbnailByteCount();
    if (thumbnailBytes < 0) {
        ReportSaveProblem("the game definition gives no thumbnail size; the save was not loaded", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string problem;
    // For example, a thumbnail of 76800 bytes gives 176818 bytes, and the read is asked for
    // exactly that size.
    const int64_t size = kSlotFixedSize + thumbnailBytes;
    const FileRead read = ReadRegularFile(path, size_t(size), ExactSize(size), &bytes, &problem);
    if (read == FileRead::kRefused) ReportSaveProblem("the save was not loaded (" + problem + ")", path);
    if (read != FileRead::kRead) return false;
    ByteReader reader(bytes);
    Serializer in(reader);
    // A parse failure and an out-of-range value give the same line.
    if (!SerializeSlotSave(in, *save, uint64_t(thumbnailBytes)) || !StateInRange(save->s)) {
        ReportSaveProblem("the save holds values out of range and was not loaded", path);
        return false;
    }
    // Every save begins with its date line: a header without one was zeroed or never written,
    // names no script, and loading it would leave an empty game.
    if (save->header.dateLine.empty()) {
        ReportSaveProblem("the save's header is empty (zeroed) and it was not loaded", path);
        return false;
    }
    return true;
}

void TearSceneDown() {
    DeleteObjectSlot(-1);
    ClearSprite(kEverySpriteSlot);
    ReleaseSceneResources(0);
    RecreateAllGraphs(1);
    ResetScene();
}

// The variables, keeping what belongs to the player rather than to the play-through.
void RestoreVariables(const SlotSave& save) {
    // The bytes B[20000..29999] and NamesChanged belong to the player. They are kept aside, and
    // put back after the file's values are copied over them.
    std::vector<uint8_t> systemBytes(gVarB + 20000, gVarB + 30000);
    int32_t namesChanged = gVarS[NamesChanged];
    std::copy(save.v, save.v + 10000, gVarV);
    std::copy(save.b.begin(), save.b.end(), gVarB);
    std::copy(save.flagF.begin(), save.flagF.end(), gFlagF);
    std::copy(save.d, save.d + 1000, gVarD);
    std::copy(save.r, save.r + 1000, gVarR);
    // The saved 1000 values fill L as one flat run, starting at its first row.
    std::copy(save.l, save.l + 1000, &gVarL[0][0]);
    std::copy(save.s, save.s + 1000, gVarS);
    gLoadInProgress = 1;
    gVarS[NamesChanged] = namesChanged;
    std::copy(systemBytes.begin(), systemBytes.end(), gVarB + 20000);
}

void RestoreNames(const SaveHeader& h) {
    gScriptSlots[0].name = h.scriptName;
    for (int i = 0; i < kCallStackCapacity; ++i)
        gCallStack[i].name = h.callStackNames[i];
    gBgName = h.bgName;
    gOverlayName = h.overlayName;
    gRuleName = h.ruleName;
    std::copy(h.spriteNames, h.spriteNames + kSpriteSlotCount, gSpriteNames);
    gSpeakerName = h.speakerName;
    gLastVoiceName = h.lastVoiceName;
    gThumbnailName = h.thumbnailName;
    // The page text is split at each '\n'. "a\nb" gives "a" and "b", "a\n" gives only "a", and an
    // empty text gives no lines.
    gPageLines.Clear();
    size_t start = 0;
    for (size_t end; (end = h.pageText.find('\n', start)) != std::string::npos; start = end + 1)
        gPageLines.Add(h.pageText.substr(start, end - start));
    if (start < h.pageText.size()) gPageLines.Add(h.pageText.substr(start));
    std::copy(h.scriptTexts, h.scriptTexts + 6, gGameConfigText + kCfgScriptTexts);
    std::copy(h.objectNames, h.objectNames + kObjectSlotCount, gObjectNames);
    gLoopSeName = h.loopSeName;
    gCustomWindowImageName = h.customWindowImageName;
    gPageSpeaker = h.pageSpeaker;
    gPageVoices = h.pageVoices;
    gBgAnimName = h.bgAnimName;
    gLoopVoiceName = h.loopVoiceName;
    ResetAllManpuSlots();
    std::copy(h.manpuRunning, h.manpuRunning + kManpuSlotCount, gManpuRunning);
    std::copy(h.manpuChained, h.manpuChained + kManpuSlotCount, gManpuChained);
    gTitleMode = 0;
    gBacklogText.Clear();
    gBacklogScene.Clear();
    gBacklogChars.Clear();
    gBacklogVoices.Clear();
    // The file holds the newest entry first, and each entry is inserted at the front. A file with
    // C, B, A (C the newest) therefore yields A, B, C.
    for (const SavedBacklogEntry& entry : h.backlog) {
        gBacklogChars.Insert(0, entry.chars);
        gBacklogScene.Insert(0, entry.scene);
        gBacklogVoices.Insert(0, entry.voices);
        gBacklogText.Insert(0, entry.text);
    }
}

void RestoreLayers(const SaveHeader& h) {
    if (!h.loopVoiceName.empty()) PlayLoopVoices(h.loopVoiceName);
    // A background animation takes the place of the still background.
    if (!gBgAnimName.empty()) {
        StartBackgroundAnimation(gBgAnimName);
    } else {
        LoadBackground(gBgName, 0);
    }
    LoadOverlayPicture(gOverlayName, 0);
    // The sprite count must be in place before RestoreSprites uses it.
    gSpriteState[kSpriteCountIndex] = gVarS[SavedSpriteCount];
    RestoreSprites();
    // The symbols run to where a blocking one ends; a chained one starts before its follower.
    for (int slot = 0; slot < kManpuSlotCount; ++slot) {
        const std::string running = gManpuRunning[slot], chained = gManpuChained[slot];
        if (running.empty()) continue;
        // When the chained symbol is the same as the running one, it is started only once.
        if (chained != running) StartManpu(chained, slot, 1);
        StartManpu(running, slot, 1);
    }
    ReloadObjectSlotPictures();
    int windowType = gVarS[SavedWindowType];
    gVarS[SavedWindowType] = -1;
    SetMessageWindowType(windowType);
    LoadFace(h.faceName, 0);
    // The saved line width may be one a face had narrowed.
    if (gFaceName.empty()) HideFace();
}

void RestoreScriptPosition() {
    gStepsToRunOn = 0;
    // The depth is set before loading the script and again after it, so the saved value holds
    // whatever the load did to it.
    gCallDepth = gVarS[CallDepthState];
    LoadScriptIntoSlot(gScriptSlots[0].name, 0);
    gCallDepth = gVarS[CallDepthState];
    gBlockDepth = gVarS[BlockDepthState];
    ScriptSlot& main = gScriptSlots[0];
    main.pos = gVarS[ResumePosition];
    int line = gVarS[SavedScriptLine];
    // The script changed since the save: go on from the saved source line instead.
    if (line != 0 && CodeU16At(0, main.pos) != line) SeekScriptToLine(line + 1);
    gNamePlateState = gVarS[SavedNamePlateState];
    gScriptWaitState = kWaitNone;
    gGameMode = kAdventureMode;
    gAutoMode = 0;
    gTextBusy = 0;
    // The saved block depth of entry i goes to entry i - 1. For example, i = 3 sets gCallStack[2];
    // the value saved for i = 0 is not read.
    for (int i = 0; i < kCallStackCapacity; ++i) {
        gCallStack[i].pos = gVarS[SavedCallStackPos + i];
        if (i > 0) gCallStack[i - 1].blockDepth = gVarS[SavedCallStackBlockDepth + i];
        gChoiceSets[i].endPos = gVarS[SavedCaseEndPos + i];
    }
}

} // namespace

// Returns 1 for a slot outside 1 to 200, a missing file or a refused file, leaving the game as it
// was except that a viewer is closed. Returns 0 after a full restore.
int LoadSlot(int slot) {
    if (gGameMode == kViewerMode) CloseViewer();
    if (slot < 1 || slot > kSaveSlotCapacity || !IsNameInUse(SlotSavePath(slot))) return 1;
    SlotSave save;
    if (!ReadSlotFile(slot, &save)) return 1;
    TearSceneDown();
    RestoreVariables(save);
    RestoreNames(save.header);
    RestoreLayers(save.header);
    RestoreScriptPosition();
    // Stopping the music clears the number it would restart.
    const int music = gVarS[SavedBgmNumber];
    PlayBgm(0);
    PlayBgm(music);
    // With ColourReadText set, the page uses the read-text colour; otherwise it uses the unread
    // one.
    int colour = gVarG[ColourReadText] != 0 ? gVarS[ReadTextColour] : gVarS[UnreadTextColour];
    LayoutPageImmediately(colour, gPageLines);
    if (!gSpeakerName.empty()) SetSpeakerName(gSpeakerName, colour);
    if (!gLoopSeName.empty()) {
        PlaySeSlot(gLoopSeName, 0);
    } else {
        StopSeSlot(0);
    }
    gTextColumn = gVarS[SavedTextColumn];
    gTextLine = gVarS[SavedTextLine];
    gJustLoaded = 1;
    UpdateWindowMenuState(0);
    StartTransition(15);
    // The saved rule picture, fitted to the game area as the fade that named it fitted it.
    LoadRuleMask(gRuleName);
    RecreateTitleGraphsAfterLoad();
    // While this is 1, AutoSaveAtChoice makes no auto-save.
    gLoadInProgress = 0;
    return 0;
}
